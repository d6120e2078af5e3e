#pragma once

#include <lilv/lilv.h>
// The LV2 headers' iteration macros trip -Wparentheses in their own inline functions.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wparentheses"
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#pragma GCC diagnostic pop
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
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

/** The host's URI map, which every instance is given. */
LV2_URID urid (const char* uri);
const LV2_URID_Map& uridMap();

/** The lilv world holding the built bundles, and the plug-in of one (null when missing):
    "Kelvo Lab", or with `multi` "Kelvo Lab Multi". */
LilvWorld* lilvWorld();
const LilvPlugin* lilvPlugin (bool multi = false);

/** A state that restores the plug-in from `processorState` (what its processor's
    getStateInformation wrote), as a host restores a saved project. */
LilvState* stateFrom (const void* processorState, std::size_t size, bool multi = false);

/** One instance of the built bundle's plug-in at `sampleRate`, accepting blocks up to
    `maximumBlock` samples, with every output sample it rendered. Like Ardour, the host keeps a
    copy of the plug-in's properties, learnt from the patch:Set messages the plug-in sends; the
    event output holds `eventBytes` bytes. With `multi` it is "Kelvo Lab Multi", of whose audio
    outputs the first `connectedChannels` are connected (the others left unconnected). */
class Plugin
{
public:
    Plugin (double sampleRate, int maximumBlock, std::size_t eventBytes = 256 * 1024, bool multi = false,
            int connectedChannels = 32);
    ~Plugin();
    Plugin (const Plugin&) = delete;
    Plugin& operator= (const Plugin&) = delete;

    bool loaded() const { return instance != nullptr; }

    /** The instance's handle, as a host hands it to the plug-in's editor (instance-access). */
    void* handle() const { return instance != nullptr ? lilv_instance_get_handle (instance) : nullptr; }

    /** Runs one block of `length` samples; `position`, when given, arrives at its first frame. */
    void run (int length, const std::optional<Position>& position = std::nullopt);

    /** Sends a patch:Get for `property` (0: for every property) in the next block. */
    void ask (LV2_URID property = 0) { asks.push_back (property); }

    /** Sends a patch:Set in the next block, and keeps the value as the host's. */
    void set (LV2_URID property, float value) { sets.emplace_back (property, value); properties[property] = value; }

    /** Sends a MIDI note-on of `key` on channel 10 at frame `frame` of the next block. */
    void play (int key, int frame = 0) { notes.emplace_back (key, frame); }

    /** Restores `state` into the instance (a preset, or a saved project's state). */
    void restore (const LilvState* state);

    std::vector<float> left, right;
    std::vector<std::vector<float>> channels; // the multi-output plug-in's: every connected channel

    /** The host's copy of the properties, and what the last block's output held. */
    std::map<LV2_URID, float> properties;
    int lastMessages = 0;            // patch:Set messages
    std::size_t lastOutputBytes = 0; // the sequence, header included
    std::map<LV2_URID, int> lastCounts; // patch:Set messages per property

private:
    void writeEvents (const std::optional<Position>& position);
    void readEvents();

    LilvInstance* instance = nullptr;
    int maximumBlock;
    std::size_t eventBytes;
    std::vector<LV2_URID> asks;
    std::vector<std::pair<LV2_URID, float>> sets;
    std::vector<std::pair<int, int>> notes;
    std::vector<std::vector<float>> audio; // the multi-output plug-in's channel buffers
    LV2_Atom_Forge forge {};
    std::vector<std::uint64_t> input, output; // 64-bit words: atoms are 8-byte aligned
    std::vector<float> audioLeft, audioRight;
    float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
    std::uint32_t inputPort = 0, outputPort = 0;
};

} // namespace kelvo::lv2host
