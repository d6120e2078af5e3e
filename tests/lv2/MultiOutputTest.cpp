#include "Lv2Host.h"
#include "RoutedState.h"

#include "core/Processor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// "Kelvo Lab Multi" through its built LV2 bundle in the lilv host: its 32 fixed output channels,
// and where a routed kick plays.

using namespace kelvo::lv2host;

namespace
{
using kelvo::testing::routedState;

/** Restores the routed state and plays the kick (key 36) and, unless `kickOnly`, track 1 (38). */
void play (Plugin& plugin, bool multi, bool kickOnly = false)
{
    const auto state = routedState();
    auto* saved = stateFrom (state.getData(), state.getSize(), multi);
    ASSERT_NE (saved, nullptr);
    plugin.restore (saved);
    lilv_state_free (saved);
    for (int b = 0; b < 94; ++b)
    {
        if (b % 20 == 0)
            plugin.play (36, 17);
        if (b % 20 == 10 && ! kickOnly)
            plugin.play (38, 200);
        plugin.run (512);
    }
}

float peak (const std::vector<float>& x)
{
    float m = 0.0f;
    for (const auto v : x)
        m = std::max (m, std::abs (v));
    return m;
}
} // namespace

TEST (MultiOutput, ThirtyTwoFixedOutputChannels)
{
    const auto* plugin = lilvPlugin (true);
    ASSERT_NE (plugin, nullptr) << "the multi-output bundle is not found";
    auto* audio = lilv_new_uri (lilvWorld(), LILV_URI_AUDIO_PORT);
    auto* output = lilv_new_uri (lilvWorld(), LILV_URI_OUTPUT_PORT);
    EXPECT_EQ (lilv_plugin_get_num_ports_of_class (plugin, audio, output, nullptr), 32u);
    EXPECT_EQ (lilv_plugin_get_num_ports_of_class (lilvPlugin(), audio, output, nullptr), 2u) << "\"Kelvo Lab\" keeps its two";
    lilv_node_free (audio);
    lilv_node_free (output);

    auto* name = lilv_plugin_get_name (plugin);
    EXPECT_STREQ (lilv_node_as_string (name), "Kelvo Lab Multi");
    lilv_node_free (name);
}

TEST (MultiOutput, ARoutedKickPlaysOnOut2AndTheOutputsAddUpToTheSingleOutput)
{
    Plugin multi (48000.0, 512, 256 * 1024, true);
    Plugin single (48000.0, 512);
    Plugin kick (48000.0, 512);
    ASSERT_TRUE (multi.loaded());
    ASSERT_TRUE (single.loaded());
    play (multi, true);
    play (single, false);
    play (kick, false, true);

    const auto& out = multi.channels;
    ASSERT_EQ (out.size(), 32u);
    EXPECT_GT (peak (single.left), 0.05f);
    EXPECT_LT (peak (single.left), 0.8f);
    EXPECT_GT (peak (out[2]), 0.05f) << "the kick is on Out 2";
    EXPECT_GT (peak (out[0]), 0.05f) << "the rest is on Main";
    for (size_t c = 4; c < 32; ++c)
        EXPECT_EQ (peak (out[c]), 0.0f) << "channel " << c;

    const std::vector<float>* reference[] { &single.left, &single.right };
    const std::vector<float>* kickAlone[] { &kick.left, &kick.right };
    for (size_t c = 0; c < 2; ++c)
    {
        ASSERT_EQ (out[c].size(), reference[c]->size());
        for (size_t i = 0; i < out[c].size(); ++i)
        {
            ASSERT_NEAR (out[c][i] + out[c + 2][i], (*reference[c])[i], 1e-6f) << c << " " << i;
            ASSERT_NEAR (out[c + 2][i], (*kickAlone[c])[i], 1e-6f) << c << " " << i;
        }
    }
}

TEST (MultiOutput, UnconnectedOutputsAreLeftAlone)
{
    // A host that connects only the main output: the plug-in runs, and the main output holds
    // what is not routed (a port that is not connected takes nothing from the main mix).
    Plugin multi (48000.0, 512, 256 * 1024, true, 2);
    Plugin full (48000.0, 512, 256 * 1024, true);
    ASSERT_TRUE (multi.loaded());
    play (multi, true);
    play (full, true);
    EXPECT_EQ (multi.left, full.left);
    EXPECT_EQ (multi.right, full.right);
}
