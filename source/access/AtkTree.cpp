/*
 * Mirrors JUCE's accessibility handlers as ATK objects and tells the ATK side what changed by
 * polling. Objects are made on demand by objectFor and kept in one map keyed by handler address,
 * which holds a reference to each. Every update first retries a pending focus request, then
 * compares the focused control with the values last announced; at most every 250 ms it also
 * compares the lists of children and lets dead objects go. Because handlers can vanish between
 * calls, a node's handler is reached through live(), which checks it against the component first.
 */
#include "AtkTree.h"

#include "grid/StepGrid.h"

namespace kelvo::access
{
AtkTree* AtkTree::instance = nullptr;

// The stored handler pointer may dangle, so it is only compared with the component's current
// handler and returned when the two match. The component itself is held by a SafePointer, which
// turns null when it is deleted.
juce::AccessibilityHandler* Node::live() const
{
    auto* c = component.getComponent();
    return c != nullptr && c->getAccessibilityHandler() == handler ? handler : nullptr;
}

// Null both for another kind of component and for one that is gone, as a dynamic_cast of null
// gives null.
StepGrid* Node::grid() const { return dynamic_cast<StepGrid*> (component.getComponent()); }

namespace
{
    /** The deepest unignored handler at or above the component with the keyboard focus. */
    juce::AccessibilityHandler* focusedHandler()
    {
        for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
            if (auto* h = c->getAccessibilityHandler(); h != nullptr && ! h->isIgnored())
                return h;
        return nullptr;
    }

    // A control without a value interface gives an empty string, so updateFocus can compare values
    // without a special case.
    juce::String valueText (juce::AccessibilityHandler& h)
    {
        if (auto* v = h.getValueInterface())
            return v->getCurrentValueAsString();
        return {};
    }

    // Compares just the three flags that updateFocus announces; a change in another flag sends
    // nothing.
    bool sameState (const juce::AccessibleState& a, const juce::AccessibleState& b)
    {
        return a.isChecked() == b.isChecked() && a.isExpanded() == b.isExpanded() && a.isSelected() == b.isSelected();
    }

    void emitChildrenChanged (AtkObject* parent, const char* detail, int index, AtkObject* child)
    {
        g_signal_emit_by_name (parent, detail, index, child);
    }
} // namespace

AtkTree::AtkTree (const juce::String& name)
    : applicationName (name)
{
    jassert (instance == nullptr);
    instance = this;
    application = types::makeApplication();
}

AtkTree::~AtkTree()
{
    // The focus reference is separate from the one the map holds, so it is released on its own.
    if (focused != nullptr)
        g_object_unref (focused);
    for (auto& [handler, object] : objects)
    {
        // Marked before the reference is dropped, since someone else may hold one too and the
        // object would then outlive the tree.
        types::setDefunct (object);
        g_object_unref (object);
    }
    objects.clear();
    g_object_unref (application);
    instance = nullptr;
}

AtkObject* AtkTree::objectFor (juce::AccessibilityHandler* handler)
{
    if (handler == nullptr)
        return nullptr;
    if (const auto found = objects.find (handler); found != objects.end())
    {
        // The map's key is a bare address, which a later handler can reuse. live() tells whether
        // the entry still belongs to this one.
        if (types::nodeOf (found->second)->live() == handler)
            return found->second;
        // A new handler at the address of one that is gone.
        drop (found);
    }
    auto* node = new Node();
    node->component = &handler->getComponent();
    node->handler = handler;
    // The interfaces are chosen once, from what the handler offers now, and become part of the
    // object's type.
    auto* object = types::makeAccessible (node, types::interfacesOf (*handler));
    objects.emplace (handler, object);
    return object;
}

std::vector<juce::AccessibilityHandler*> AtkTree::windows() const
{
    std::vector<juce::AccessibilityHandler*> found;
    auto& desktop = juce::Desktop::getInstance();
    for (int i = 0; i < desktop.getNumComponents(); ++i)
        if (auto* c = desktop.getComponent (i); c != nullptr && c->isVisible())
            if (auto* h = c->getAccessibilityHandler(); h != nullptr && ! h->isIgnored())
                found.push_back (h);
    return found;
}

AtkObject* AtkTree::parentOf (const Node& node)
{
    auto* h = node.live();
    // A dead node has no parent at all, whereas a live handler without a parent is a window and
    // gets the application.
    if (h == nullptr)
        return nullptr;
    if (auto* parent = h->getParent())
        return objectFor (parent);
    return application;
}

std::vector<AtkObject*> AtkTree::childrenOf (Node& node)
{
    std::vector<AtkObject*> children;
    if (auto* h = node.live())
        for (auto* child : h->getChildren())
            children.push_back (objectFor (child));
    // Only the first call records the list. If A and B were given out and C has since appeared, a
    // second call returns all three but leaves A, B on record, so updateChildren still announces
    // C.
    if (! node.childrenReported)
    {
        node.children = children;
        node.childrenReported = true;
    }
    return children;
}

AtkObject* AtkTree::cellFor (AtkObject* gridObject, int track, int step)
{
    auto* node = types::nodeOf (gridObject);
    if (node == nullptr)
        return nullptr;
    // Indexing inserts a null entry for a new position, filled in just below; later calls return
    // that same object.
    auto& cell = node->cells[{ track, step }];
    if (cell == nullptr)
        cell = types::makeCell (gridObject, track, step);
    return cell;
}

void AtkTree::requestFocus (juce::AccessibilityHandler& handler)
{
    auto& c = handler.getComponent();
    if (auto* peer = c.getPeer(); peer != nullptr && ! peer->isFocused())
        peer->grabFocus();
    // Recorded before the grab because the window may get its focus only later; update then
    // repeats the grab.
    pendingFocus = &c;
    pendingSince = juce::Time::getMillisecondCounter();
    handler.grabFocus();
}

void AtkTree::update()
{
    if (auto* c = pendingFocus.getComponent())
    {
        // When the window system's answer comes, the window gives the focus to itself (or, without
        // the focus, took none): the control takes it from there. Two seconds at most.
        auto* now = juce::Component::getCurrentlyFocusedComponent();
        if (now == nullptr || (now != c && now->isParentOf (c)))
        {
            if (auto* h = c->getAccessibilityHandler())
                h->grabFocus();
        }
        else if (now != c)
            pendingFocus = nullptr; // the focus went on elsewhere
        // Unsigned subtraction stays right when the counter wraps: from 4294967000 to 1000 is 1296
        // ms.
        if (juce::Time::getMillisecondCounter() - pendingSince > 2000)
            pendingFocus = nullptr;
    }
    updateFocus();
    // The children of every object, and the windows, four times a second.
    const auto now = juce::Time::getMillisecondCounter();
    if (now - lastChildren >= 250)
    {
        lastChildren = now;
        // Must come before sweep: drop takes an object out of the recorded lists, and with it the
        // difference that makes updateChildren send a removal.
        updateChildren();
        sweep();
    }
}

void AtkTree::updateFocus()
{
    auto* object = objectFor (focusedHandler());
    if (object != focused)
    {
        if (focused != nullptr)
        {
            atk_object_notify_state_change (focused, ATK_STATE_FOCUSED, FALSE);
            g_object_unref (focused);
        }
        // The reference keeps this object's address from being reused, so the pointer comparison
        // above cannot mistake a new object for the old one.
        focused = object != nullptr ? ATK_OBJECT (g_object_ref (object)) : nullptr;
        // Forgets the last cell, so a grid that regains the focus announces its selected cell
        // again even if it is the same one.
        focusedCell = { -1, -1 };
        if (focused != nullptr)
        {
            auto* h = types::nodeOf (focused)->live();
            // Taken as the starting point, so that the comparisons below report only what changes
            // after the focus arrived.
            focusedName = h->getTitle();
            focusedValue = valueText (*h);
            focusedState = h->getCurrentState();
            atk_object_notify_state_change (focused, ATK_STATE_FOCUSED, TRUE);
            G_GNUC_BEGIN_IGNORE_DEPRECATIONS
            atk_focus_tracker_notify (focused);
            G_GNUC_END_IGNORE_DEPRECATIONS
        }
    }
    if (focused == nullptr)
        return;

    auto* node = types::nodeOf (focused);
    auto* h = node->live();
    if (h == nullptr)
        return;

    // What the focused control says of itself.
    if (const auto name = h->getTitle(); name != focusedName)
    {
        focusedName = name;
        g_object_notify (G_OBJECT (focused), "accessible-name");
    }
    if (const auto value = valueText (*h); value != focusedValue)
    {
        focusedValue = value;
        g_object_notify (G_OBJECT (focused), "accessible-value");
        if (ATK_IS_VALUE (focused))
            g_signal_emit_by_name (focused, "value-changed", h->getValueInterface()->getCurrentValue(), value.toRawUTF8());
    }
    if (const auto state = h->getCurrentState(); ! sameState (state, focusedState))
    {
        if (state.isChecked() != focusedState.isChecked())
            atk_object_notify_state_change (focused, ATK_STATE_CHECKED, state.isChecked());
        if (state.isExpanded() != focusedState.isExpanded())
            atk_object_notify_state_change (focused, ATK_STATE_EXPANDED, state.isExpanded());
        if (state.isSelected() != focusedState.isSelected())
            atk_object_notify_state_change (focused, ATK_STATE_SELECTED, state.isSelected());
        focusedState = state;
    }

    // In the grid, the selected cell is the focused one.
    if (auto* grid = node->grid())
    {
        const std::pair<int, int> cell { grid->selectedTrackIndex(), grid->selectedStepIndex() };
        if (cell != focusedCell)
        {
            // A track of -1 means that no cell has been announced since the grid got the focus, so
            // none has to lose it. Moving from (0, 3) to (0, 4) clears the first cell, names the
            // second as active descendant, then marks it focused.
            if (focusedCell.first >= 0)
                if (auto* old = cellFor (focused, focusedCell.first, focusedCell.second))
                    atk_object_notify_state_change (old, ATK_STATE_FOCUSED, FALSE);
            focusedCell = cell;
            focusedCellName = grid->cellName (cell.first, cell.second);
            auto* now = cellFor (focused, cell.first, cell.second);
            g_signal_emit_by_name (focused, "active-descendant-changed", now);
            atk_object_notify_state_change (now, ATK_STATE_FOCUSED, TRUE);
        }
        else if (auto* now = cellFor (focused, cell.first, cell.second))
        {
            // A cell switched on or off, or its velocity changed, under the keyboard.
            auto name = grid->cellName (cell.first, cell.second);
            if (name != focusedCellName)
            {
                focusedCellName = name;
                g_object_notify (G_OBJECT (now), "accessible-name");
            }
        }
    }
}

void AtkTree::updateChildren()
{
    // The windows of the process.
    std::vector<AtkObject*> nowWindows;
    for (auto* h : windows())
        nowWindows.push_back (objectFor (h));
    // A removal carries the index in the old list, an addition the index in the new one.
    for (size_t i = 0; i < windowObjects.size(); ++i)
        if (std::find (nowWindows.begin(), nowWindows.end(), windowObjects[i]) == nowWindows.end())
            emitChildrenChanged (application, "children-changed::remove", (int) i, windowObjects[i]);
    for (size_t i = 0; i < nowWindows.size(); ++i)
        if (std::find (windowObjects.begin(), windowObjects.end(), nowWindows[i]) == windowObjects.end())
            emitChildrenChanged (application, "children-changed::add", (int) i, nowWindows[i]);
    windowObjects = nowWindows;

    // Every object whose children were given out: what came and went since.
    std::vector<AtkObject*> reported;
    // Collected first because objectFor, called below, can insert into the map, and a rehash would
    // invalidate the iterators of this loop.
    for (auto& [handler, object] : objects)
        if (types::nodeOf (object)->childrenReported)
            reported.push_back (object);
    for (auto* object : reported)
    {
        auto* node = types::nodeOf (object);
        if (node->live() == nullptr)
            continue;
        const auto before = node->children;
        std::vector<AtkObject*> now;
        for (auto* child : node->live()->getChildren())
            now.push_back (objectFor (child));
        if (now == before)
            continue;
        node->children = now;
        // From A, B, C to A, C, D this sends the removal of B at 1 and the addition of D at 2. A
        // mere change of order sends nothing, though the new order is recorded.
        for (size_t i = 0; i < before.size(); ++i)
            if (std::find (now.begin(), now.end(), before[i]) == now.end())
                emitChildrenChanged (object, "children-changed::remove", (int) i, before[i]);
        for (size_t i = 0; i < now.size(); ++i)
            if (std::find (before.begin(), before.end(), now[i]) == before.end())
                emitChildrenChanged (object, "children-changed::add", (int) i, now[i]);
    }
}

void AtkTree::sweep()
{
    // Objects whose component is gone, or has made a new handler, say so and are let go.
    for (auto it = objects.begin(); it != objects.end();)
    {
        if (types::nodeOf (it->second)->live() != nullptr)
            ++it;
        else
            it = drop (it);
    }
}

AtkTree::Objects::iterator AtkTree::drop (Objects::iterator it)
{
    auto* object = it->second;
    it = objects.erase (it);
    // The lists of children hold plain pointers without references, so the object must leave them
    // all before it is released.
    for (auto& entry : objects)
    {
        auto& kids = types::nodeOf (entry.second)->children;
        kids.erase (std::remove (kids.begin(), kids.end(), object), kids.end());
    }
    windowObjects.erase (std::remove (windowObjects.begin(), windowObjects.end(), object), windowObjects.end());
    types::setDefunct (object);
    g_object_unref (object);
    return it;
}

} // namespace kelvo::access
