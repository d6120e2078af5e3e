#pragma once

#include <JuceHeaders.h>

// The LV2 headers' iteration macros trip -Wparentheses in their own inline functions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#pragma GCC diagnostic pop
#include <lv2/urid/urid.h>

#include <atomic>
#include <cstdint>
#include <utility>
#include <vector>

namespace kelvo
{
/** Keeps an LV2 host's copy of the plug-in's parameters (its patch properties) equal to the
    processor's, beside JUCE's LV2 wrapper.

    The wrapper sends a patch:Set only for a parameter changed through setValueNotifyingHost,
    never the values an instance starts with or a restored state brings, and it ignores
    patch:Get. A host that learns values only from patch:Set (Ardour) then shows none. This
    remembers what the host has been told and tells it the rest on the same event output, after
    the wrapper's own events of the block:
    - every value after construction, after `tellAll` (a state restore or program change) and
      when the host sends a patch:Get without a property; one value for a patch:Get naming it;
    - any value that differs from what the host was told, found by a sweep through a slice of
      the parameters every block (a change the processor made without telling the host).
    What the host sets itself, and what the wrapper reports, count as told.

    A block carries at most `messagesPerBlock` messages, and no more than the host's buffer
    takes; the rest follow in the next blocks, in parameter order. Audio thread only, apart from the constructor and `tellAll`;
    nothing there allocates or locks. */
class Lv2Controls
{
public:
    /** The parameters of `processor`, named as JUCE's wrapper names them under `pluginUri`. */
    Lv2Controls (juce::AudioProcessor& processor, const LV2_URID_Map& map, const char* pluginUri);

    /** Tells the host every value from the next block on. Any thread. */
    void tellAll() noexcept;

    /** Takes the host's patch:Get and patch:Set messages from the block's input, before the
        wrapper runs. */
    void read (const LV2_Atom_Sequence* input) noexcept;

    /** Adds patch:Set messages to the sequence the wrapper wrote into `output`, whose buffer
        holds `capacity` bytes (what the host's atom size said before the wrapper ran). */
    void write (LV2_Atom_Sequence* output, std::uint32_t capacity) noexcept;

    /** The property each parameter is, in the processor's order. */
    const std::vector<LV2_URID>& properties() const noexcept { return urids; }

    /** The bytes one patch:Set takes in a sequence. */
    static constexpr std::uint32_t messageBytes = 72;

    /** Parameters compared with what the host was told in each block, outside a full telling. */
    static constexpr int sweepSlice = 256;

    /** The most messages one block sends. Telling all 3,099 parameters in one block took 180 to
        260 us on the build machine; in slices of this size, at most about 30 us a block. */
    static constexpr int messagesPerBlock = 512;

private:
    int indexOf (LV2_URID property) const noexcept;
    int indexOf (const LV2_Atom* property) const noexcept;
    void takeReported (const LV2_Atom_Sequence& output, std::int64_t& lastTime) noexcept;
    bool send (int index, std::int64_t time) noexcept;

    std::vector<juce::AudioProcessorParameter*> parameters;
    std::vector<juce::RangedAudioParameter*> ranged; // null where not ranged
    std::vector<LV2_URID> urids;
    std::vector<std::pair<LV2_URID, int>> byUrid; // sorted

    std::vector<float> told;          // the normalised value the host holds, where known
    std::vector<std::uint8_t> flags;  // knownBit, setBit, askedBit
    std::vector<int> setByHost, asked; // capacity for every parameter, never grown
    int setCount = 0, askedCount = 0;
    int cursor = 0, owed = 0, sentThisBlock = 0;

    std::atomic<bool> allWanted { true };

    LV2_Atom_Forge forge {};
    LV2_URID atomSequence, atomObject, atomBlank, atomFloat, atomUrid;
    LV2_URID patchGet, patchSet, patchProperty, patchValue;

    static constexpr std::uint8_t knownBit = 1, // the host holds told[i]
                                  setBit = 2,   // the host set it in this block
                                  askedBit = 4; // the host asked for it
};

} // namespace kelvo
