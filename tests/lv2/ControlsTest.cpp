#include "Lv2Host.h"

#include "core/Lv2Controls.h"
#include "core/Processor.h"

#include <lv2/patch/patch.h>

#include <gtest/gtest.h>

#include <set>

// The host's copy of the built LV2 plug-in's parameters. Like Ardour, the host keeps the patch
// properties it learnt from the plug-in's patch:Set messages and nothing else, so each value the
// plug-in holds must reach it: after instantiation, after a state restore or a preset (program)
// load, and when the host asks with patch:Get. The reference is a processor of the same build
// in this process, put into the same state.

using namespace kelvo::lv2host;

namespace
{
    constexpr auto pluginUri = "https://dasko.audio/plugins/kelvo-lab";
    constexpr int block = 64;

    /** Enough blocks for the plug-in to tell the host every value (it spreads them). */
    void settle (Plugin& plugin)
    {
        for (int i = 0; i < 8; ++i)
            plugin.run (block);
    }

    LV2_URID property (const char* id) { return urid ((std::string (pluginUri) + ":" + id).c_str()); }

    /** Every parameter of `processor` as the host names it, with its plain value. */
    std::map<LV2_URID, float> valuesOf (juce::AudioProcessor& processor)
    {
        const kelvo::Lv2Controls names (processor, uridMap(), pluginUri);
        std::map<LV2_URID, float> values;
        const auto& parameters = processor.getParameters();
        for (int i = 0; i < parameters.size(); ++i)
        {
            const auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameters[i]);
            const auto value = parameters[i]->getValue();
            values[names.properties()[(size_t) i]] = ranged != nullptr ? ranged->convertFrom0to1 (value) : value;
        }
        return values;
    }

    /** The host holds exactly `expected`: every property, each at its value. */
    void expectHostHolds (const Plugin& plugin, const std::map<LV2_URID, float>& expected)
    {
        EXPECT_EQ (plugin.properties.size(), expected.size());
        int wrong = 0;
        for (const auto& [name, value] : expected)
        {
            const auto held = plugin.properties.find (name);
            if (held != plugin.properties.end() && held->second == value)
                continue;
            if (++wrong <= 5)
                ADD_FAILURE() << "property " << name << " is " << (held != plugin.properties.end() ? std::to_string (held->second) : "missing")
                              << " at the host, " << value << " in the plug-in";
        }
        EXPECT_EQ (wrong, 0);
    }

    /** The factory preset for program `index`, as the host finds it in the bundle. */
    LilvState* preset (int index)
    {
        auto* node = lilv_new_uri (lilvWorld(), (std::string (pluginUri) + ":preset" + std::to_string (index + 1)).c_str());
        auto* state = lilv_state_new_from_world (lilvWorld(), const_cast<LV2_URID_Map*> (&uridMap()), node);
        lilv_node_free (node);
        return state;
    }
}

TEST (Lv2Controls, AfterInstantiationTheHostHoldsEveryValue)
{
    Plugin plugin (48000.0, block);
    ASSERT_TRUE (plugin.loaded());
    settle (plugin);

    kelvo::Processor reference;
    expectHostHolds (plugin, valuesOf (reference));
    EXPECT_FLOAT_EQ (plugin.properties[property ("drive")], 22.0f);
    EXPECT_FLOAT_EQ (plugin.properties[property ("master")], -3.0f);
    EXPECT_FLOAT_EQ (plugin.properties[property ("bpm")], 124.0f);

    // Told once: later blocks send nothing while nothing changes.
    for (int i = 0; i < 20; ++i)
    {
        plugin.run (block);
        EXPECT_EQ (plugin.lastMessages, 0);
    }
}

TEST (Lv2Controls, ThePropertiesAreTheOnesTheDescriptionDeclares)
{
    auto* writable = lilv_new_uri (lilvWorld(), LV2_PATCH__writable);
    auto* subject = lilv_new_uri (lilvWorld(), pluginUri);
    auto* nodes = lilv_world_find_nodes (lilvWorld(), subject, writable, nullptr);
    std::set<LV2_URID> declared;
    LILV_FOREACH (nodes, i, nodes)
        declared.insert (urid (lilv_node_as_uri (lilv_nodes_get (nodes, i))));
    lilv_nodes_free (nodes);
    lilv_node_free (subject);
    lilv_node_free (writable);

    kelvo::Processor reference;
    std::set<LV2_URID> named;
    for (const auto& entry : valuesOf (reference))
        named.insert (entry.first);
    EXPECT_EQ (declared.size(), (size_t) reference.getParameters().size());
    EXPECT_EQ (declared, named);
}

TEST (Lv2Controls, ABufferTooSmallForAllGetsThemOverSeveralBlocks)
{
    // Room for fewer messages than a block may send; every value arrives once, in no block more
    // than fits.
    constexpr std::size_t bytes = 20 * 1024;
    Plugin plugin (48000.0, block, bytes);
    ASSERT_TRUE (plugin.loaded());

    int blocks = 0, messages = 0;
    std::map<LV2_URID, int> counts;
    for (int i = 0; i < 40; ++i)
    {
        plugin.run (block);
        EXPECT_LE (plugin.lastOutputBytes, bytes);
        if (plugin.lastMessages > 0)
            ++blocks;
        messages += plugin.lastMessages;
        for (const auto& [name, count] : plugin.lastCounts)
            counts[name] += count;
    }

    kelvo::Processor reference;
    const auto expected = valuesOf (reference);
    expectHostHolds (plugin, expected);
    EXPECT_EQ (messages, (int) expected.size());
    // The wrapper takes the atom's size for the whole buffer; its sequence header comes first.
    const auto perBlock = (bytes - sizeof (LV2_Atom) - sizeof (LV2_Atom_Sequence)) / kelvo::Lv2Controls::messageBytes;
    ASSERT_LT (perBlock, (size_t) kelvo::Lv2Controls::messagesPerBlock);
    EXPECT_EQ (blocks, (int) ((expected.size() + perBlock - 1) / perBlock));
    for (const auto& [name, count] : counts)
        EXPECT_EQ (count, 1);
}

TEST (Lv2Controls, AfterAStateRestoreTheHostHoldsTheRestoredValues)
{
    kelvo::Processor reference;
    reference.setCurrentProgram (3);
    for (const auto& [id, value] : { std::pair { "drive", 61.5f }, { "master", -7.3f }, { "bpm", 97.0f }, { "volume5", -12.5f } })
        if (auto* p = dynamic_cast<juce::RangedAudioParameter*> (reference.parameters.getParameter (id)))
            p->setValueNotifyingHost (p->convertTo0to1 (value));
    juce::MemoryBlock saved;
    reference.getStateInformation (saved);

    Plugin plugin (48000.0, block);
    ASSERT_TRUE (plugin.loaded());
    settle (plugin);

    // The wrapper reports the values a restore changes; the rest are told again too, here to a
    // host that dropped its copy to learn the restored state afresh.
    auto* state = stateFrom (saved.getData(), saved.getSize());
    ASSERT_NE (state, nullptr);
    plugin.properties.clear();
    plugin.restore (state);
    lilv_state_free (state);
    settle (plugin);

    expectHostHolds (plugin, valuesOf (reference));
    EXPECT_FLOAT_EQ (plugin.properties[property ("drive")], 61.5f);
    EXPECT_FLOAT_EQ (plugin.properties[property ("bpm")], 97.0f);
}

TEST (Lv2Controls, AfterAPresetLoadTheHostHoldsTheProgramsValues)
{
    Plugin plugin (48000.0, block);
    ASSERT_TRUE (plugin.loaded());
    settle (plugin);

    kelvo::Processor reference;
    for (const auto program : { 3, 12, 200, 420, 0 })
    {
        SCOPED_TRACE (program);
        reference.setCurrentProgram (program);
        auto* state = preset (program);
        ASSERT_NE (state, nullptr);
        plugin.properties.clear();
        plugin.restore (state);
        lilv_state_free (state);
        settle (plugin);
        expectHostHolds (plugin, valuesOf (reference));
        if (program == 3) // "Chrome Roller"
        {
            EXPECT_FLOAT_EQ (plugin.properties[property ("drive")], 22.0f);
            EXPECT_NEAR (plugin.properties[property ("master")], -2.1f, 1e-4f);
            EXPECT_FLOAT_EQ (plugin.properties[property ("bpm")], 116.0f);
        }
    }
}

TEST (Lv2Controls, APatchGetIsAnswered)
{
    Plugin plugin (48000.0, block);
    ASSERT_TRUE (plugin.loaded());
    settle (plugin);
    const auto all = plugin.properties;

    // Every property, once each, from the block that asked on.
    plugin.properties.clear();
    plugin.ask();
    int messages = 0;
    for (int i = 0; i < 8; ++i)
    {
        plugin.run (block);
        messages += plugin.lastMessages;
    }
    EXPECT_EQ (plugin.properties, all);
    EXPECT_EQ (messages, (int) all.size());

    // One named property.
    plugin.ask (property ("master"));
    plugin.run (block);
    EXPECT_EQ (plugin.lastMessages, 1);
    EXPECT_EQ (plugin.lastCounts[property ("master")], 1);

    // What the host set, as the plug-in holds it.
    plugin.set (property ("drive"), 40.0f);
    plugin.run (block);
    plugin.properties.erase (property ("drive"));
    plugin.ask (property ("drive"));
    plugin.run (block);
    EXPECT_FLOAT_EQ (plugin.properties[property ("drive")], 40.0f);
}

TEST (Lv2Controls, WhatTheHostSetsIsNotSentBack)
{
    Plugin plugin (48000.0, block);
    ASSERT_TRUE (plugin.loaded());
    settle (plugin);

    plugin.set (property ("drive"), 33.3f);
    int sent = 0;
    for (int i = 0; i < 40; ++i)
    {
        plugin.run (block);
        sent += plugin.lastCounts[property ("drive")];
    }
    EXPECT_EQ (sent, 0);
}
