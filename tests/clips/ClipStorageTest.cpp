/*
 * Checks how the audio regions of a sequence survive being saved to a juce::ValueTree and loaded
 * again. Regions are built around generated clips, saveAudio writes them as ClipMedia and
 * AudioLane children, and loadAudio turns such a tree back into a Regions array. The tests cover a
 * round trip through XML, trees with one structural fault, which must be refused without filling
 * the array, and odd field values, which must load after being pulled into range.
 */
#include "ClipFiles.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// The two fades differ and the gain is not 1, so a field that is swapped or dropped on its way
// through the tree shows up in the comparison.
std::shared_ptr<const AudioRegion> place (std::shared_ptr<const ClipMedia> clip, int first, int end, int at)
{
    auto region = std::make_shared<AudioRegion>();
    region->media = std::move (clip);
    region->first = first;
    region->end = end;
    region->at = at;
    region->fadeIn = 3;
    region->fadeOut = 4;
    region->gain = 0.75f;
    region->reverse = true;
    region->loop = true;
    return region;
}

// Collects copies because a ValueTree has only one parent: appending the original child would take
// it out of the tree under test.
juce::ValueTree children (const juce::ValueTree& tree, const char* type)
{
    juce::ValueTree found ("Found");
    for (const auto& child : tree)
        if (child.hasType (type))
            found.appendChild (child.createCopy(), nullptr);
    return found;
}

/** A tree with one clip (id 0) used by track 1, made the way pack makes it. */
juce::ValueTree storedTree (const std::shared_ptr<const ClipMedia>& clip)
{
    Regions regions {};
    regions[1] = place (clip, 2, 50, 8);
    juce::ValueTree tree ("Sequence");
    saveAudio (tree, regions, 4);
    return tree;
}
} // namespace

TEST (ClipStorage, SharedMediaIsStoredOnceAndReadBack)
{
    const auto clip = media (ramp (2, 300), 48000.0, "loop.wav");
    const auto other = media (ramp (1, 100), 22050.0, "hit.wav");

    Regions regions {};
    regions[0] = std::make_shared<AudioRegion>(); // empty audio: no media
    regions[2] = place (clip, 10, 200, 16);
    regions[3] = place (other, 0, 100, 0);
    regions[5] = place (clip, 0, 300, 32);
    regions[6] = place (other, 0, 50, 0); // at or beyond the track count: not stored

    juce::ValueTree tree ("Sequence");
    saveAudio (tree, regions, 6);

    ASSERT_EQ (tree.getNumChildren(), 6);
    // A clip is written just before the first lane that uses it. Track 0 has no media, tracks 2
    // and 3 bring in one clip each, and track 5 reuses the clip of track 2, so only its lane
    // follows.
    const char* order[] = { "AudioLane", "ClipMedia", "AudioLane", "ClipMedia", "AudioLane", "AudioLane" };
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE (tree.getChild (i).hasType (order[i])) << i << " " << tree.getChild (i).getType().toString();

    const auto media = children (tree, "ClipMedia");
    const auto lanes = children (tree, "AudioLane");
    ASSERT_EQ (media.getNumChildren(), 2);
    // Ids count up from 0 in the order the clips are first used, whatever the track number:
    // loop.wav on track 2 gets 0, hit.wav on track 3 gets 1.
    EXPECT_EQ ((int) media.getChild (0)["id"], 0);
    EXPECT_EQ (media.getChild (0)["name"].toString(), "loop.wav");
    EXPECT_EQ ((int) media.getChild (1)["id"], 1);
    ASSERT_EQ (lanes.getNumChildren(), 4);
    EXPECT_FALSE (lanes.getChild (0).hasProperty ("media"));
    EXPECT_EQ ((int) lanes.getChild (1)["media"], 0);
    EXPECT_EQ ((int) lanes.getChild (2)["media"], 1);
    EXPECT_EQ ((int) lanes.getChild (3)["media"], 0) << "tracks sharing a clip share its id";

    // Through XML, as the plug-in state stores it.
    const auto restored = juce::ValueTree::fromXml (*tree.createXml());
    Regions loaded {};
    ASSERT_TRUE (loadAudio (restored, loaded, 6));

    // A null entry means the track has no audio, while a region with null media is empty audio.
    // The two must stay apart after loading.
    EXPECT_NE (loaded[0], nullptr);
    EXPECT_EQ (loaded[0]->media, nullptr);
    EXPECT_EQ (loaded[1], nullptr);
    EXPECT_EQ (loaded[4], nullptr);
    EXPECT_EQ (loaded[6], nullptr);
    ASSERT_NE (loaded[2], nullptr);
    ASSERT_NE (loaded[5], nullptr);
    EXPECT_EQ (loaded[2]->media, loaded[5]->media) << "shared once more after loading";
    EXPECT_NE (loaded[2]->media, loaded[3]->media);

    const auto& r = *loaded[2];
    EXPECT_EQ (r.media->name, "loop.wav");
    EXPECT_EQ (r.media->bytes, clip->bytes);
    EXPECT_EQ (r.media->numSamples(), 300);
    EXPECT_EQ (r.media->sampleRate, 48000.0);
    EXPECT_EQ (r.first, 10);
    EXPECT_EQ (r.end, 200);
    EXPECT_EQ (r.at, 16);
    EXPECT_EQ (r.fadeIn, 3);
    EXPECT_EQ (r.fadeOut, 4);
    EXPECT_EQ (r.gain, 0.75f);
    EXPECT_TRUE (r.reverse);
    EXPECT_TRUE (r.loop);
}

TEST (ClipStorage, StructuralFaultsRejectTheAudio)
{
    const auto clip = media (ramp (1, 64));
    ASSERT_NE (clip, nullptr);
    const auto base = storedTree (clip);

    using Edit = std::function<void (juce::ValueTree&)>;
    // The returned ValueTree is a handle to the same child, not a copy, so setting a property on
    // it changes the tree passed in.
    const auto mediaChild = [] (juce::ValueTree& tree) { return tree.getChildWithName ("ClipMedia"); };
    const auto laneChild = [] (juce::ValueTree& tree) { return tree.getChildWithName ("AudioLane"); };

    struct Case
    {
        const char* what;
        Edit edit;
    };
    // With four tracks, ids and lanes run from 0 to 3, so 4 and -1 lie just outside. The added A
    // breaks Base64's groups of four characters, the hello text is valid Base64 that does not
    // decode to audio, and media id 3 is in range but belongs to no ClipMedia.
    const Case cases[] = {
        { "media id equal to the track count", [&] (auto& t) { mediaChild (t).setProperty ("id", 4, nullptr); } },
        { "negative media id", [&] (auto& t) { mediaChild (t).setProperty ("id", -1, nullptr); } },
        { "missing media id", [&] (auto& t) { mediaChild (t).removeProperty ("id", nullptr); } },
        { "duplicate media id", [&] (auto& t) { t.appendChild (mediaChild (t).createCopy(), nullptr); } },
        { "bytes not Base64", [&] (auto& t) { mediaChild (t).setProperty ("bytes", "not base64!", nullptr); } },
        { "bytes with a stray character", [&] (auto& t) { mediaChild (t).setProperty ("bytes", mediaChild (t)["bytes"].toString() + "A", nullptr); } },
        { "bytes not audio", [&] (auto& t) { mediaChild (t).setProperty ("bytes", juce::Base64::toBase64 ("hello, not a file"), nullptr); } },
        { "no bytes", [&] (auto& t) { mediaChild (t).removeProperty ("bytes", nullptr); } },
        { "lane equal to the track count", [&] (auto& t) { laneChild (t).setProperty ("lane", 4, nullptr); } },
        { "missing lane", [&] (auto& t) { laneChild (t).removeProperty ("lane", nullptr); } },
        { "two regions on one lane", [&] (auto& t) { t.appendChild (laneChild (t).createCopy(), nullptr); } },
        { "media id never loaded", [&] (auto& t) { laneChild (t).setProperty ("media", 3, nullptr); } },
    };

    // No case names lane 3, so this pointer must still be there after a refused load. Slot 1 is
    // the one the tree would fill. With two regions on that lane the first is good by itself, so
    // loadAudio has to hold results back until the whole tree has passed.
    const auto sentinel = std::make_shared<const AudioRegion>();
    for (const auto& c : cases)
    {
        // The copy must be deep: plain assignment would share the data, and the edits would pile
        // up in base from case to case.
        auto tree = base.createCopy();
        c.edit (tree);
        Regions regions {};
        regions[3] = sentinel;
        EXPECT_FALSE (loadAudio (tree, regions, 4)) << c.what;
        EXPECT_EQ (regions[3], sentinel) << c.what;
        EXPECT_EQ (regions[1], nullptr) << c.what << ": nothing is filled in on failure";
    }

    Regions regions {};
    EXPECT_TRUE (loadAudio (base, regions, 4)) << "the unedited tree loads";
    EXPECT_FALSE (loadAudio (base, regions, 4)) << "a lane that already has a region";
}

TEST (ClipStorage, RegionFieldsAreClamped)
{
    const auto clip = media (ramp (1, 64));
    ASSERT_NE (clip, nullptr);

    struct Case
    {
        const char* what;
        // juce::var lets a case hold a number or text, because properties read from XML arrive as
        // text.
        std::vector<std::pair<const char*, juce::var>> properties;
        int first, end, at, fadeIn;
        float gain;
    };
    // The clip has 64 samples, so first is held to 0..63 and end to first + 1..64, which keeps at
    // least one sample: first 10 with end 0 becomes 10..11. A fade is cut to the region's length,
    // so 99 over 4..10 becomes 6. Gain stops at 64, at stays within 0..1023, and text that is no
    // number reads as 0.
    const Case cases[] = {
        { "end 0 after first 10", { { "first", 10 }, { "end", 0 } }, 10, 11, 0, 0, 1.0f },
        { "only the media: the whole clip", {}, 0, 64, 0, 0, 1.0f },
        { "beyond the clip", { { "first", 100 }, { "end", 200 }, { "at", 5000 } }, 63, 64, 1023, 0, 1.0f },
        { "fade longer than the region", { { "first", 4 }, { "end", 10 }, { "fadeIn", 99 } }, 4, 10, 0, 6, 1.0f },
        { "gain as text from XML", { { "gain", "2.5" } }, 0, 64, 0, 0, 2.5f },
        { "huge gain", { { "gain", 1e300 } }, 0, 64, 0, 0, 64.0f },
        { "gain not a number", { { "gain", "abc" } }, 0, 64, 0, 0, 0.0f },
        { "huge numbers saturate", { { "first", "99999999999999" }, { "at", -1e200 } }, 63, 64, 0, 0, 1.0f },
    };

    for (const auto& c : cases)
    {
        // The tree is built by hand because an AudioRegion passed to saveAudio could not carry
        // text or numbers too large for its fields.
        juce::ValueTree tree ("Sequence");
        juce::ValueTree mediaTree ("ClipMedia");
        mediaTree.setProperty ("id", 0, nullptr);
        mediaTree.setProperty ("name", "c.wav", nullptr);
        mediaTree.setProperty ("bytes", juce::Base64::toBase64 (clip->bytes.getData(), clip->bytes.getSize()), nullptr);
        tree.appendChild (mediaTree, nullptr);

        juce::ValueTree lane ("AudioLane");
        lane.setProperty ("lane", 0, nullptr);
        lane.setProperty ("media", 0, nullptr);
        for (const auto& [name, value] : c.properties)
            lane.setProperty (name, value, nullptr);
        tree.appendChild (lane, nullptr);

        Regions regions {};
        ASSERT_TRUE (loadAudio (tree, regions, 1)) << c.what;
        ASSERT_NE (regions[0], nullptr);
        EXPECT_EQ (regions[0]->first, c.first) << c.what;
        EXPECT_EQ (regions[0]->end, c.end) << c.what;
        EXPECT_EQ (regions[0]->at, c.at) << c.what;
        EXPECT_EQ (regions[0]->fadeIn, c.fadeIn) << c.what;
        EXPECT_EQ (regions[0]->gain, c.gain) << c.what;
    }

    // Without media, a region keeps no sample range.
    juce::ValueTree tree ("Sequence");
    juce::ValueTree lane ("AudioLane");
    lane.setProperty ("lane", 0, nullptr);
    lane.setProperty ("first", 10, nullptr);
    lane.setProperty ("end", 20, nullptr);
    tree.appendChild (lane, nullptr);
    Regions regions {};
    ASSERT_TRUE (loadAudio (tree, regions, 1));
    // Both fields index samples of the clip, so without one the stored 10 and 20 must not come
    // back.
    EXPECT_EQ (regions[0]->first, 0);
    EXPECT_EQ (regions[0]->end, 0);
}
