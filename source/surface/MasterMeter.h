#pragma once

#include <JuceHeaders.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <vector>

namespace kelvo
{
namespace ui { class Backdrop; }

/** The output section's level meter: for each channel a letter, 40 segments of 1.5 dB from
    -60 dB and the level in decibels.

    It paints the levels as they are when it paints, and remembers what each segment and readout
    shows on screen; `refresh` (the editor's timer) compares the current levels with that and
    repaints each changed run of segments (every refresh) and each changed readout (at most every
    fourth refresh) as a region of its own, and nothing while the picture is current. A repaint that drew part of a segment in a new state
    leaves the segment marked unknown, so the next refresh draws it whole. */
class MasterMeter : public juce::Component
{
public:
    MasterMeter (const std::atomic<float>& left, const std::atomic<float>& right);

    /** Repaints what differs between the current levels and the picture on screen; a changed
        readout waits until three refreshes have passed since the readouts were last repainted. */
    void refresh();

    /** What `refresh` repaints now, counted as done. */
    std::vector<juce::Rectangle<int>> nextRefresh();

    /** What `refresh` repaints: each run of segments and each readout whose picture differs
        from the current levels, in the meter's coordinates. */
    std::vector<juce::Rectangle<int>> changedRegions() const;

    /** Paints the owner's `backdrop` behind the meter first and makes the meter opaque, so its
        repaints leave the owner alone. Without one, it draws over what its parent painted. */
    void setBackdrop (ui::Backdrop* backdrop);

    void paint (juce::Graphics&) override;

    static constexpr int segments = 40;
    static constexpr int width = 522, height = 52;

private:
    static constexpr std::int8_t unknown = -1;
    static constexpr int silent = -10000;                                     // the readout at -60 dB and below
    static constexpr int unknownReadout = std::numeric_limits<int>::min();

    struct Shown
    {
        std::array<std::int8_t, segments> lit; // 1 lit, 0 dark or `unknown`
        int readout = unknownReadout;          // tenths of a decibel, `silent` or `unknownReadout`
    };

    static float decibels (float level) noexcept;
    static bool isLit (int segment, float db) noexcept;
    static int readoutKey (float db) noexcept;
    /** The readout for a key of `readoutKey`: tenths of a decibel ("-6.1 dB"), or minus infinity. */
    static juce::String readoutText (int key);
    static juce::Rectangle<int> segmentBox (int channel, int segment) noexcept;
    static juce::Rectangle<int> readoutBox (int channel) noexcept;

    std::array<const std::atomic<float>*, 2> levels;
    std::array<Shown, 2> shown;
    static constexpr int refreshesPerReadout = 4;
    int refreshesSinceReadouts = refreshesPerReadout; // the first refresh may draw them
    ui::Backdrop* backdrop = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MasterMeter)
};

} // namespace kelvo
