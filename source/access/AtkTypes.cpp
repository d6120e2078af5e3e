// The GObject types of the ATK objects: what each answers, read from the JUCE accessibility handler
// it stands for. ATK asks every question on the thread that runs GLib's main context, which here is
// the message thread.
#include "AtkTree.h"

#include "grid/StepGrid.h"

namespace kelvo::access::types
{
namespace
{
    // GObject allocates this as zeroed raw memory and runs no C++ constructor or destructor, so it
    // holds plain pointers only. The AtkObject must come first, because GObject casts the same
    // address between the base type and this one.
    struct Accessible
    {
        AtkObject parent;
        // Owned: set by makeAccessible and deleted in finalizeAccessible. It is null between
        // g_object_new and that assignment, which is why readers test for it.
        Node* node;
    };

    struct AccessibleClass
    {
        AtkObjectClass parent;
    };

    // One track and step position of a step grid. The grid's node holds a reference to the cell,
    // while the cell points back without one; a counted pointer in both directions would keep the
    // two alive for ever.
    struct Cell
    {
        AtkObject parent;
        AtkObject* grid; // borrowed; null once the grid has let its cells go
        int track, step;
        // A pointer because no constructor would run for a std::string member here. makeCell
        // allocates it and finalizeCell deletes it; it keeps the text that cellName returns alive
        // after the call.
        std::string* name;
    };

    struct CellClass
    {
        AtkObjectClass parent;
    };

    // Declared ahead because the casts below check against these types, while the definitions need
    // the class initialisers, which in turn need the methods.
    GType accessibleType();
    GType cellType();
    GType applicationType();

    // The node behind an object, or null when the object is null, a grid cell or the application.
    // The type check also accepts the subtypes that typeWith registers, since they derive from the
    // accessible type.
    Node* node (gpointer object)
    {
        return G_TYPE_CHECK_INSTANCE_TYPE (object, accessibleType()) ? reinterpret_cast<Accessible*> (object)->node : nullptr;
    }

    // The handler to read an answer from, or null if the object has no node or the node has
    // nothing live behind it. A non-null result also proves that node (object) is non-null, and
    // several methods below rely on that without a second test.
    juce::AccessibilityHandler* handler (gpointer object)
    {
        auto* n = node (object);
        return n != nullptr ? n->live() : nullptr;
    }

    // May be null, so callers test it before use and give an empty answer instead.
    AtkTree* tree() { return AtkTree::get(); }

    // ATK's string getters return memory the caller does not free, so the text needs an owner that
    // outlives the call. The pointer is good until the same store is written again or destroyed.
    const gchar* keep (std::string& store, const juce::String& text)
    {
        store = text.toStdString();
        return store.c_str();
    }

    // Maps a JUCE role to its nearest ATK one. Roles with no counterpart leave the switch and
    // become a panel. There is no default label, so a compiler can warn when JUCE gains a role
    // that is not listed.
    AtkRole roleOf (const juce::AccessibilityHandler& h)
    {
        using R = juce::AccessibilityRole;
        switch (h.getRole())
        {
            case R::button:          return ATK_ROLE_PUSH_BUTTON;
            case R::toggleButton:    return ATK_ROLE_TOGGLE_BUTTON;
            case R::radioButton:     return ATK_ROLE_RADIO_BUTTON;
            case R::comboBox:        return ATK_ROLE_COMBO_BOX;
            case R::image:           return ATK_ROLE_IMAGE;
            case R::slider:          return ATK_ROLE_SLIDER;
            case R::label:           return ATK_ROLE_LABEL;
            case R::staticText:      return ATK_ROLE_STATIC;
            case R::editableText:    return ATK_ROLE_TEXT;
            case R::menuItem:        return ATK_ROLE_MENU_ITEM;
            case R::menuBar:         return ATK_ROLE_MENU_BAR;
            case R::popupMenu:       return ATK_ROLE_MENU;
            case R::table:           return ATK_ROLE_TABLE;
            case R::tableHeader:     return ATK_ROLE_TABLE_COLUMN_HEADER;
            case R::column:          return ATK_ROLE_COLUMN_HEADER;
            case R::row:             return ATK_ROLE_TABLE_ROW;
            case R::cell:            return ATK_ROLE_TABLE_CELL;
            case R::hyperlink:       return ATK_ROLE_LINK;
            case R::list:            return ATK_ROLE_LIST;
            case R::listItem:        return ATK_ROLE_LIST_ITEM;
            case R::tree:            return ATK_ROLE_TREE;
            case R::treeItem:        return ATK_ROLE_TREE_ITEM;
            case R::progressBar:     return ATK_ROLE_PROGRESS_BAR;
            case R::group:           return ATK_ROLE_PANEL;
            case R::dialogWindow:    return ATK_ROLE_DIALOG;
            case R::window:          return ATK_ROLE_WINDOW;
            case R::scrollBar:       return ATK_ROLE_SCROLL_BAR;
            case R::tooltip:         return ATK_ROLE_TOOL_TIP;
            case R::splashScreen:    return ATK_ROLE_WINDOW;
            case R::ignored:
            case R::unspecified:     break;
        }
        return ATK_ROLE_PANEL;
    }

    // The actions, in the order they are numbered, and their AT-SPI names.
    constexpr std::pair<juce::AccessibilityActionType, const char*> actionNames[] {
        { juce::AccessibilityActionType::press, "click" },
        { juce::AccessibilityActionType::toggle, "toggle" },
        { juce::AccessibilityActionType::showMenu, "menu" },
        { juce::AccessibilityActionType::focus, "focus" },
    };

    // Filters actionNames by what the handler supports, keeping the table's order. An ATK action
    // number is an index into this result, not into the table: a handler with only toggle and
    // focus has toggle as 0 and focus as 1. The list is rebuilt on each call, so the numbers
    // follow the handler's current actions.
    std::vector<juce::AccessibilityActionType> actionsOf (const juce::AccessibilityHandler& h)
    {
        std::vector<juce::AccessibilityActionType> found;
        for (const auto& [type, name] : actionNames)
            if (h.getActions().contains (type))
                found.push_back (type);
        return found;
    }

    // The string behind the ATK text methods. A text interface wins and is read in full; otherwise
    // the value's display string is used, which is how a control with a value but no text
    // interface can still be read. With neither, the text is empty.
    juce::String textOf (const juce::AccessibilityHandler& h)
    {
        if (auto* text = h.getTextInterface())
            return text->getText ({ 0, text->getTotalNumCharacters() });
        if (auto* value = h.getValueInterface())
            return value->getCurrentValueAsString();
        return {};
    }

    //==============================================================================================
    // AtkObject

    const gchar* getName (AtkObject* o)
    {
        auto* n = node (o);
        auto* h = handler (o);
        if (h == nullptr)
            return "";
        auto title = h->getTitle();
        // A grid without a title falls back to its component name; other untitled components keep
        // an empty name.
        if (title.isEmpty() && n->grid() != nullptr)
            title = h->getComponent().getName();
        return keep (n->name, title);
    }

    const gchar* getDescription (AtkObject* o)
    {
        auto* h = handler (o);
        if (h == nullptr)
            return "";
        const auto help = h->getHelp();
        // Help text takes precedence, and the handler's description is used only when there is
        // none. The result is stored apart from the name, so fetching one does not invalidate the
        // other.
        return keep (node (o)->description, help.isNotEmpty() ? help : h->getDescription());
    }

    // Returns the parent without adding a reference, as ATK expects of get_parent, in contrast to
    // refChild.
    AtkObject* getParent (AtkObject* o)
    {
        auto* n = node (o);
        return n != nullptr && tree() != nullptr ? tree()->parentOf (*n) : nullptr;
    }

    gint nChildren (AtkObject* o)
    {
        auto* n = node (o);
        if (n == nullptr || tree() == nullptr)
            return 0;
        // A grid's children are its cells, not child components. The count covers the whole
        // pattern, on view or not: 8 tracks of 16 steps give 128.
        if (auto* grid = n->grid())
            return grid->trackCount() * grid->stepCount();
        return (gint) tree()->childrenOf (*n).size();
    }

    // The caller receives its own reference and must release it. An index out of range gives null.
    AtkObject* refChild (AtkObject* o, gint i)
    {
        auto* n = node (o);
        if (n == nullptr || tree() == nullptr || i < 0)
            return nullptr;
        AtkObject* child = nullptr;
        if (auto* grid = n->grid())
        {
            // Cells are numbered track by track. With 16 steps, child 35 is track 35 / 16 = 2,
            // step 35 % 16 = 3, and cellIndex turns that back into 2 * 16 + 3 = 35. The test for
            // steps above zero comes first, since the divisions would otherwise be by zero.
            const auto steps = grid->stepCount();
            if (steps > 0 && i < grid->trackCount() * steps)
                child = tree()->cellFor (o, i / steps, i % steps);
        }
        else
        {
            const auto children = tree()->childrenOf (*n);
            if (i < (gint) children.size())
                child = children[(size_t) i];
        }
        return child != nullptr ? ATK_OBJECT (g_object_ref (child)) : nullptr;
    }

    // The inverse of refChild and applicationChild: it searches the same lists that those index,
    // so a position found here leads back to this object. It gives -1 when the object is not in
    // its parent's list.
    gint indexInParent (AtkObject* o)
    {
        auto* n = node (o);
        if (n == nullptr || tree() == nullptr)
            return -1;
        auto* parent = tree()->parentOf (*n);
        // The root is the application object, which has no node, so its children are looked up
        // among the windows. That list holds handlers rather than ATK objects, hence the search
        // for n->live().
        if (parent == tree()->root())
        {
            const auto windows = tree()->windows();
            const auto at = std::find (windows.begin(), windows.end(), n->live());
            return at != windows.end() ? (gint) (at - windows.begin()) : -1;
        }
        if (auto* parentNode = node (parent))
        {
            const auto siblings = tree()->childrenOf (*parentNode);
            const auto at = std::find (siblings.begin(), siblings.end(), o);
            return at != siblings.end() ? (gint) (at - siblings.begin()) : -1;
        }
        return -1;
    }

    AtkRole getRole (AtkObject* o)
    {
        auto* n = node (o);
        auto* h = handler (o);
        if (h == nullptr)
            return ATK_ROLE_UNKNOWN;
        // Tested before the handler's own role, so that a grid is announced as a table, in keeping
        // with its table interface and its cells.
        if (n->grid() != nullptr)
            return ATK_ROLE_TABLE;
        // A window that sits on the desktop is a frame; one embedded in another component keeps
        // the plain window role from roleOf.
        if (h->getRole() == juce::AccessibilityRole::window && h->getComponent().isOnDesktop())
            return ATK_ROLE_FRAME;
        return roleOf (*h);
    }

    // Builds a new set that the caller owns. The states are read afresh on each call, so nothing
    // has to be kept in step here when the component changes.
    AtkStateSet* refStateSet (AtkObject* o)
    {
        auto* set = atk_state_set_new();
        auto* h = handler (o);
        if (h == nullptr)
        {
            // Without a handler there is nothing to describe, so defunct is the one state
            // reported. A client that still holds a reference learns from it that the object is
            // dead.
            atk_state_set_add_state (set, ATK_STATE_DEFUNCT);
            return set;
        }
        auto& c = h->getComponent();
        const auto state = h->getCurrentState();
        const auto add = [set] (AtkStateType type) { atk_state_set_add_state (set, type); };
        if (c.isEnabled())
        {
            add (ATK_STATE_ENABLED);
            add (ATK_STATE_SENSITIVE);
        }
        if (c.isVisible())
            add (ATK_STATE_VISIBLE);
        if (c.isShowing())
            add (ATK_STATE_SHOWING);
        if (state.isFocusable() && ! state.isIgnored())
            add (ATK_STATE_FOCUSABLE);
        // The argument false leaves out child components, so a container is not reported as
        // focused merely because something inside it is.
        if (state.isFocused() || c.hasKeyboardFocus (false))
            add (ATK_STATE_FOCUSED);
        if (state.isCheckable())
            add (ATK_STATE_CHECKABLE);
        if (state.isChecked())
        {
            add (ATK_STATE_CHECKED);
            // ATK clients look for pressed on a toggle button and for checked on a check box, so a
            // toggle button that is on reports both.
            if (h->getRole() == juce::AccessibilityRole::toggleButton)
                add (ATK_STATE_PRESSED);
        }
        if (state.isExpandable())
            add (ATK_STATE_EXPANDABLE);
        if (state.isExpanded())
            add (ATK_STATE_EXPANDED);
        if (state.isCollapsed())
            add (ATK_STATE_COLLAPSED);
        if (state.isSelectable())
            add (ATK_STATE_SELECTABLE);
        if (state.isSelected())
            add (ATK_STATE_SELECTED);
        if (state.isMultiSelectable())
            add (ATK_STATE_MULTISELECTABLE);
        if (auto* text = h->getTextInterface())
        {
            // Exactly one of the two is added for a text interface. If the value below is
            // read-only as well, adding the state again changes nothing, because the set holds
            // each state once.
            add (text->isReadOnly() ? ATK_STATE_READ_ONLY : ATK_STATE_EDITABLE);
            add (ATK_STATE_SINGLE_LINE);
        }
        if (auto* value = h->getValueInterface(); value != nullptr && value->isReadOnly())
            add (ATK_STATE_READ_ONLY);
        // Tells clients that the children are numerous and transient, so they should follow the
        // active one rather than fetch them all. It pairs with the transient state in cellStates.
        if (node (o)->grid() != nullptr)
            add (ATK_STATE_MANAGES_DESCENDANTS);
        // Active belongs to the top-level window, so it is asked of the native peer and only for a
        // component that is itself on the desktop.
        if (c.isOnDesktop())
            if (auto* peer = c.getPeer(); peer != nullptr && peer->isFocused())
                add (ATK_STATE_ACTIVE);
        return set;
    }

    // Runs when the last reference goes. A client may still hold some of the cells, so each loses
    // its pointer to this grid before the node's reference to it is dropped; a surviving cell then
    // answers as defunct instead of reading freed memory.
    void finalizeAccessible (GObject* object)
    {
        auto* self = reinterpret_cast<Accessible*> (object);
        if (self->node != nullptr)
            for (auto& cell : self->node->cells)
            {
                reinterpret_cast<Cell*> (cell.second)->grid = nullptr;
                g_object_unref (cell.second);
            }
        delete self->node;
        self->node = nullptr;
        // The ATK base class is named outright. Objects are made from the subtypes of typeWith,
        // whose parent class has this same function as its finalize, so chaining through the
        // instance's own parent class would call it again without end.
        G_OBJECT_CLASS (g_type_class_peek (ATK_TYPE_OBJECT))->finalize (object);
    }

    // Runs once for the base accessible type. The subtypes of typeWith have no class initialiser
    // of their own: GObject copies the parent's class structure into theirs, and these methods
    // come with it.
    void accessibleClassInit (gpointer klass, gpointer)
    {
        auto* atkClass = ATK_OBJECT_CLASS (klass);
        atkClass->get_name = getName;
        atkClass->get_description = getDescription;
        atkClass->get_parent = getParent;
        atkClass->get_n_children = nChildren;
        atkClass->ref_child = refChild;
        atkClass->get_index_in_parent = indexInParent;
        atkClass->get_role = getRole;
        atkClass->ref_state_set = refStateSet;
        G_OBJECT_CLASS (klass)->finalize = finalizeAccessible;
    }

    //==============================================================================================
    // AtkComponent

    juce::Rectangle<int> physicalBounds (const juce::Component& c)
    {
        auto bounds = c.getScreenBounds().toDouble();
        if (auto* peer = c.getPeer())
            bounds = bounds * peer->getPlatformScaleFactor();
        return bounds.getSmallestIntegerContainer();
    }

    void getExtents (AtkComponent* o, gint* x, gint* y, gint* width, gint* height, AtkCoordType coords)
    {
        // Stays empty without a handler, so the four results are then zero rather than unset.
        juce::Rectangle<int> bounds;
        if (auto* h = handler (o))
        {
            bounds = physicalBounds (h->getComponent());
            if (coords == ATK_XY_WINDOW)
                if (auto* top = h->getComponent().getTopLevelComponent())
                    bounds -= physicalBounds (*top).getPosition();
        }
        *x = bounds.getX();
        *y = bounds.getY();
        *width = bounds.getWidth();
        *height = bounds.getHeight();
    }

    // TRUE says the request was handed to the tree, not that the component now has the focus.
    gboolean grabFocus (AtkComponent* o)
    {
        auto* h = handler (o);
        if (h == nullptr || tree() == nullptr)
            return FALSE;
        tree()->requestFocus (*h);
        return TRUE;
    }

    AtkLayer getLayer (AtkComponent* o)
    {
        auto* h = handler (o);
        return h != nullptr && h->getComponent().isOnDesktop() ? ATK_LAYER_WINDOW : ATK_LAYER_WIDGET;
    }

    void componentInit (gpointer iface, gpointer)
    {
        auto* component = static_cast<AtkComponentIface*> (iface);
        component->get_extents = getExtents;
        component->grab_focus = grabFocus;
        component->get_layer = getLayer;
    }

    //==============================================================================================
    // AtkAction

    gint nActions (AtkAction* o)
    {
        // Counts the same filtered list that actionName and doAction index, so the numbers from 0
        // up to this count are the valid ones.
        auto* h = handler (o);
        return h != nullptr ? (gint) actionsOf (*h).size() : 0;
    }

    const gchar* actionName (AtkAction* o, gint i)
    {
        auto* h = handler (o);
        if (h == nullptr || i < 0)
            return nullptr;
        const auto actions = actionsOf (*h);
        if (i >= (gint) actions.size())
            return nullptr;
        // Goes back to the table for the name. The returned pointer is a string literal from it,
        // so it needs no store and stays valid.
        for (const auto& [type, name] : actionNames)
            if (type == actions[(size_t) i])
                return name;
        return nullptr;
    }

    // Only checks and queues the action; TRUE means it was queued. The number is turned into an
    // action type here, because the handler's list, and with it the numbering, may be different by
    // the time the message runs.
    gboolean doAction (AtkAction* o, gint i)
    {
        auto* h = handler (o);
        if (h == nullptr || i < 0)
            return FALSE;
        const auto actions = actionsOf (*h);
        if (i >= (gint) actions.size())
            return FALSE;
        // After the reply has gone: an action may open a menu or a dialog, or delete this object.
        juce::Component::SafePointer<juce::Component> component (&h->getComponent());
        const auto type = actions[(size_t) i];
        juce::MessageManager::callAsync ([component, type] {
            // The component may have been deleted in the meantime, which leaves the safe pointer
            // null, and its handler may have been replaced, so it is fetched anew rather than
            // captured. If the action is no longer offered, invoke does nothing.
            if (component != nullptr)
                if (auto* target = component->getAccessibilityHandler())
                    target->getActions().invoke (type);
        });
        return TRUE;
    }

    void actionInit (gpointer iface, gpointer)
    {
        auto* action = static_cast<AtkActionIface*> (iface);
        action->get_n_actions = nActions;
        action->get_name = actionName;
        action->do_action = doAction;
    }

    //==============================================================================================
    // AtkValue (ranged values only)

    juce::AccessibilityValueInterface* valueOf (gpointer o)
    {
        auto* h = handler (o);
        return h != nullptr ? h->getValueInterface() : nullptr;
    }

    // Either output may be null when the caller does not want it. The text is a fresh copy that
    // the caller frees, and it is an empty string, not null, when there is no value.
    void valueAndText (AtkValue* o, gdouble* value, gchar** text)
    {
        auto* v = valueOf (o);
        if (value != nullptr)
            *value = v != nullptr ? v->getCurrentValue() : 0.0;
        if (text != nullptr)
            *text = g_strdup (v != nullptr ? v->getCurrentValueAsString().toRawUTF8() : "");
    }

    // Returns a new range that the caller must free, or null when there is no value interface. The
    // last argument is the range's optional description.
    AtkRange* valueRange (AtkValue* o)
    {
        auto* v = valueOf (o);
        if (v == nullptr)
            return nullptr;
        const auto range = v->getRange();
        return atk_range_new (range.getMinimumValue(), range.getMaximumValue(), nullptr);
    }

    gdouble valueIncrement (AtkValue* o)
    {
        auto* v = valueOf (o);
        return v != nullptr ? v->getRange().getInterval() : 0.0;
    }

    void setValue (AtkValue* o, gdouble value)
    {
        // Read-only values are left alone, since a client can ask for a change whatever states
        // were reported.
        if (auto* v = valueOf (o); v != nullptr && ! v->isReadOnly())
            v->setValue (value);
    }

    // The older calls, which some clients still make.
    void setDouble (GValue* out, double value)
    {
        // g_value_init needs a zeroed GValue, so this must be given one that does not hold a value
        // yet.
        g_value_init (out, G_TYPE_DOUBLE);
        g_value_set_double (out, value);
    }

    void currentValue (AtkValue* o, GValue* out)
    {
        auto* v = valueOf (o);
        setDouble (out, v != nullptr ? v->getCurrentValue() : 0.0);
    }

    void minimumValue (AtkValue* o, GValue* out)
    {
        auto* v = valueOf (o);
        setDouble (out, v != nullptr ? v->getRange().getMinimumValue() : 0.0);
    }

    void maximumValue (AtkValue* o, GValue* out)
    {
        auto* v = valueOf (o);
        setDouble (out, v != nullptr ? v->getRange().getMaximumValue() : 0.0);
    }

    void minimumIncrement (AtkValue* o, GValue* out) { setDouble (out, valueIncrement (o)); }

    gboolean setCurrentValue (AtkValue* o, const GValue* in)
    {
        // Reading a double out of a GValue of another type is an error in GLib, so such a value is
        // refused rather than converted.
        if (! G_VALUE_HOLDS_DOUBLE (in))
            return FALSE;
        setValue (o, g_value_get_double (in));
        return TRUE;
    }

    void valueInit (gpointer iface, gpointer)
    {
        auto* value = static_cast<AtkValueIface*> (iface);
        value->get_value_and_text = valueAndText;
        value->get_range = valueRange;
        value->get_increment = valueIncrement;
        value->set_value = setValue;
        value->get_current_value = currentValue;
        value->get_minimum_value = minimumValue;
        value->get_maximum_value = maximumValue;
        value->get_minimum_increment = minimumIncrement;
        value->set_current_value = setCurrentValue;
    }

    //==============================================================================================
    // AtkText (read-only: a text field's content, or the text a combo box shows)

    gchar* textBetween (AtkText* o, gint start, gint end)
    {
        auto* h = handler (o);
        const auto text = h != nullptr ? textOf (*h) : juce::String();
        const auto length = text.length();
        start = juce::jlimit (0, length, (int) start);
        end = end < 0 ? length : juce::jlimit (start, length, (int) end);
        return g_strdup (text.substring (start, end).toRawUTF8());
    }

    // Counts characters as textBetween does, so an accented letter that takes two bytes in UTF-8
    // is still one.
    gint characterCount (AtkText* o)
    {
        auto* h = handler (o);
        return h != nullptr ? textOf (*h).length() : 0;
    }

    gunichar characterAt (AtkText* o, gint offset)
    {
        auto* h = handler (o);
        const auto text = h != nullptr ? textOf (*h) : juce::String();
        // An offset outside the text gives 0, including the one just past the last character,
        // where a caret may well stand.
        return offset >= 0 && offset < text.length() ? (gunichar) text[offset] : 0;
    }

    gint caretOffset (AtkText* o)
    {
        auto* h = handler (o);
        // Only a real text interface has a caret; text that comes from a value reports 0.
        auto* text = h != nullptr ? h->getTextInterface() : nullptr;
        return text != nullptr ? text->getTextInsertionOffset() : 0;
    }

    gint nSelections (AtkText*) { return 0; }

    void textInit (gpointer iface, gpointer)
    {
        auto* text = static_cast<AtkTextIface*> (iface);
        text->get_text = textBetween;
        text->get_character_count = characterCount;
        text->get_character_at_offset = characterAt;
        text->get_caret_offset = caretOffset;
        text->get_n_selections = nSelections;
    }

    //==============================================================================================
    // AtkTable (the step grid: rows are tracks, columns are steps)

    StepGrid* gridOf (gpointer o)
    {
        auto* n = node (o);
        return n != nullptr && n->live() != nullptr ? n->grid() : nullptr;
    }

    gint nRows (AtkTable* o)
    {
        auto* grid = gridOf (o);
        return grid != nullptr ? grid->trackCount() : 0;
    }

    gint nColumns (AtkTable* o)
    {
        auto* grid = gridOf (o);
        return grid != nullptr ? grid->stepCount() : 0;
    }

    // The same cell that refChild finds by number, with a new reference for the caller. The bounds
    // are checked against the current counts, which can change while a client holds on to old
    // ones.
    AtkObject* refAt (AtkTable* o, gint row, gint column)
    {
        if (tree() == nullptr || row < 0 || column < 0 || row >= nRows (o) || column >= nColumns (o))
            return nullptr;
        auto* cell = tree()->cellFor (ATK_OBJECT (o), row, column);
        return cell != nullptr ? ATK_OBJECT (g_object_ref (cell)) : nullptr;
    }

    // Row by row, matching the child order in refChild. With 16 columns, row 2, column 3 is 35;
    // the two methods below reverse this.
    gint indexAt (AtkTable* o, gint row, gint column) { return row * nColumns (o) + column; }

    gint columnAtIndex (AtkTable* o, gint index)
    {
        const auto columns = nColumns (o);
        // An empty or vanished grid has no columns, and -1 avoids dividing by zero.
        return columns > 0 ? index % columns : -1;
    }

    gint rowAtIndex (AtkTable* o, gint index)
    {
        const auto columns = nColumns (o);
        return columns > 0 ? index / columns : -1;
    }

    void tableInit (gpointer iface, gpointer)
    {
        auto* table = static_cast<AtkTableIface*> (iface);
        table->ref_at = refAt;
        table->get_index_at = indexAt;
        table->get_column_at_index = columnAtIndex;
        table->get_row_at_index = rowAtIndex;
        table->get_n_rows = nRows;
        table->get_n_columns = nColumns;
    }

    //==============================================================================================
    // A grid cell

    Cell* asCell (gpointer o)
    {
        return G_TYPE_CHECK_INSTANCE_TYPE (o, cellType()) ? reinterpret_cast<Cell*> (o) : nullptr;
    }

    const gchar* cellName (AtkObject* o)
    {
        auto* cell = asCell (o);
        // Two things can be missing: the table object, once it has been finalised, and the grid
        // component behind a table object that a client still holds. Either way the name is empty.
        auto* grid = cell->grid != nullptr ? gridOf (cell->grid) : nullptr;
        *cell->name = grid != nullptr ? grid->cellName (cell->track, cell->step).toStdString() : std::string();
        return cell->name->c_str();
    }

    AtkObject* cellParent (AtkObject* o) { return asCell (o)->grid; }

    gint cellIndex (AtkObject* o)
    {
        auto* cell = asCell (o);
        auto* grid = cell->grid != nullptr ? gridOf (cell->grid) : nullptr;
        // Worked out from the position, so no list of cells has to be searched. It uses the
        // current step count, so a cell's index shifts when the number of steps changes.
        return grid != nullptr ? cell->track * grid->stepCount() + cell->step : -1;
    }

    AtkRole cellRole (AtkObject*) { return ATK_ROLE_TABLE_CELL; }

    AtkStateSet* cellStates (AtkObject* o)
    {
        auto* set = atk_state_set_new();
        auto* cell = asCell (o);
        auto* grid = cell->grid != nullptr ? gridOf (cell->grid) : nullptr;
        // A cell object can outlast its place in the pattern. If the grid has shrunk to 16 steps,
        // a cell for step 20 is as defunct as one whose grid is gone.
        if (grid == nullptr || cell->track >= grid->trackCount() || cell->step >= grid->stepCount())
        {
            atk_state_set_add_state (set, ATK_STATE_DEFUNCT);
            return set;
        }
        for (auto type : { ATK_STATE_ENABLED, ATK_STATE_SENSITIVE, ATK_STATE_VISIBLE, ATK_STATE_SELECTABLE,
                           ATK_STATE_TRANSIENT })
            atk_state_set_add_state (set, type);
        // Showing depends on the scrolled view, unlike visible, which was added above regardless.
        // The upper bounds are exclusive: with firstStep 16 and visibleSteps 16, steps 16 to 31
        // are showing.
        const auto& view = grid->view();
        if (grid->isShowing() && cell->track >= view.firstTrack && cell->track < view.firstTrack + StepGrid::rows
            && cell->step >= view.firstStep && cell->step < view.firstStep + view.visibleSteps)
            atk_state_set_add_state (set, ATK_STATE_SHOWING);
        if (cell->track == grid->selectedTrackIndex() && cell->step == grid->selectedStepIndex())
        {
            atk_state_set_add_state (set, ATK_STATE_SELECTED);
            // The grid component holds the keyboard focus on behalf of its cells, so the selected
            // cell is the focused one while the grid itself has it.
            if (grid->hasKeyboardFocus (false))
                atk_state_set_add_state (set, ATK_STATE_FOCUSED);
        }
        return set;
    }

    // The name is freed before chaining up, because the base finalize ends the object's life. The
    // grid pointer is borrowed and is not released.
    void finalizeCell (GObject* object)
    {
        delete reinterpret_cast<Cell*> (object)->name;
        G_OBJECT_CLASS (g_type_class_peek (ATK_TYPE_OBJECT))->finalize (object);
    }

    // The child methods are not overridden, so ATK's defaults report a cell as having no children.
    void cellClassInit (gpointer klass, gpointer)
    {
        auto* atkClass = ATK_OBJECT_CLASS (klass);
        atkClass->get_name = cellName;
        atkClass->get_parent = cellParent;
        atkClass->get_index_in_parent = cellIndex;
        atkClass->get_role = cellRole;
        atkClass->ref_state_set = cellStates;
        G_OBJECT_CLASS (klass)->finalize = finalizeCell;
    }

    //==============================================================================================
    // The application

    const gchar* applicationName (AtkObject*)
    {
        // The application object has no node to keep its name in, so one string serves for the
        // whole process.
        static std::string name;
        return keep (name, tree() != nullptr ? tree()->name() : juce::String());
    }

    gint applicationChildren (AtkObject*) { return tree() != nullptr ? (gint) tree()->windows().size() : 0; }

    // Numbers the windows as indexInParent does. The object is fetched from the tree and returned
    // with a reference of the caller's own.
    AtkObject* applicationChild (AtkObject*, gint i)
    {
        if (tree() == nullptr || i < 0)
            return nullptr;
        const auto windows = tree()->windows();
        if (i >= (gint) windows.size())
            return nullptr;
        auto* child = tree()->objectFor (windows[(size_t) i]);
        return child != nullptr ? ATK_OBJECT (g_object_ref (child)) : nullptr;
    }

    AtkObject* noParent (AtkObject*) { return nullptr; }
    gint noIndex (AtkObject*) { return -1; }
    AtkRole applicationRole (AtkObject*) { return ATK_ROLE_APPLICATION; }

    void applicationClassInit (gpointer klass, gpointer)
    {
        auto* atkClass = ATK_OBJECT_CLASS (klass);
        atkClass->get_name = applicationName;
        atkClass->get_n_children = applicationChildren;
        atkClass->ref_child = applicationChild;
        atkClass->get_parent = noParent;
        atkClass->get_index_in_parent = noIndex;
        atkClass->get_role = applicationRole;
    }

    //==============================================================================================
    GType registerType (GType parent, const char* name, guint classSize, GClassInitFunc classInit, guint instanceSize)
    {
        GTypeInfo info {};
        info.class_size = (guint16) classSize;
        info.class_init = classInit;
        info.instance_size = (guint16) instanceSize;
        return g_type_register_static (parent, name, &info, (GTypeFlags) 0);
    }

    GType accessibleType()
    {
        // A GType name can be registered only once per process, so a function-local static does it
        // on the first call and later calls reuse the result.
        static const GType type = registerType (ATK_TYPE_OBJECT, "KelvoAccessible", sizeof (AccessibleClass),
                                                accessibleClassInit, sizeof (Accessible));
        return type;
    }

    GType cellType()
    {
        static const GType type = registerType (ATK_TYPE_OBJECT, "KelvoGridCell", sizeof (CellClass), cellClassInit, sizeof (Cell));
        return type;
    }

    GType applicationType()
    {
        // Uses the plain AtkObject sizes because the application adds no fields, and so needs no
        // finalize of its own either.
        static const GType type = registerType (ATK_TYPE_OBJECT, "KelvoApplication", sizeof (AtkObjectClass),
                                                applicationClassInit, sizeof (AtkObject));
        return type;
    }

    /** The subtype of the accessible type with the given interfaces (the component interface
        always), registered when first needed. */
    GType typeWith (unsigned interfaces)
    {
        // One slot for each combination of the four interface bits, where 0 means not yet
        // registered. GObject fixes interfaces per type rather than per instance, so objects with
        // different abilities need different types. The mask keeps the index inside the array.
        static GType types[16] {};
        interfaces &= 15u;
        if (types[interfaces] != 0)
            return types[interfaces];

        // The combination goes into the name to make it unique: a value of 5 registers
        // KelvoAccessible5. Sizes are the parent's, as no fields are added.
        const auto name = "KelvoAccessible" + juce::String (interfaces);
        const auto type = registerType (accessibleType(), name.toRawUTF8(), sizeof (AccessibleClass), nullptr, sizeof (Accessible));
        // Interfaces must be added before the first instance of the type is created. That holds
        // because the type is returned to makeAccessible only after these calls.
        const auto add = [type] (GType iface, GInterfaceInitFunc init) {
            GInterfaceInfo info { init, nullptr, nullptr };
            g_type_add_interface_static (type, iface, &info);
        };
        add (ATK_TYPE_COMPONENT, componentInit);
        if (interfaces & action)
            add (ATK_TYPE_ACTION, actionInit);
        if (interfaces & value)
            add (ATK_TYPE_VALUE, valueInit);
        if (interfaces & text)
            add (ATK_TYPE_TEXT, textInit);
        if (interfaces & table)
            add (ATK_TYPE_TABLE, tableInit);
        return types[interfaces] = type;
    }
} // namespace

// Works out which interfaces a handler can back, as the bits that makeAccessible takes. They
// become part of the object's type, so an ability that appears later does not show on an object
// already made.
unsigned interfacesOf (juce::AccessibilityHandler& h)
{
    unsigned found = 0;
    if (! actionsOf (h).empty())
        found |= action;
    if (auto* v = h.getValueInterface())
        found |= v->getRange().isValid() ? value : text;
    if (h.getTextInterface() != nullptr)
        found |= text;
    if (dynamic_cast<StepGrid*> (&h.getComponent()) != nullptr)
        found |= table;
    return found;
}

// Takes ownership of the node, which lives as long as the object and is deleted with it. The
// caller gets the object's first reference.
AtkObject* makeAccessible (Node* n, unsigned interfaces)
{
    auto* object = static_cast<Accessible*> (g_object_new (typeWith (interfaces), nullptr));
    object->node = n;
    atk_object_initialize (ATK_OBJECT (object), nullptr);
    return ATK_OBJECT (object);
}

Node* nodeOf (AtkObject* object) { return node (object); }

AtkObject* makeApplication()
{
    auto* object = ATK_OBJECT (g_object_new (applicationType(), nullptr));
    atk_object_initialize (object, nullptr);
    return object;
}

// The grid pointer is stored without a reference; finalizeAccessible clears it for the cells
// listed in the grid's node. The position is not checked here, and refChild and refAt test it
// against the grid before asking for a cell.
AtkObject* makeCell (AtkObject* grid, int track, int step)
{
    auto* cell = static_cast<Cell*> (g_object_new (cellType(), nullptr));
    cell->grid = grid;
    cell->track = track;
    cell->step = step;
    cell->name = new std::string();
    atk_object_initialize (ATK_OBJECT (cell), nullptr);
    return ATK_OBJECT (cell);
}

// Leaves track and step untouched and returns false when the object is not a cell.
bool cellPosition (AtkObject* object, int& track, int& step)
{
    auto* cell = asCell (object);
    if (cell == nullptr)
        return false;
    track = cell->track;
    step = cell->step;
    return true;
}

// Marks the object as dead while clients may still hold references; it frees nothing, and the
// memory goes in finalizeAccessible after the last release.
void setDefunct (AtkObject* object)
{
    if (auto* n = node (object))
    {
        // Cleared before the signals go out, since they are delivered at once and a listener may
        // query the object from inside one. The cells are announced as well, because they have no
        // component of their own whose end would be noticed.
        n->component = nullptr;
        for (auto& cell : n->cells)
            atk_object_notify_state_change (cell.second, ATK_STATE_DEFUNCT, TRUE);
    }
    atk_object_notify_state_change (object, ATK_STATE_DEFUNCT, TRUE);
}

} // namespace kelvo::access::types
