#pragma once

#include <lilv/lilv.h>
#include <lv2/atom/forge.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <optional>
#include <vector>

// A small LV2 host on lilv that loads the built bundle and runs it block by block, with the
// transport reports a host sends on the plug-in's event input.

namespace kelvo::lv2host
{
/** One time:Position, with only the properties that are set. */
struct Position
{
    std::optional<std::int64_t> frame;
    std::optional<float> speed;
    std::optional<double> beat;
    std::optional<std::int64_t> bar;
    std::optional<float> barBeat;
    std::optional<std::int32_t> beatUnit;
    std::optional<float> beatsPerBar;
    std::optional<float> beatsPerMinute;
};

/** One instance of the built bundle's plug-in at `sampleRate`, accepting blocks up to
    `maximumBlock` samples, with every output sample it rendered. */
class Plugin
{
public:
    Plugin (double sampleRate, int maximumBlock);
    ~Plugin();
    Plugin (const Plugin&) = delete;
    Plugin& operator= (const Plugin&) = delete;

    bool loaded() const { return instance != nullptr; }

    /** Runs one block of `length` samples; `position`, when given, arrives at its first frame. */
    void run (int length, const std::optional<Position>& position = std::nullopt);

    std::vector<float> left, right;

private:
    void writeEvents (const std::optional<Position>& position);

    LilvInstance* instance = nullptr;
    int maximumBlock;
    LV2_Atom_Forge forge {};
    std::vector<std::uint64_t> input, output; // 64-bit words: atoms are 8-byte aligned
    std::vector<float> audioLeft, audioRight;
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    std::uint32_t inputPort = 0, outputPort = 0;
};

} // namespace kelvo::lv2host
