/*
 * Reads the bundle through lilv and checks it against the program tables compiled into this test.
 * The preset test first gathers each preset's name and bank label into a map keyed by URI, then
 * walks the program list and looks every entry up there. Equal sizes plus a hit for each program
 * rule out both missing and surplus presets.
 */
#include "Lv2Host.h"

#include "pattern/Programs.h"

#include <lv2/presets/presets.h>

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

// What a host reads from the built LV2 bundle's description: the factory presets with their
// banks, and the maintainer.

using namespace kelvo::lv2host;

namespace
{
    constexpr auto pluginUri = "https://dasko.audio/plugins/kelvo-lab";

    // Owns the node it creates and frees it at the end of the scope. The conversion only lends the
    // pointer to lilv calls.
    struct Node
    {
        LilvNode* node;
        explicit Node (const char* uri) : node (lilv_new_uri (lilvWorld(), uri)) {}
        ~Node() { lilv_node_free (node); }
        operator const LilvNode*() const { return node; }
    };

    /** The single object of `subject predicate ?`, as text ("" when there is none). */
    std::string objectOf (const LilvNode* subject, const LilvNode* predicate)
    {
        // The null object is the wildcard. The returned node belongs to the caller and owns its
        // string, so the text is copied before the node is freed; freeing null does nothing.
        auto* found = lilv_world_get (lilvWorld(), subject, predicate, nullptr);
        const std::string text = found != nullptr ? lilv_node_as_string (found) : "";
        lilv_node_free (found);
        return text;
    }
}

TEST (Lv2Description, EveryFactoryPresetHasItsBankAndEveryBankItsLabel)
{
    ASSERT_NE (lilvPlugin(), nullptr);
    const Node presetClass (LV2_PRESETS__Preset), bank (LV2_PRESETS__bank), label (LILV_NS_RDFS "label");

    // preset URI -> (name, bank label)
    std::map<std::string, std::pair<std::string, std::string>> seen;
    auto* presets = lilv_plugin_get_related (lilvPlugin(), presetClass);
    LILV_FOREACH (nodes, i, presets)
    {
        const auto* preset = lilv_nodes_get (presets, i);
        // Discovery reads little more than the manifest, so the preset's own data has to be loaded
        // before its label and bank are queried.
        lilv_world_load_resource (lilvWorld(), preset);
        const auto bankUri = objectOf (preset, bank);
        std::string bankLabel;
        if (! bankUri.empty())
        {
            const Node bankNode (bankUri.c_str());
            bankLabel = objectOf (bankNode, label);
        }
        seen[lilv_node_as_uri (preset)] = { objectOf (preset, label), bankLabel };
    }
    lilv_nodes_free (presets);

    const auto& names = kelvo::programNames();
    const auto& banks = kelvo::programBanks();
    ASSERT_EQ (seen.size(), (size_t) names.size());
    std::map<std::string, int> perBank;
    for (int p = 0; p < names.size(); ++p)
    {
        // Preset URIs count from 1, so program 0 is ":preset1".
        const auto found = seen.find (std::string (pluginUri) + ":preset" + std::to_string (p + 1));
        ASSERT_NE (found, seen.end()) << p;
        EXPECT_EQ (found->second.first, names[p].toStdString()) << p;
        EXPECT_EQ (found->second.second, banks[kelvo::programBank (p)].toStdString()) << p;
        ++perBank[found->second.second];
    }

    // Every bank is used, under its own label.
    EXPECT_EQ (perBank.size(), (size_t) banks.size());
    // The lookup inserts a zero for a label that is absent, so the size check has to come before
    // this loop.
    for (const auto& name : banks)
        EXPECT_GT (perBank[name.toStdString()], 0) << name;
}

TEST (Lv2Description, TheMaintainersAddressIsAMailAddress)
{
    std::ifstream file (KELVO_LV2_BUNDLE "/dsp.ttl");
    ASSERT_TRUE (file.good());
    const std::string text { std::istreambuf_iterator<char> (file), std::istreambuf_iterator<char>() };
    EXPECT_EQ (text.find ("foaf:mbox <>"), std::string::npos);

    // Not a relative IRI, which a host reads as a file in the bundle.
    ASSERT_NE (lilvPlugin(), nullptr);
    auto* mail = lilv_plugin_get_author_email (lilvPlugin());
    ASSERT_NE (mail, nullptr);
    // lilv_node_as_uri gives null for a node that is not a URI, so an address written as a plain
    // string fails here too.
    EXPECT_STREQ (lilv_node_as_uri (mail), "mailto:support@dasko.audio");
    lilv_node_free (mail);
    auto* name = lilv_plugin_get_author_name (lilvPlugin());
    ASSERT_NE (name, nullptr);
    EXPECT_STREQ (lilv_node_as_string (name), "Dasko Audio");
    lilv_node_free (name);
}
