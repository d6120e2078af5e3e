#pragma once

#include "editor/ui/Look.h"

#include <JuceHeaders.h>

#include <array>
#include <functional>

namespace kelvo
{
class Processor;
struct Sequence;
struct Sound;

/** The performance view: sixteen pads, one per track 1 to 16, struck with the mouse (higher is
    louder) and accepting a sound dragged from the surface's sound list. The panel decides nothing:
    strikes, drops and the "MIDI pads" switch are reported to the surface through its callbacks. */
class PadPanel : public juce::Component
{
public:
    /** One pad: triggers on mouse-down with a velocity from the strike height. */
    class Key : public juce::Button,
                public juce::DragAndDropTarget,
                public juce::FileDragAndDropTarget
    {
    public:
        Key();

        void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;

        bool isInterestedInDragSource (const SourceDetails& details) override;
        void itemDragEnter (const SourceDetails& details) override;
        void itemDragExit (const SourceDetails& details) override;
        void itemDropped (const SourceDetails& details) override;

        /** One audio file dropped with Alt held becomes the pad's sound; other file drops are
            not the pad's. */
        bool isInterestedInFileDrag (const juce::StringArray& files) override;
        void filesDropped (const juce::StringArray& files, int x, int y) override;

        /** Velocity 1..127 of a strike at `y` pixels from the top of a pad `height` pixels high:
            127 at the top edge, 1 at the bottom edge. */
        static int velocityAt (float y, int height) noexcept;

        static constexpr int restingVelocity = 106;

        int index = 0;                      // pad 0..15 = track index
        int velocity = restingVelocity;     // of the next strike
        const Sound* sound = nullptr;       // whose waveform is shown; null for an audio track
        std::array<float, 120> envelope {}; // waveform columns, 0..1
        juce::String label;                 // sound or clip name
        PadPanel* owner = nullptr;
        bool dragOver = false;
        bool flash = false;                 // just played (driven by the surface's timer)
        juce::uint32 flashedAt = 0;         // millisecond counter when `flash` was set
        int seenActivity = 0;               // the processor's padActivity as last seen

    private:
        void paintFace (juce::Graphics& g, bool highlighted, bool down, bool selected);

        ui::Layer face; // the pad's picture, redrawn when anything it shows changed

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Key)
    };

    explicit PadPanel (Processor& processor);
    ~PadPanel() override;

    /** Refreshes every pad from the sequence; recomputes a waveform only when a pad's sound
        changed. */
    void update (const Sequence& sequence, int selectedPad);

    /** One tick of the surface's timer in the pad view: lights the pads the processor played
        since the last tick, switches off flashes older than `flashMs`, and repaints the recording
        status when the transport started or stopped. Touches only a few atomics when idle. */
    void tick (juce::uint32 nowMs, bool startedOrStopped);

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** The 120-column waveform of the variant a strike at velocity 106 plays, each column the
        square root of its peak relative to the variant's peak; zeros when there is nothing. */
    static std::array<float, 120> envelopeOf (const Sound& sound);

    /** The strip that shows the recording status (0, 537, width, 34). */
    juce::Rectangle<int> statusStrip() const { return { 0, 537, getWidth(), 34 }; }

    static constexpr juce::uint32 flashMs = 116;
    static constexpr const char* keyLetters = "ZXCVASDFQWER1234";

    std::function<void (int pad, int velocity)> onPad;
    std::function<void (int pad, int sound)> onAssign;
    std::function<void (int pad, const juce::File& file)> onSoundFile;
    std::function<void (int pad, juce::Point<int> screenPosition)> onMenu;
    std::function<void()> onMidiPads;

    Processor* processor = nullptr;
    int selectedPad = 0;
    juce::TextButton midiPads { "MIDI pads" };
    std::array<Key, 16> keys;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PadPanel)
};

} // namespace kelvo
