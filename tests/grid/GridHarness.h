#pragma once

// A step grid in a real window, driven through the window's peer as the window system would, with
// an owner that mirrors the processor's sequence as the surface does.

#include "core/Processor.h"
#include "editor/ui/Look.h"
#include "grid/StepGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace juce
{
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages); // the message loop's own step
}

namespace kelvo::testing
{
/** Delivers the messages already posted (the build permits no modal loops, so there is no
    runDispatchLoopUntil). */
inline void pump()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue (true); ++i)
    {
    }
}

/** Runs the message loop, timers included, until `done` or for at most `ms` milliseconds
    (generous: a loaded machine delivers timers late); returns `done()`. */
inline bool pumpUntil (const std::function<bool()>& done, int ms = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) ms;
    while (! done() && juce::Time::getMillisecondCounter() < end)
        if (! juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (2);
    return done();
}

/** Something to drag a bank sound from, like a row of the sound browser. */
class SoundSource : public juce::Component
{
public:
    int sound = 0;

    void mouseDrag (const juce::MouseEvent&) override
    {
        if (auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this))
            if (! container->isDragAndDropActive())
                container->startDragging (sound, this, juce::ScaledImage (juce::Image (juce::Image::ARGB, 4, 4, true)));
    }
};

/** The window: the grid at the origin, the sound source to its right. */
class GridWindow : public juce::Component,
                   public juce::DragAndDropContainer
{
public:
    GridWindow (StepGrid& g, SoundSource& s)
    {
        addAndMakeVisible (g);
        addAndMakeVisible (s);
        setOpaque (true);
    }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colour (0xff0b111d)); }
};

inline bool hasDisplay()
{
    return juce::SystemStats::getEnvironmentVariable ("DISPLAY", {}).isNotEmpty();
}

struct GridHarness
{
    static constexpr int width = 824, height = 478; // the grid's bounds on a 1280 x 800 surface
    static constexpr int sourceX = width + 10;

    explicit GridHarness (int tracks = 6, int length = 64, int gridWidth = width)
    {
        processor.change ([&] (Sequence& s)
        {
            s.pages = PatternPages {};
            s.regions = {};
            s.cycle = {};
            s.tracks = tracks;
            for (int t = 0; t < limits::tracks; ++t)
                s.lanes[(size_t) t] = t % 40;
            s.setLength (length);
            s.bar = 0;
            s.rangeStart = s.rangeEnd = 0;
        }, true);
        sequence = processor.snapshot();

        grid = std::make_unique<StepGrid> (processor, sequence);
        grid->onSelect = [this] (int t, int s) { selectedTrack = t; selectedStep = s; sync(); };
        grid->onBeforeEdit = [this] { ++beforeEdits; };
        grid->onEdited = [this] { ++edits; sync(); };
        grid->onOpen = [this] { ++opens; };
        grid->onKnobGrab = [this] (int t) { grabs.push_back (t); };
        grid->onMoveTrack = [this] (int from, int to) { moves.push_back ({ from, to }); moveTrack (from, to); };
        grid->onInsertSound = [this] (int index, int sound) { inserts.push_back ({ index, sound }); insertTrack (index, sound); };
        grid->onReplaceSound = [this] (int track, int sound)
        {
            replaces.push_back ({ track, sound });
            edit ([=] (Sequence& s) { s.lanes[(size_t) track] = sound; });
        };
        grid->onFileDropped = [this] (const juce::File& f) { files.push_back (f); importAudio (f); };
        grid->onContextMenu = [this] (juce::Point<int>) { ++menus; };

        window.emplace (*grid, source);
        window->setLookAndFeel (&skin);
        grid->setBounds (0, 0, gridWidth, height);
        source.setBounds (gridWidth + 10, 100, 60, 60);
        window->setBounds (0, 0, gridWidth + 80, height);
        if (hasDisplay()) // without one, only calls that need no window system can be made
        {
            window->addToDesktop (0);
            window->setVisible (true);
        }
        sync();
    }

    ~GridHarness()
    {
        if (window->isOnDesktop())
            window->removeFromDesktop();
        window->setLookAndFeel (nullptr);
    }

    juce::ComponentPeer& peer() { return *window->getPeer(); }

    /** What the surface does after every change: mirror the processor and refresh the grid. */
    void sync()
    {
        sequence = processor.snapshot();
        grid->update (selectedTrack, selectedStep);
    }

    void edit (const std::function<void (Sequence&)>& f, bool structural = true)
    {
        processor.change (f, structural);
        sync();
    }

    Sequence now() { return processor.snapshot(); }

    // Simple stand-ins for the surface's track operations, so drops show up in the sequence.
    void moveTrack (int from, int to)
    {
        edit ([=] (Sequence& s)
        {
            const auto lane = s.lanes[(size_t) from];
            if (from < to)
                for (int t = from; t < to; ++t)
                    s.lanes[(size_t) t] = s.lanes[(size_t) t + 1];
            else
                for (int t = from; t > to; --t)
                    s.lanes[(size_t) t] = s.lanes[(size_t) t - 1];
            s.lanes[(size_t) to] = lane;
        });
    }

    void insertTrack (int index, int sound)
    {
        edit ([=] (Sequence& s)
        {
            for (int t = s.tracks; t > index; --t)
            {
                s.lanes[(size_t) t] = s.lanes[(size_t) t - 1];
                s.regions[(size_t) t] = s.regions[(size_t) t - 1];
            }
            s.lanes[(size_t) index] = sound;
            s.regions[(size_t) index] = nullptr;
            ++s.tracks;
        });
    }

    void importAudio (const juce::File& f)
    {
        juce::String error;
        auto media = ClipMedia::open (f, error);
        lastError = error;
        if (media == nullptr)
            return;
        auto region = std::make_shared<AudioRegion>();
        region->media = media;
        region->end = media->numSamples();
        edit ([&] (Sequence& s) { s.regions[(size_t) s.tracks] = region; s.lanes[(size_t) s.tracks] = 0; ++s.tracks; });
    }

    //==============================================================================================
    /** The centre of the cell of a visible track and step, in the grid's coordinates. */
    juce::Point<float> cell (int track, int step) const
    {
        const auto& v = grid->view();
        const auto w = (float) grid->laneWidth() / (float) v.visibleSteps;
        return { (float) StepGrid::laneLeft + ((float) (step - v.firstStep) + 0.5f) * w,
                 (float) (StepGrid::rowTop + StepGrid::rowHeight * (track - v.firstTrack)) + 20.0f };
    }

    /** The left edge of a step's column, in the grid's coordinates. */
    float stepX (double step) const
    {
        const auto& v = grid->view();
        return (float) StepGrid::laneLeft + (float) ((step - v.firstStep) * grid->laneWidth() / v.visibleSteps);
    }

    static juce::ModifierKeys left() { return juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier); }
    static juce::ModifierKeys rightButton() { return juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier); }

    /** One mouse event; the keyboard modifiers are taken from `mods` as the window system's
        event handler would record them. */
    void send (juce::Point<float> p, juce::ModifierKeys mods)
    {
        time += 16;
        juce::ModifierKeys::currentModifiers = mods;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, p, mods, 0.0f, 0.0f, time);
    }

    /** A press, drags through `path` and a release, as one gesture. */
    void gesture (juce::Point<float> from, std::initializer_list<juce::Point<float>> path,
                  juce::ModifierKeys buttons = left(), bool release = true)
    {
        time += 1000; // never part of a double click
        send (from, {});
        send (from, buttons);
        auto last = from;
        for (auto p : path)
            send (last = p, buttons);
        if (release)
            send (last, buttons.withoutMouseButtons());
        juce::ModifierKeys::currentModifiers = {};
    }

    void click (juce::Point<float> p, juce::ModifierKeys buttons = left()) { gesture (p, {}, buttons); }

    void doubleClick (juce::Point<float> p)
    {
        time += 1000;
        for (int i = 0; i < 2; ++i)
        {
            send (p, left());
            send (p, {});
        }
    }

    /** Sends a key to the window (the focused component first, then its parents). */
    bool key (int code, juce::ModifierKeys mods = {})
    {
        juce::ModifierKeys::currentModifiers = mods;
        const auto used = peer().handleKeyPress (juce::KeyPress (code, mods, 0));
        juce::ModifierKeys::currentModifiers = {};
        return used;
    }

    void wheel (juce::Point<float> p, float dx, float dy, juce::ModifierKeys mods = {})
    {
        juce::ModifierKeys::currentModifiers = mods;
        send (p, mods);
        juce::MouseWheelDetails details { dx, dy, false, false, false };
        peer().handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, p, time += 16, details);
        juce::ModifierKeys::currentModifiers = {};
    }

    juce::Component* child (const juce::String& name) const
    {
        for (auto* c : grid->getChildren())
            if (c->getName() == name)
                return c;
        return nullptr;
    }

    juce::Point<float> centreOf (const juce::String& name) const
    {
        auto* c = child (name);
        EXPECT_NE (c, nullptr) << name;
        return c != nullptr ? c->getBounds().getCentre().toFloat() : juce::Point<float>();
    }

    //==============================================================================================
    Processor processor;
    Sequence sequence;
    std::unique_ptr<StepGrid> grid;
    SoundSource source;
    ui::Skin skin;
    std::optional<GridWindow> window;
    juce::int64 time = juce::Time::currentTimeMillis();

    int selectedTrack = 0, selectedStep = 0;
    int beforeEdits = 0, edits = 0, opens = 0, menus = 0;
    std::vector<int> grabs;
    std::vector<std::pair<int, int>> moves, inserts, replaces;
    std::vector<juce::File> files;
    juce::String lastError;
};

/** Keeps the shared bank alive while the tests run, so processors made one after another do not
    rebuild it. */
struct KeepBank : ::testing::Environment
{
    void SetUp() override { bank.emplace(); }
    void TearDown() override { bank.reset(); }
    std::optional<juce::SharedResourcePointer<Bank>> bank;
};

} // namespace kelvo::testing

#define KELVO_NEEDS_DISPLAY()                              \
    if (! kelvo::testing::hasDisplay())                    \
        GTEST_SKIP() << "no display";
