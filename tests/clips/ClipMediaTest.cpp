/*
 * Checks the decoding, opening, scanning and splicing of audio clips against files that are mostly
 * encoded in memory and, for some tests, damaged on purpose. A call either returns media and
 * leaves the error empty, or returns null with a message for the user, and the tests compare those
 * messages word for word. Accepted media is held to the same rules wherever it comes from a sound
 * or a damaged file: one or two channels, at least two samples, a bounded rate, finite values and
 * matching peaks. Random input uses fixed seeds, so a failure can be repeated.
 */
#include "ClipFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>

using namespace kelvo;
using namespace kelvo::testing;

namespace
{
// The exact text shown to the user; changing the wording in the decoder means changing it here
// too.
const juce::String unsupported = "Choose a supported mono or stereo file (WAV, AIFF, FLAC or Ogg).";

// Returns the message for these bytes, empty on success, and checks on the way that null media and
// a message come together. The bytes are taken by value so that a large block can be moved in.
juce::String decodeError (juce::MemoryBlock bytes)
{
    juce::String error;
    const auto media = ClipMedia::decode ("x", std::move (bytes), error);
    EXPECT_EQ (media == nullptr, error.isNotEmpty());
    return error;
}

/** Sets the 32-bit little-endian size that follows the first occurrence of `chunk`. */
void patchChunkSize (juce::MemoryBlock& data, const char* chunk, juce::uint32 size)
{
    auto* bytes = static_cast<char*> (data.getData());
    // A match needs 8 bytes, 4 for the chunk's name and 4 for its size, so the loop stops while
    // both still fit in the block.
    for (size_t i = 0; i + 8 <= data.getSize(); ++i)
        if (std::memcmp (bytes + i, chunk, 4) == 0)
        {
            // Lowest byte first: 160,000,000 is 0x09896800 and is written as 00 68 89 09.
            for (int k = 0; k < 4; ++k)
                bytes[i + 4 + (size_t) k] = (char) ((size >> (8 * k)) & 0xff);
            return;
        }
    // Without this, a test could go on with an unpatched file and fail for a misleading reason.
    ADD_FAILURE() << "no " << chunk << " chunk";
}

// The rules that accepted media must meet, even when its file was damaged. An ASSERT here leaves
// only this helper, not the test that called it.
void expectWellFormed (const ClipMedia& media)
{
    EXPECT_GE (media.numSamples(), 2);
    EXPECT_TRUE (media.numChannels() == 1 || media.numChannels() == 2);
    EXPECT_GE (media.sampleRate, 1000.0);
    EXPECT_LE (media.sampleRate, 768000.0);
    // Has to stop the helper on failure, because the loop below indexes peaks by channel.
    ASSERT_EQ ((int) media.peaks.size(), media.numChannels());
    for (int c = 0; c < media.numChannels(); ++c)
    {
        // One entry per 256 samples, rounded up so that a partial last block counts: 1000 samples
        // give (1000 + 255) / 256 = 4.
        EXPECT_EQ ((int) media.peaks[(size_t) c].size(), (media.numSamples() + 255) / 256);
        for (int i = 0; i < media.numSamples(); ++i)
            ASSERT_TRUE (std::isfinite (media.samples.getSample (c, i)));
    }
}
} // namespace

TEST (ClipMedia, DecodesEveryBasicFormat)
{
    juce::WavAudioFormat wavFormat;
    juce::AiffAudioFormat aiffFormat;
    juce::FlacAudioFormat flacFormat;
    juce::OggVorbisAudioFormat oggFormat;

    struct Case
    {
        juce::AudioFormat* format;
        int channels, length, bits;
        double rate;
        float tolerance; // lossy Ogg is only checked for its shape
    };
    // The tolerances follow the bit depth: a 16-bit step is about 0.00003 and a 24-bit step about
    // 0.0000001, while 32-bit float must match exactly. The 1000 Hz and 768000 Hz rows sit on the
    // limits of the accepted rates, and the two-sample row on the shortest accepted length.
    const Case cases[] = {
        { &wavFormat, 1, 1000, 16, 44100.0, 1e-4f },
        { &wavFormat, 2, 700, 24, 1000.0, 1e-6f },
        { &wavFormat, 2, 2, 32, 768000.0, 0.0f },
        { &aiffFormat, 2, 1000, 16, 48000.0, 1e-4f },
        { &flacFormat, 1, 5000, 16, 32000.0, 1e-4f },
        { &flacFormat, 2, 3000, 24, 96000.0, 1e-6f },
        { &oggFormat, 2, 44100, 16, 44100.0, -1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.format->getFormatName() + " " + juce::String (c.channels) + " ch");
        const auto buffer = ramp (c.channels, c.length);
        // Only Ogg gets a quality index other than 0; the other formats here are set by their bit
        // depth.
        auto bytes = encode (*c.format, buffer, c.rate, c.bits, c.format == &oggFormat ? 5 : 0);
        ASSERT_GT (bytes.getSize(), 0u);
        const auto size = bytes.getSize();

        juce::String error;
        const auto media = ClipMedia::decode ("take.ext", bytes, error);
        ASSERT_NE (media, nullptr) << error;
        expectWellFormed (*media);
        EXPECT_EQ (media->name, "take.ext");
        EXPECT_EQ (media->bytes.getSize(), size) << "the encoded file is kept as given";
        EXPECT_EQ (media->bytes, bytes);
        EXPECT_EQ (media->numChannels(), c.channels);
        EXPECT_EQ (media->numSamples(), c.length);
        EXPECT_EQ (media->sampleRate, c.rate);

        // The negative tolerance marks the lossy format, whose samples needn't match the input
        // closely.
        if (c.tolerance < 0.0f)
            continue;
        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < c.length; i += 37)
                ASSERT_NEAR (media->samples.getSample (ch, i), buffer.getSample (ch, i), c.tolerance);
    }
}

TEST (ClipMedia, RefusesUnsupportedFilesWithTheirMessages)
{
    // The fixed seed yields the same noise on each run, so whether some format takes it for a
    // header can't change between runs.
    juce::Random random (7);
    juce::MemoryBlock noise (4000);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    // A stereo 16-bit header claiming 40,000,000 frames (320,000,000 bytes decoded).
    auto huge = wav (ramp (2, 16));
    // A stereo 16-bit frame takes 4 bytes. The file still holds only 16 frames, so the refusal has
    // to come from the claimed length, before that much memory is filled.
    patchChunkSize (huge, "data", 40000000u * 4u);

    struct Case
    {
        const char* what;
        juce::MemoryBlock bytes;
        juce::String message;
    };
    // The rates 999 and 768001 lie just outside the accepted range. The last two rows have no
    // message and must decode: they show that the lower limits themselves are allowed.
    const Case cases[] = {
        { "no bytes", {}, unsupported },
        { "random bytes", noise, unsupported },
        { "one sample", wav (ramp (1, 1)), unsupported },
        { "three channels", wav (ramp (3, 100)), unsupported },
        { "rate below 1000 Hz", wav (ramp (1, 100), 999.0), unsupported },
        { "rate above 768000 Hz", wav (ramp (1, 100), 768001.0), unsupported },
        { "40,000,000 stereo frames", huge, "Decoded clip exceeds 256 MiB." },
        { "the lowest rate", wav (ramp (1, 100), 1000.0), {} },
        { "two samples", wav (ramp (1, 2)), {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (decodeError (c.bytes), c.message) << c.what;
}

TEST (ClipMedia, RefusesMoreThan256MiBOfBytes)
{
    // One byte over the limit. The block is all zeros, which is no audio file either, so getting
    // the size message rather than the unsupported one shows that the size is judged first.
    juce::MemoryBlock tooLarge ((size_t) ClipMedia::maxBytes + 1, true);
    // Moved, since a copy would need another 256 MiB.
    EXPECT_EQ (decodeError (std::move (tooLarge)), "Audio file exceeds 256 MiB.");
}

TEST (ClipMedia, ReplacesNonFiniteSamplesByZero)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    const auto inf = std::numeric_limits<float>::infinity();
    const float values[] = { 0.5f, nan, inf, -inf, -0.25f };

    auto bytes = wav (makeBuffer (1, 5, [&] (int, int i) { return values[i]; }), 44100.0, 32);

    // Make sure the file really holds the non-finite values, whatever the writer does with them.
    auto* samples = reinterpret_cast<float*> (static_cast<char*> (bytes.getData()) + bytes.getSize() - sizeof (values));
    // The five mono floats are the last 5 * 4 = 20 bytes of the file, which is where samples
    // points.
    std::memcpy (samples, values, sizeof (values));

    juce::String error;
    const auto media = ClipMedia::decode ("nan.wav", bytes, error);
    ASSERT_NE (media, nullptr) << error;
    const float expected[] = { 0.5f, 0.0f, 0.0f, 0.0f, -0.25f };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (media->samples.getSample (0, i), expected[i]) << i;
    // The extremes must come from the cleaned samples; an infinity left in the peaks would show up
    // here.
    EXPECT_EQ (media->extrema (0, 0, 5), std::make_pair (-0.25f, 0.5f));
}

TEST (ClipMedia, DamagedFilesGiveAMessageOrACleanClip)
{
    juce::WavAudioFormat wavFormat;
    juce::AiffAudioFormat aiffFormat;
    juce::FlacAudioFormat flacFormat;
    juce::OggVorbisAudioFormat oggFormat;
    juce::AudioFormat* formats[] = { &wavFormat, &aiffFormat, &flacFormat, &oggFormat };

    // The messages a damaged file may give. Which one comes up depends on the format and on the
    // place of the cut, so the test accepts any of them.
    const juce::StringArray messages { unsupported, "Decoded clip exceeds 256 MiB.", "Could not decode the audio." };
    // Shared by all the cases, so each noisy one gets different bytes, but the sequence is the
    // same on every run as long as the loops keep their order.
    juce::Random random (11);

    for (auto* format : formats)
    {
        const auto good = encode (*format, ramp (2, 6000), 44100.0, 16, format == &oggFormat ? 3 : 0);
        // Keeps the fixed cuts of up to 100 bytes shorter than the file, so that the copies below
        // stay inside its data.
        ASSERT_GT (good.getSize(), 200u);

        // The cuts run from a few bytes of the header, through its end and the first audio data,
        // to a file that lacks just its last byte. Noise behind the cut gives a decoder something
        // to misread where it would otherwise meet the end of the file.
        for (const size_t keep : { (size_t) 4, (size_t) 12, (size_t) 44, (size_t) 60, (size_t) 100, good.getSize() / 2, good.getSize() - 1 })
            for (const bool noiseBehind : { false, true })
            {
                SCOPED_TRACE (format->getFormatName() + " cut at " + juce::String ((int) keep) + (noiseBehind ? " + noise" : ""));
                juce::MemoryBlock damaged (good.getData(), keep);
                if (noiseBehind)
                {
                    juce::MemoryBlock noise (3000);
                    random.fillBitsRandomly (noise.getData(), noise.getSize());
                    damaged.append (noise.getData(), noise.getSize());
                }

                juce::String error;
                const auto media = ClipMedia::decode ("damaged", damaged, error);
                // Both outcomes are fine; what matters is that a refusal carries a known message
                // and that an accepted clip keeps the usual rules.
                if (media == nullptr)
                    EXPECT_TRUE (messages.contains (error)) << error;
                else
                    expectWellFormed (*media);
            }
    }
}

TEST (ClipMedia, TruncatedWavKeepsTheFramesItHolds)
{
    const auto good = wav (ramp (2, 10000));
    // 10000 stereo 16-bit frames take 40000 bytes, so half the file holds a little under 5000
    // frames once the header is taken off, while the header still claims 10000.
    const juce::MemoryBlock truncated (good.getData(), good.getSize() / 2);

    juce::String error;
    const auto media = ClipMedia::decode ("cut.wav", truncated, error);
    ASSERT_NE (media, nullptr) << error;
    // At most the header's worth of frames more than the file holds (those read as silence).
    EXPECT_LE (media->numSamples(), 5000 + 64);
    EXPECT_GE (media->numSamples(), 4900);
    // Frame 4800 lies inside the part that was kept. The right channel of the ramp is negative, so
    // the value is -0.24.
    EXPECT_NEAR (media->samples.getSample (1, 4800), -4800.0f / 10000.0f * 0.5f, 1e-4f);
}

TEST (ClipMedia, OpenChecksTheFileFirst)
{
    const auto folder = juce::File::createTempFile ("clips");
    // createTempFile only picks an unused path; the folder has to be made before files can go into
    // it.
    ASSERT_TRUE (folder.createDirectory());

    const auto empty = folder.getChildFile ("empty.wav");
    ASSERT_TRUE (empty.create());

    const auto large = folder.getChildFile ("large.wav");
    ASSERT_TRUE (large.create());
    // Sets the length directly, so the test needn't hold or write more than 256 MiB of data.
    std::filesystem::resize_file (large.getFullPathName().toStdString(), (std::uintmax_t) ClipMedia::maxBytes + 1);

    const auto good = folder.getChildFile ("kick.wav");
    ASSERT_TRUE (good.replaceWithData (wav (ramp (1, 300)).getData(), wav (ramp (1, 300)).getSize()));

    const auto directory = folder.getChildFile ("folder.wav");
    ASSERT_TRUE (directory.createDirectory());

    struct Case
    {
        juce::File file;
        juce::String message;
    };
    // A missing, an empty and an oversized file share one message, while a directory gets the one
    // about reading.
    const Case cases[] = {
        { empty, "Choose an audio file up to 256 MiB." },
        { large, "Choose an audio file up to 256 MiB." },
        { folder.getChildFile ("missing.wav"), "Choose an audio file up to 256 MiB." },
        { directory, "Could not read the audio file." },
        { good, {} },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        const auto media = ClipMedia::open (c.file, error);
        EXPECT_EQ (error, c.message) << c.file.getFileName();
        EXPECT_EQ (media == nullptr, c.message.isNotEmpty());
        if (media != nullptr)
        {
            // The clip is named after the file alone, without its folder.
            EXPECT_EQ (media->name, "kick.wav");
        }
    }

    folder.deleteRecursively();
}

// Compares extrema() with a sample-by-sample search. The peaks hold one entry per 256 samples, so
// 2000 samples make 8 blocks, the last with 208 samples. The range 10 to 1900 covers blocks 1 to 6
// whole and cuts into blocks 0 and 7, which exercises both kinds of edge.
TEST (ClipMedia, ExtremaMatchAPlainScan)
{
    juce::Random random (3);
    const auto clip = media (makeBuffer (2, 2000, [&] (int, int) { return random.nextFloat() * 2.0f - 1.0f; }));
    ASSERT_NE (clip, nullptr);

    // Expects a range that is already clamped and not empty, with to exclusive; an empty one would
    // return the start values.
    const auto scan = [&] (int channel, int from, int to)
    {
        auto low = 1e30f, high = -1e30f;
        for (int i = from; i < to; ++i)
        {
            low = std::min (low, clip->samples.getSample (channel, i));
            high = std::max (high, clip->samples.getSample (channel, i));
        }
        return std::make_pair (low, high);
    };

    struct Case
    {
        int channel, from, to;
        int channelScanned, fromScanned, toScanned;
    };
    // The first three numbers go to extrema(), the last three to the plain scan, which doesn't
    // clamp: they spell out the channel and range that extrema() should settle on.
    const Case cases[] = {
        { 0, 0, 2000, 0, 0, 2000 },      // whole clip, partial last block
        { 1, 10, 1900, 1, 10, 1900 },    // ragged both ends
        { 0, 256, 512, 0, 256, 512 },    // exactly one block
        { 1, 300, 301, 1, 300, 301 },    // one sample
        { 0, 700, 700, 0, 700, 701 },    // empty range reads the sample at from
        { 0, 900, 100, 0, 900, 901 },    // reversed range likewise
        { 5, 0, 3000, 1, 0, 2000 },      // channel and end clamped
        { -2, -50, 40, 0, 0, 40 },       // channel and start clamped
        { 0, 5000, 6000, 0, 1999, 2000 } // start beyond the clip: its last sample
    };

    // Exact equality is right here, as both sides pick one of the same stored samples and
    // calculate nothing new.
    for (const auto& c : cases)
        EXPECT_EQ (clip->extrema (c.channel, c.from, c.to), scan (c.channelScanned, c.fromScanned, c.toScanned))
            << c.channel << " " << c.from << ".." << c.to;
}

TEST (ClipMedia, SpliceCutsAndInsertsResampled)
{
    // The base rises from 0 on the left and mirrors it on the right, while the insert falls from
    // 0.9, so the samples near a seam show which clip, channel and index they came from.
    const auto base = media (makeBuffer (2, 3000, [] (int c, int i) { return (float) i / 3000.0f * (c == 0 ? 1.0f : -1.0f); }), 44100.0, "base.wav");
    const auto slow = media (makeBuffer (1, 1500, [] (int, int i) { return 0.9f - (float) i / 1500.0f * 0.5f; }), 22050.0);
    ASSERT_NE (base, nullptr);
    ASSERT_NE (slow, nullptr);

    juce::String error;

    // Cut without insert.
    auto cut = base->splice ({ 1000, 2000 }, nullptr, {}, error);
    ASSERT_NE (cut, nullptr) << error;
    EXPECT_EQ (cut->numSamples(), 2000);
    EXPECT_EQ (cut->numChannels(), 2);
    EXPECT_EQ (cut->name, "base.wav");
    EXPECT_EQ (cut->sampleRate, 44100.0);
    // Sample 999 is the last before the cut, and new sample 1000 is old sample 2000, since the end
    // of the range is exclusive.
    EXPECT_EQ (cut->samples.getSample (0, 999), base->samples.getSample (0, 999));
    EXPECT_EQ (cut->samples.getSample (1, 1000), base->samples.getSample (1, 2000));
    {
        juce::String again;
        const auto reread = ClipMedia::decode ("x", cut->bytes, again);
        ASSERT_NE (reread, nullptr) << "the result's bytes are the edited WAV file";
        EXPECT_EQ (reread->numSamples(), 2000);
    }

    // 1000 samples at 22050 Hz go into a 44100 Hz clip as 2000 samples.
    auto inserted = base->splice ({ 500, 600 }, slow.get(), { 200, 1200 }, error);
    ASSERT_NE (inserted, nullptr) << error;
    // 100 samples go and 2000 come in, which gives 4900. The insert fills 500 to 2499, so the base
    // goes on at 2500 with its old sample 600.
    EXPECT_EQ (inserted->numSamples(), 3000 - 100 + 2000);
    EXPECT_EQ (inserted->numChannels(), 2);
    EXPECT_EQ (inserted->samples.getSample (0, 499), base->samples.getSample (0, 499));
    EXPECT_EQ (inserted->samples.getSample (0, 500), slow->samples.getSample (0, 200));
    EXPECT_EQ (inserted->samples.getSample (1, 500), slow->samples.getSample (0, 200)) << "mono insert feeds both channels";
    // At twice the rate, each output step is half an insert sample, so output 501 falls at 200.5
    // and is the mean of samples 200 and 201.
    EXPECT_NEAR (inserted->samples.getSample (0, 501),
                 (slow->samples.getSample (0, 200) + slow->samples.getSample (0, 201)) * 0.5f, 1e-6f)
        << "halfway between two insert samples";
    EXPECT_EQ (inserted->samples.getSample (0, 2500), base->samples.getSample (0, 600));

    // A stereo insert into a mono clip makes it stereo.
    auto mono = slow->splice ({ 0, 0 }, base.get(), { 0, 10 }, error);
    ASSERT_NE (mono, nullptr) << error;
    EXPECT_EQ (mono->numChannels(), 2);
    EXPECT_EQ (mono->numSamples(), 1500 + 5);
    EXPECT_EQ (mono->sampleRate, 22050.0);
    EXPECT_EQ (mono->samples.getSample (1, 1000), slow->samples.getSample (0, 995));
}

TEST (ClipMedia, SpliceClampsRangesAndRefusesBadResults)
{
    const auto base = media (ramp (1, 1000));
    const auto fast = media (ramp (1, 1000), 768000.0);
    // At 768000 Hz each of these samples becomes 768, so 87400 of them make 67,123,200 samples or
    // 268,492,800 bytes of float, just above the 268,435,456 bytes of 256 MiB.
    const auto veryLow = media (ramp (1, 87400), 1000.0);
    const auto veryHigh = media (ramp (1, 10), 768000.0);
    // The table below takes raw pointers from these clips and the loop calls splice() through
    // them, so a null must end the test here.
    ASSERT_NE (base, nullptr);
    ASSERT_NE (fast, nullptr);
    ASSERT_NE (veryLow, nullptr);
    ASSERT_NE (veryHigh, nullptr);

    struct Case
    {
        const char* what;
        const ClipMedia* target;
        juce::Range<int> cut;
        const ClipMedia* insert;
        juce::Range<int> insertRange;
        juce::String message;
        int length;
    };
    // Cuts are limited to the clip, so -10..10 removes 10 samples and leaves 990. One insert
    // sample at 768000 Hz is only about 0.06 of a sample at 44100 Hz and vanishes, leaving the
    // single sample that the cut spared, which is too few. A length of 0 marks a refused case and
    // isn't compared.
    const Case cases[] = {
        { "cut clamped to the clip", base.get(), { -100, 5000 }, nullptr, {}, "Keep at least two samples in the clip.", 0 },
        { "all but one sample", base.get(), { 0, 999 }, nullptr, {}, "Keep at least two samples in the clip.", 0 },
        { "all but two samples", base.get(), { 1, 999 }, nullptr, {}, {}, 2 },
        { "negative cut start", base.get(), { -10, 10 }, nullptr, {}, {}, 990 },
        { "insert range clamped", base.get(), { 0, 0 }, base.get(), { -5, 99999 }, {}, 2000 },
        { "resampled insert shrinks to nothing", base.get(), { 0, 999 }, veryHigh.get(), { 0, 1 }, "Keep at least two samples in the clip.", 0 },
        { "resampled insert too large", fast.get(), { 0, 0 }, veryLow.get(), { 0, 87400 }, "Edited clip exceeds 256 MiB.", 0 },
    };

    for (const auto& c : cases)
    {
        juce::String error;
        const auto result = c.target->splice (c.cut, c.insert, c.insertRange, error);
        EXPECT_EQ (error, c.message) << c.what;
        if (c.message.isEmpty())
        {
            // Stops before the length is read from a null result.
            ASSERT_NE (result, nullptr) << c.what;
            EXPECT_EQ (result->numSamples(), c.length) << c.what;
        }
        else
        {
            EXPECT_EQ (result, nullptr) << c.what;
        }
    }
}
