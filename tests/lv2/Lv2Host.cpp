/*
 * Loads the built LV2 bundles through lilv and drives a plug-in instance one block at a time,
 * keeping the audio and property messages that come back. One URI map and one lilv world, both
 * made on first use, are shared by the whole process, so numeric ids mean the same thing to each
 * instance, state and test. Construction instantiates, connects the ports and activates, in that
 * order. Each accepted run then writes the queued events into the input atom buffer, runs the
 * plug-in, decodes its output atoms and appends the rendered samples to the growing recordings.
 */
#include "Lv2Host.h"

#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/time/time.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

namespace kelvo::lv2host
{
namespace
{
    constexpr auto pluginUri = "https://dasko.audio/plugins/kelvo-lab";
    constexpr auto multiUri = "https://dasko.audio/plugins/kelvo-lab-multi";

    /** The process's URI map: the plug-in maps from its own threads too. */
    class UriMap
    {
    public:
        // An id is the string's position in the list plus one, because LV2 reserves 0 for "no
        // URID". The first URI mapped gets 1, the second 2, and asking again for the first finds
        // it at index 0 and returns 1 without adding an entry.
        LV2_URID map (const char* uri)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            const auto found = std::find (uris.begin(), uris.end(), uri);
            if (found != uris.end())
                return (LV2_URID) (found - uris.begin()) + 1;
            uris.emplace_back (uri);
            return (LV2_URID) uris.size();
        }

        // Undoes the plus one of map(): id 1 reads index 0. An id of 0, or one beyond the last
        // handed out, gives null.
        const char* unmap (LV2_URID urid)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            return urid >= 1 && urid <= uris.size() ? uris[urid - 1].c_str() : nullptr;
        }

        // The C callbacks get this object back as their handle, so it must stay at one address for
        // as long as a plug-in may map. The static in uriMap() provides that.
        LV2_URID_Map mapFeature { this, [] (LV2_URID_Map_Handle h, const char* uri) { return static_cast<UriMap*> (h)->map (uri); } };
        LV2_URID_Unmap unmapFeature { this, [] (LV2_URID_Unmap_Handle h, LV2_URID urid) { return static_cast<UriMap*> (h)->unmap (urid); } };

    private:
        std::mutex mutex;
        std::vector<std::string> uris; // never shrinks: returned strings stay valid while it holds them
    };

    UriMap& uriMap()
    {
        static UriMap instance;
        return instance;
    }

    /** The world with the built bundle loaded, and its plug-in (null when missing). */
    struct World
    {
        LilvWorld* world = lilv_world_new();
        const LilvPlugin* plugin = nullptr;
        const LilvPlugin* multiPlugin = nullptr;

        World()
        {
            plugin = load (KELVO_LV2_BUNDLE "/", pluginUri);
            multiPlugin = load (KELVO_MULTI_LV2_BUNDLE "/", multiUri);
        }

        // Both paths passed in end with a slash, which lilv needs to treat the URI as a bundle
        // directory. The nodes made here are freed here, but the returned plug-in belongs to the
        // world and must not be freed by callers.
        const LilvPlugin* load (const char* path, const char* uriText)
        {
            auto* bundle = lilv_new_file_uri (world, nullptr, path);
            lilv_world_load_bundle (world, bundle);
            lilv_node_free (bundle);
            auto* uri = lilv_new_uri (world, uriText);
            const auto* found = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), uri);
            lilv_node_free (uri);
            return found;
        }

        ~World() { lilv_world_free (world); }

        // Gives UINT32_MAX for a symbol the plug-in doesn't have. The chosen plug-in must not be
        // null, which the Plugin constructor checks before it asks for ports.
        std::uint32_t portIndex (const char* symbol, bool multi = false) const
        {
            const auto* p = multi ? multiPlugin : plugin;
            auto* node = lilv_new_string (world, symbol);
            const auto* port = lilv_plugin_get_port_by_symbol (p, node);
            lilv_node_free (node);
            return port != nullptr ? lilv_port_get_index (p, port) : UINT32_MAX;
        }
    };

    World& world()
    {
        static World instance;
        return instance;
    }
}

//==================================================================================================
LV2_URID urid (const char* uri) { return uriMap().map (uri); }
const LV2_URID_Map& uridMap() { return uriMap().mapFeature; }
LilvWorld* lilvWorld() { return world().world; }
const LilvPlugin* lilvPlugin (bool multi) { return multi ? world().multiPlugin : world().plugin; }

// Builds a small Turtle preset in memory and lets lilv parse it, so no file is written. The
// processor's bytes travel as one string in JUCE's own base64 form, under a key made of the
// plug-in's URI and ":StateString". Since the URI appears in both the key and appliesTo, `multi`
// must match the instance being restored. The caller frees the result with lilv_state_free.
LilvState* stateFrom (const void* processorState, std::size_t size, bool multi)
{
    const std::string uri = multi ? multiUri : pluginUri;
    const auto text = juce::MemoryBlock (processorState, size).toBase64Encoding();
    const auto ttl = std::string ("@prefix lv2: <http://lv2plug.in/ns/lv2core#> .\n"
                                  "@prefix pset: <http://lv2plug.in/ns/ext/presets#> .\n"
                                  "@prefix state: <http://lv2plug.in/ns/ext/state#> .\n"
                                  "<urn:kelvo:saved> a pset:Preset ;\n"
                                  "    lv2:appliesTo <") + uri + "> ;\n"
                   + "    state:state [ <" + uri + ":StateString> \"" + text.toStdString() + "\" ] .\n";
    return lilv_state_new_from_string (world().world, &uriMap().mapFeature, ttl.c_str());
}

//==================================================================================================
Plugin::Plugin (double sampleRate, int maximumBlockIn, std::size_t eventBytesIn, bool multi, int connectedChannels)
    : maximumBlock (maximumBlockIn), eventBytes (eventBytesIn),
      input (256 * 1024 / 8), output (eventBytesIn / 8),
      audioLeft ((size_t) maximumBlockIn), audioRight ((size_t) maximumBlockIn)
{
    auto& w = world();
    const auto* plugin = multi ? w.multiPlugin : w.plugin;
    // Leaving early keeps `instance` null, so loaded() is false and run() and restore() do
    // nothing. A failed instantiation below ends the same way.
    if (plugin == nullptr)
        return;

    auto& uris = uriMap();
    lv2_atom_forge_init (&forge, &uris.mapFeature);

    // The option points at this local rather than holding the number, so it must outlive the
    // instantiate call. The all-zero entry ends the option array, as the null pointer ends the
    // feature list.
    const std::int32_t blockLength = maximumBlock;
    const LV2_Options_Option options[] {
        { LV2_OPTIONS_INSTANCE, 0, uris.map (LV2_BUF_SIZE__maxBlockLength), sizeof (std::int32_t), uris.map (LV2_ATOM__Int), &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, uris.map (LV2_BUF_SIZE__minBlockLength), sizeof (std::int32_t), uris.map (LV2_ATOM__Int), &blockLength },
        { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr },
    };
    const LV2_Feature mapFeature { LV2_URID__map, &uris.mapFeature };
    const LV2_Feature unmapFeature { LV2_URID__unmap, &uris.unmapFeature };
    const LV2_Feature optionsFeature { LV2_OPTIONS__options, const_cast<LV2_Options_Option*> (options) };
    // Carries no data: its presence is the promise that blocks have an upper limit, which run()
    // keeps by refusing longer ones.
    const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
    const LV2_Feature* features[] { &mapFeature, &unmapFeature, &optionsFeature, &boundedFeature, nullptr };

    instance = lilv_plugin_instantiate (plugin, sampleRate, features);
    if (instance == nullptr)
        return;

    inputPort = w.portIndex ("in", multi);
    outputPort = w.portIndex ("out", multi);
    if (multi)
    {
        // All buffers get their full size before any address is handed out, since the plug-in
        // keeps the raw pointers and a later resize would leave them dangling. Port symbols count
        // from 1, so with two connected channels, buffers 0 and 1 go to audio_out_1 and
        // audio_out_2 and the remaining outputs get no connection.
        audio.assign ((size_t) connectedChannels, std::vector<float> ((size_t) maximumBlockIn));
        channels.resize ((size_t) connectedChannels);
        for (int c = 0; c < connectedChannels; ++c)
            lilv_instance_connect_port (instance, w.portIndex (("audio_out_" + std::to_string (c + 1)).c_str(), true), audio[(size_t) c].data());
    }
    else
    {
        lilv_instance_connect_port (instance, w.portIndex ("audio_out_1"), audioLeft.data());
        lilv_instance_connect_port (instance, w.portIndex ("audio_out_2"), audioRight.data());
    }
    // The event buffers and the control values are members, so these addresses hold for the
    // instance's life. Connections are made before activation and stay the same from block to
    // block.
    lilv_instance_connect_port (instance, inputPort, input.data());
    lilv_instance_connect_port (instance, outputPort, output.data());
    lilv_instance_connect_port (instance, w.portIndex ("latency", multi), &latency);
    lilv_instance_connect_port (instance, w.portIndex ("freeWheeling", multi), &freeWheeling);
    lilv_instance_connect_port (instance, w.portIndex ("enabled", multi), &enabled);
    lilv_instance_activate (instance);
}

Plugin::~Plugin()
{
    if (instance != nullptr)
    {
        // LV2 requires an activated instance to be deactivated before it is freed.
        lilv_instance_deactivate (instance);
        lilv_instance_free (instance);
    }
}

// Fills the input sequence in non-decreasing time order, as atom sequences require: gets, sets and
// the position at frame 0, then the notes. A get queued together with a set therefore comes before
// it. Each queue is emptied once written, so a request is sent in one block only. Each object must
// be popped before the next event, or that event would be counted as part of its contents.
void Plugin::writeEvents (const std::optional<Position>& position)
{
    auto& uris = uriMap();
    lv2_atom_forge_set_buffer (&forge, reinterpret_cast<std::uint8_t*> (input.data()), input.size() * 8);
    LV2_Atom_Forge_Frame sequence;
    lv2_atom_forge_sequence_head (&forge, &sequence, 0);

    for (const auto property : asks)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, uris.map (LV2_PATCH__Get));
        // Leaving the property out of the Get is how "all properties" is asked for.
        if (property != 0)
        {
            lv2_atom_forge_key (&forge, uris.map (LV2_PATCH__property));
            lv2_atom_forge_urid (&forge, property);
        }
        lv2_atom_forge_pop (&forge, &object);
    }
    asks.clear();

    for (const auto& [property, value] : sets)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, uris.map (LV2_PATCH__Set));
        lv2_atom_forge_key (&forge, uris.map (LV2_PATCH__property));
        lv2_atom_forge_urid (&forge, property);
        lv2_atom_forge_key (&forge, uris.map (LV2_PATCH__value));
        lv2_atom_forge_float (&forge, value);
        lv2_atom_forge_pop (&forge, &object);
    }
    sets.clear();

    if (position)
    {
        lv2_atom_forge_frame_time (&forge, 0);
        LV2_Atom_Forge_Frame object;
        lv2_atom_forge_object (&forge, &object, 0, uris.map (LV2_TIME__Position));
        auto key = [&] (const char* uri) { lv2_atom_forge_key (&forge, uris.map (uri)); };
        // Fields that are not set are left out rather than sent as zero, so the plug-in can tell
        // "not reported" from a real 0, such as the speed of a stopped transport.
        if (position->frame)          { key (LV2_TIME__frame);          lv2_atom_forge_long (&forge, *position->frame); }
        if (position->speed)          { key (LV2_TIME__speed);          lv2_atom_forge_float (&forge, *position->speed); }
        if (position->beat)           { key (LV2_TIME__beat);           lv2_atom_forge_double (&forge, *position->beat); }
        if (position->barBeat)        { key (LV2_TIME__barBeat);        lv2_atom_forge_float (&forge, *position->barBeat); }
        if (position->bar)            { key (LV2_TIME__bar);            lv2_atom_forge_long (&forge, *position->bar); }
        if (position->beatUnit)       { key (LV2_TIME__beatUnit);       lv2_atom_forge_int (&forge, *position->beatUnit); }
        if (position->beatsPerBar)    { key (LV2_TIME__beatsPerBar);    lv2_atom_forge_float (&forge, *position->beatsPerBar); }
        if (position->beatsPerMinute) { key (LV2_TIME__beatsPerMinute); lv2_atom_forge_float (&forge, *position->beatsPerMinute); }
        lv2_atom_forge_pop (&forge, &object);
    }

    // Notes last, in time order after the frame-0 events.
    for (const auto& [key, frame] : notes)
    {
        // Status 0x99 is note-on (0x90) with channel index 9, which is channel 10, followed by the
        // key and a velocity of 100. The notes are not sorted, so play() calls for one block must
        // come in rising frame order. The forge pads these three bytes to eight to keep the next
        // event aligned.
        const std::uint8_t bytes[] { 0x99, (std::uint8_t) key, 100 };
        lv2_atom_forge_frame_time (&forge, frame);
        lv2_atom_forge_atom (&forge, sizeof (bytes), uris.map ("http://lv2plug.in/ns/ext/midi#MidiEvent"));
        lv2_atom_forge_write (&forge, bytes, sizeof (bytes));
    }
    notes.clear();
    lv2_atom_forge_pop (&forge, &sequence);

    // The output sequence: its size says how much the plug-in may write.
    auto* out = reinterpret_cast<LV2_Atom*> (output.data());
    // Must be set again before each run, because the plug-in replaces this header with that of its
    // own sequence. The size leaves out the 8-byte atom header: 262144 event bytes give 262136.
    out->size = (std::uint32_t) (eventBytes - sizeof (LV2_Atom));
    out->type = uris.map (LV2_ATOM__Chunk);
}

void Plugin::run (int length, const std::optional<Position>& position)
{
    // A refused length returns before the events are written, so queued gets, sets and notes wait
    // for the next accepted block, while a position passed with this call is dropped.
    if (instance == nullptr || length <= 0 || length > maximumBlock)
        return;
    writeEvents (position);
    lilv_instance_run (instance, (std::uint32_t) length);
    readEvents();
    if (! audio.empty())
    {
        // The buffers are maximumBlock long, but just the first `length` samples belong to this
        // block; the rest is left from earlier ones.
        for (size_t c = 0; c < audio.size(); ++c)
            channels[c].insert (channels[c].end(), audio[c].begin(), audio[c].begin() + length);
        // The first two channels are also kept as left and right, so the multi-output plug-in can
        // be compared like the stereo one. This needs at least two connected channels.
        left.insert (left.end(), audio[0].begin(), audio[0].begin() + length);
        right.insert (right.end(), audio[1].begin(), audio[1].begin() + length);
        return;
    }
    left.insert (left.end(), audioLeft.begin(), audioLeft.begin() + length);
    right.insert (right.end(), audioRight.begin(), audioRight.begin() + length);
}

void Plugin::readEvents()
{
    auto& uris = uriMap();
    const auto set = uris.map (LV2_PATCH__Set), property = uris.map (LV2_PATCH__property), value = uris.map (LV2_PATCH__value);
    const auto urid = uris.map (LV2_ATOM__URID), floatType = uris.map (LV2_ATOM__Float);

    // Counts describe one block and start afresh here, while `properties` carries over from block
    // to block as the host's lasting copy.
    lastMessages = 0;
    lastCounts.clear();
    const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (output.data());
    // Recorded before the type check: an empty sequence gives 16 (header plus sequence body), and
    // an output left untouched gives the full capacity set in writeEvents().
    lastOutputBytes = sizeof (LV2_Atom) + sequence->atom.size;
    if (sequence->atom.type != uris.map (LV2_ATOM__Sequence))
        return;

    for (auto* event = lv2_atom_sequence_begin (&sequence->body);
         ! lv2_atom_sequence_is_end (&sequence->body, sequence->atom.size, event);
         event = lv2_atom_sequence_next (event))
    {
        if (event->body.type != uris.map (LV2_ATOM__Object))
            continue;
        const auto* object = reinterpret_cast<const LV2_Atom_Object*> (&event->body);
        if (object->body.otype != set)
            continue;
        // Both start as null because the lookup leaves a pointer alone when its key is absent, and
        // the check below depends on that. Sets without a URID property or with a value that isn't
        // a float are skipped and not counted.
        const LV2_Atom* key = nullptr;
        const LV2_Atom* body = nullptr;
        lv2_atom_object_get (object, property, &key, value, &body, 0);
        if (key == nullptr || key->type != urid || body == nullptr || body->type != floatType)
            continue;
        const auto name = reinterpret_cast<const LV2_Atom_URID*> (key)->body;
        // The last message wins: two sets of one property in a block leave the second value here,
        // with 2 in lastCounts and 2 added to lastMessages.
        properties[name] = reinterpret_cast<const LV2_Atom_Float*> (body)->body;
        ++lastCounts[name];
        ++lastMessages;
    }
}

void Plugin::restore (const LilvState* state)
{
    // With no port callback, lilv hands over the saved state properties but applies no control
    // port values. The host's `properties` copy isn't changed here; it follows when the plug-in
    // sends sets in a later block. The state stays the caller's to free.
    if (instance != nullptr && state != nullptr)
        lilv_state_restore (state, instance, nullptr, nullptr, 0, nullptr);
}

} // namespace kelvo::lv2host
