#pragma once

#include <JuceHeaders.h>

#include <atk/atk.h>

#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kelvo
{
class StepGrid;
}

namespace kelvo::access
{
/** What one ATK object stands for: a component's accessibility handler, as long as the component
    lives and keeps that handler. */
struct Node
{
    juce::Component::SafePointer<juce::Component> component;
    juce::AccessibilityHandler* handler = nullptr;

    /** The handler, or null once its component is gone or has made another one. */
    juce::AccessibilityHandler* live() const;
    /** The step grid the handler belongs to, if it is one. */
    StepGrid* grid() const;

    std::vector<AtkObject*> children; // as last reported to the bridge
    bool childrenReported = false;
    std::map<std::pair<int, int>, AtkObject*> cells; // a grid's cells, (track, step), made when asked for
    std::string name, description, text; // what the last answers pointed into
};

/** The process's ATK objects: the application at the root, its windows (the components on the
    desktop), and one object per accessibility handler below them, made when first asked for.
    Change events come from comparing what the handlers say now with what was last reported, on
    `update`, which the owner calls on the message thread while a screen reader listens. */
class AtkTree
{
public:
    explicit AtkTree (const juce::String& applicationName);
    ~AtkTree();

    /** The one tree of the process (ATK has a single root), or null. */
    static AtkTree* get() noexcept { return instance; }

    AtkObject* root() const noexcept { return application; }
    const juce::String& name() const noexcept { return applicationName; }

    /** The object of `handler`, made if needed (borrowed: the tree holds it); null for null. */
    AtkObject* objectFor (juce::AccessibilityHandler* handler);
    /** The parent object of a node: its handler's parent, or the application for a window. */
    AtkObject* parentOf (const Node& node);
    /** The children of the application: the visible windows of the process. */
    std::vector<juce::AccessibilityHandler*> windows() const;
    /** The children of a node, as the handler gives them now. */
    std::vector<AtkObject*> childrenOf (Node& node);

    /** A grid cell's object (borrowed), made if needed. */
    AtkObject* cellFor (AtkObject* gridObject, int track, int step);

    /** Gives the focus to a control, and to its window when that has not the focus. */
    void requestFocus (juce::AccessibilityHandler& handler);

    /** Sends the events of what changed since the last call: the focus, the focused control's
        name, value and state, a grid's selected cell, and children that came or went. */
    void update();

private:
    void updateFocus();
    void updateChildren();
    void sweep();
    using Objects = std::unordered_map<juce::AccessibilityHandler*, AtkObject*>;
    /** Lets an object go: it says it is defunct and leaves every list of children. */
    Objects::iterator drop (Objects::iterator);

    static AtkTree* instance;

    juce::String applicationName;
    AtkObject* application = nullptr;
    Objects objects;
    std::vector<AtkObject*> windowObjects;

    AtkObject* focused = nullptr; // holds a reference
    juce::String focusedName, focusedValue;
    juce::AccessibleState focusedState;
    std::pair<int, int> focusedCell { -1, -1 };
    juce::String focusedCellName;
    juce::uint32 lastChildren = 0;
    juce::Component::SafePointer<juce::Component> pendingFocus;
    juce::uint32 pendingSince = 0;
};

/** The GObject types behind the tree's objects. */
namespace types
{
    enum Interfaces : unsigned
    {
        action = 1,
        value = 2,
        text = 4,
        table = 8
    };

    /** A new object for `node`, which it owns; its type implements the given interfaces. */
    AtkObject* makeAccessible (Node* node, unsigned interfaces);
    /** The node of one of the tree's handler objects, or null. */
    Node* nodeOf (AtkObject* object);
    AtkObject* makeApplication();
    AtkObject* makeCell (AtkObject* grid, int track, int step);
    /** A cell's track and step, or false when `object` is no cell. */
    bool cellPosition (AtkObject* object, int& track, int& step);
    /** Marks an object as gone: it answers no more questions and says it is defunct. */
    void setDefunct (AtkObject* object);

    /** The interfaces an object for `handler` implements. */
    unsigned interfacesOf (juce::AccessibilityHandler& handler);
} // namespace types

} // namespace kelvo::access
