/*
 * Prepares JUCE controls for keyboard focus and screen readers, and supplies the accessibility
 * handler of a titled combo box. The setup functions attach shared listeners: one takes Tab out of
 * a control's inner parts, one takes it into a container, and one records the last mouse press.
 * That record is the only changing state, and takePointerPress reads and clears it.
 */
#include "Accessibility.h"

namespace kelvo
{
namespace
{
    bool isPlainTab (const juce::KeyPress& key)
    {
        // Shift is allowed, since it only chooses the direction; with Command, Ctrl or Alt the key
        // is left for other handlers.
        const auto mods = key.getModifiers();
        return key.isKeyCode (juce::KeyPress::tabKey)
               && ! (mods.isCommandDown() || mods.isCtrlDown() || mods.isAltDown());
    }

    /** Tab pressed in a part of a control (a slider's text box or buttons) moves on from the
        control, not to the part's neighbours inside it. */
    struct LeaveParts : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component* control) override
        {
            // Acts only while a child has the focus. When the control itself has it, returning
            // false leaves Tab to the normal traversal.
            if (control == nullptr || ! isPlainTab (key) || control->hasKeyboardFocus (false)
                || ! control->hasKeyboardFocus (true))
                return false;
            control->moveKeyboardFocusToSibling (! key.getModifiers().isShiftDown());
            return true;
        }
    };

    /** Tab pressed on a focus container itself moves to its first or last control. */
    struct EnterContainer : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component* container) override
        {
            // Focus on a control inside does not count, so Tab between the container's controls is
            // not intercepted.
            if (container == nullptr || ! isPlainTab (key) || ! container->hasKeyboardFocus (false))
                return false;
            juce::KeyboardFocusTraverser traverser;
            const auto stops = traverser.getAllComponents (container);
            // Lets Tab pass on from an empty container, and guarantees the element that front and
            // back need.
            if (stops.empty())
                return false;
            (key.getModifiers().isShiftDown() ? stops.back() : stops.front())->grabKeyboardFocus();
            return true;
        }
    };

    /** Remembers the control that the mouse last pressed, among those with a focus ring. */
    struct PointerPresses : juce::MouseListener
    {
        // This may be a nested part of the control, because makeTabStop listens to children too.
        // The safe pointer turns null if the component is deleted before the press is taken.
        void mouseDown (const juce::MouseEvent& e) override { pressed = e.eventComponent; }

        juce::Component::SafePointer<juce::Component> pressed;
    };

    // Alive for the whole process, so every control can share one.
    LeaveParts leaveParts;
    EnterContainer enterContainer;
    PointerPresses pointerPresses;

    class ComboBoxHandler : public juce::AccessibilityHandler
    {
    public:
        // The base class is built before box, so actions and Value are given the parameter b and
        // not the member.
        explicit ComboBoxHandler (juce::ComboBox& b)
            : juce::AccessibilityHandler (b, juce::AccessibilityRole::comboBox, actions (b),
                                          { std::make_unique<Value> (b) }),
              box (b)
        {
        }

        juce::String getTitle() const override
        {
            if (box.getTitle().isNotEmpty())
                return box.getTitle();
            // The selected text is the last resort, used when the box has neither a title nor a
            // name.
            return box.getName().isNotEmpty() ? box.getName() : box.getText();
        }

        juce::String getHelp() const override { return box.getTooltip(); }

        juce::AccessibleState getCurrentState() const override
        {
            const auto state = juce::AccessibilityHandler::getCurrentState().withExpandable();
            return box.isPopupActive() ? state.withExpanded() : state.withCollapsed();
        }

    private:
        struct Value : juce::AccessibilityTextValueInterface
        {
            explicit Value (juce::ComboBox& b) : box (b) {}
            // Read-only, because the choice is made in the popup that both actions open.
            bool isReadOnly() const override { return true; }
            juce::String getCurrentValueAsString() const override { return box.getText(); }
            void setValueAsString (const juce::String&) override {}
            juce::ComboBox& box;
        };

        static juce::AccessibilityActions actions (juce::ComboBox& b)
        {
            return juce::AccessibilityActions()
                .addAction (juce::AccessibilityActionType::press, [&b] { b.showPopup(); })
                .addAction (juce::AccessibilityActionType::showMenu, [&b] { b.showPopup(); });
        }

        juce::ComboBox& box;
    };
}

void makeTabStop (juce::Component& control, const juce::String& title, int order)
{
    // Name and tooltip are copied at this moment, so set them before the call; a later change is
    // not followed. Help text that is already set is kept.
    control.setTitle (title.isNotEmpty() ? title : control.getName());
    control.setExplicitFocusOrder (order);

    // Lists and scroll bars give a screen reader their help text rather than their tooltip.
    if (auto* tip = dynamic_cast<juce::SettableTooltipClient*> (&control); tip != nullptr && control.getHelpText().isEmpty())
        control.setHelpText (tip->getTooltip());

    // The skin draws the focus of buttons, boxes and text fields; these get a ring around them.
    if (dynamic_cast<juce::Slider*> (&control) != nullptr || dynamic_cast<juce::ScrollBar*> (&control) != nullptr
        || dynamic_cast<juce::ListBox*> (&control) != nullptr || dynamic_cast<juce::HyperlinkButton*> (&control) != nullptr)
    {
        control.setHasFocusOutline (true);
        // Removing first means that repeated calls for one control still leave a single
        // registration.
        control.removeMouseListener (&pointerPresses);
        control.addMouseListener (&pointerPresses, true);
    }

    if (auto* slider = dynamic_cast<juce::Slider*> (&control))
    {
        // The slider takes the focus itself and encloses its text box and buttons, so from outside
        // Tab meets one stop and not one for each part. leaveParts then handles Tab pressed inside
        // a part.
        slider->setWantsKeyboardFocus (true);
        slider->setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
        slider->removeKeyListener (&leaveParts);
        slider->addKeyListener (&leaveParts);
    }
    else if (auto* bar = dynamic_cast<juce::ScrollBar*> (&control))
    {
        bar->setWantsKeyboardFocus (true);
    }
}

bool takePointerPress (const juce::Component& control)
{
    auto* pressed = pointerPresses.pressed.getComponent();
    // A press on the control or on anything inside it counts. A press elsewhere stays recorded, so
    // the control it belongs to can still claim it.
    if (pressed == nullptr || (pressed != &control && ! control.isParentOf (pressed)))
        return false;
    // Cleared so that one press is claimed once; asking again gives false until the next press.
    pointerPresses.pressed = nullptr;
    return true;
}

void makeFocusContainer (juce::Component& container, const juce::String& title)
{
    container.setTitle (title);
    // Makes Tab cycle within the container, while enterContainer handles the case where the
    // container itself holds the focus.
    container.setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    container.removeKeyListener (&enterContainer);
    container.addKeyListener (&enterContainer);
}

std::unique_ptr<juce::AccessibilityHandler> TitledComboBox::createAccessibilityHandler()
{
    return std::make_unique<ComboBoxHandler> (*this);
}

} // namespace kelvo
