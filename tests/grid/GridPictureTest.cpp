/*
 * Builds sequences with generated steps and synthesised audio, puts the grid into several zoom and
 * scroll states, and writes a snapshot of the window for each. The pixel checks render the window
 * again through the same snapshot call, so they see the state at that moment. Since the grid sits
 * at the window's origin and the scale is 1, grid coordinates serve directly as pixel positions.
 */
#include "GridHarness.h"

#include "clips/AudioClip.h"

#include <cmath>

// Renders the grid in typical states to PNG files in the build tree, for looking at; checks a few
// colours at points the layout names.
using namespace kelvo;
using kelvo::testing::GridHarness;

namespace
{
// Makes two seconds of mono sound at 48 kHz with a decaying hit every 12000 samples, eight in all,
// then passes it through WAV encoding and ClipMedia::decode so that the region holds media made
// the way a clip's bytes are.
std::shared_ptr<const AudioRegion> drumLoop (int at, bool loop, bool reverse)
{
    juce::AudioBuffer<float> samples (1, 48000 * 2);
    for (int i = 0; i < samples.getNumSamples(); ++i)
    {
        const auto beat = (i % 12000) / 12000.0;
        samples.setSample (0, i, (float) (std::exp (-beat * 9.0) * std::sin (i * 0.05) * 0.9));
    }
    juce::MemoryBlock bytes;
    {
        juce::WavAudioFormat format;
        auto stream = std::make_unique<juce::MemoryOutputStream> (bytes, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (stream.get(), 48000.0, 1, 16, {}, 0));
        // The writer owns the stream from here on and deletes it. Leaving this scope destroys the
        // writer, which completes the WAV data in `bytes`; decoding before that could read an
        // unfinished block.
        stream.release();
        writer->writeFromAudioSampleBuffer (samples, 0, samples.getNumSamples());
    }
    juce::String error;
    auto region = std::make_shared<AudioRegion>();
    region->media = ClipMedia::decode ("Breakbeat take 3.wav", bytes, error);
    region->end = region->media->numSamples();
    region->at = at;
    region->loop = loop;
    region->reverse = reverse;
    return region;
}

void groove (Sequence& s)
{
    // The pattern is pure arithmetic, so each run draws the same picture. The divisor cycles
    // through 3, 4 and 5: track 0 gets every step, track 4 every fourth, while tracks 1 and 2 get
    // none. Velocities stay within 50 to 126.
    for (int t = 0; t < s.tracks; ++t)
        for (int p = 0; p < s.length(); ++p)
            if ((p * (t + 3) + t) % (t % 3 + 3) == 0)
            {
                auto& step = s.writeStep (t, p);
                step.on = true;
                step.vel = (std::uint8_t) (50 + (p * 13 + t * 7) % 77);
                step.repeat = (std::uint8_t) (p % 7 == 3 ? 3 : 1);
                step.chance = (std::uint8_t) (p % 5 == 2 ? 60 : 100);
            }
}

juce::File save (GridHarness& h, const juce::String& name)
{
    const auto folder = juce::File (KELVO_BINARY_DIR).getChildFile ("grid-pictures");
    folder.createDirectory();
    const auto file = folder.getChildFile (name + ".png");
    const auto image = h.window->createComponentSnapshot (h.window->getLocalBounds(), true, 1.0f);
    // A FileOutputStream opens an existing file at its end, so an old picture has to go first or
    // the new one would be appended to it.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}

juce::Colour at (GridHarness& h, juce::Point<int> p)
{
    return h.window->createComponentSnapshot (h.window->getLocalBounds(), true, 1.0f).getPixelAt (p.x, p.y);
}
}

TEST (GridPictures, ZoomsAudioTracksAndManyTracks)
{
    KELVO_NEEDS_DISPLAY();
    GridHarness h (7, 64);
    h.edit ([] (Sequence& s)
    {
        groove (s);
        s.cycle[3] = 6;
        s.regions[5] = drumLoop (8, false, false);
        s.regions[6] = std::make_shared<AudioRegion>();
        s.rangeStart = 16;
        s.rangeEnd = 32;
    });
    h.processor.parameters.getParameter ("mute3")->setValueNotifyingHost (1.0f);
    h.selectedTrack = 1;
    h.selectedStep = 6;
    // The selection was set on the harness only; sync hands it to the grid.
    h.sync();
    h.grid->playback (10.5f);

    for (auto zoom : { 32, 16, 128 })
    {
        h.grid->changeZoom (zoom, 0.0f);
        h.grid->scroll (0, 0);
        save (h, "grid-" + juce::String (zoom) + "-steps");
    }
    h.grid->changeZoom (32, 0.0f);

    // The selected track's row is tinted toward its colour; the playhead is ink.
    const auto rowPixel = at (h, { 300, StepGrid::rowTop + StepGrid::rowHeight + 38 });
    EXPECT_GT (rowPixel.getRed(), 0x15) << rowPixel.toDisplayString (false);
    const auto playheadX = juce::roundToInt (h.stepX (10.5));
    EXPECT_GT (at (h, { playheadX, 300 }).getBrightness(), 0.8f);

    // Wide patterns at the widest zoom, and more tracks than rows.
    h.edit ([] (Sequence& s) { s.setLength (1024); s.tracks = 24; groove (s); s.regions[12] = drumLoop (64, true, false); });
    h.click (h.centreOf ("Fit timeline"));
    h.grid->scroll (0, 8);
    h.grid->updateTarget ({ 400, StepGrid::rowTop + StepGrid::rowHeight * 3 - 8 }, StepGrid::DragSource::sound);
    save (h, "grid-1024-steps-24-tracks");
    h.grid->clearTarget();
    // Nine rows from track 8 cover tracks 8 to 16, whose controls are named from 1: mute9 to
    // mute17.
    EXPECT_EQ (h.grid->view().firstTrack, 8);
    EXPECT_NE (h.child ("mute17"), nullptr);
    EXPECT_EQ (h.child ("mute18"), nullptr);
}
