/*
 * Drives the processor block by block outside real time and streams the output into a WAV file,
 * first for the pattern's length, then for the tail. The writer opens before the processor is
 * prepared, so an output that cannot be opened fails without any rendering. Counters of samples
 * rendered, not a clock, decide when the transport stops and when the loop ends.
 */
#include "OfflineRender.h"

namespace kelvo
{
namespace
{
    constexpr int blockSize = 256;
    constexpr float silence = 1.0e-4f; // -80 dB
}

bool renderToWav (Processor& processor, const RenderSettings& settings, const juce::File& out,
                  const std::function<void (double)>& progress, juce::String& error)
{
    const auto partial = out.getSiblingFile (out.getFileName() + ".partial");
    partial.deleteFile();

    std::unique_ptr<juce::AudioFormatWriter> writer;
    {
        auto stream = std::make_unique<juce::FileOutputStream> (partial);
        if (! stream->openedOk())
        {
            error = "The output file " + out.getFullPathName() + " could not be written.";
            return false;
        }
        juce::WavAudioFormat wav;
        writer.reset (wav.createWriterFor (stream.get(), settings.sampleRate, 2, 24, {}, 0));
        if (writer == nullptr)
        {
            error = "The output file " + out.getFullPathName() + " could not be written.";
            return false;
        }
        stream.release(); // the writer owns it now
    }

    processor.setNonRealtime (true);
    processor.setRateAndBufferSizeDetails (settings.sampleRate, blockSize);
    processor.prepareToPlay (settings.sampleRate, blockSize);
    if (settings.playPattern)
        processor.startTransport();

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto patternSamples = (juce::int64) std::llround (settings.seconds * settings.sampleRate);
    const auto tailLimit = (juce::int64) std::llround (settings.maximumTailSeconds * settings.sampleRate);
    const auto quietNeeded = (juce::int64) (settings.sampleRate * 0.5);

    bool ok = true;
    juce::int64 done = 0, quiet = 0, tail = 0;

    while (ok)
    {
        const auto inPattern = done < patternSamples;
        if (! inPattern && (quiet >= quietNeeded || tail >= tailLimit))
            break;

        // True just for the first tail block, since tail grows with every block after it.
        if (! inPattern && tail == 0)
            processor.stopTransport(); // the pattern is over: let voices and effects ring out

        auto n = inPattern ? (int) std::min<juce::int64> (blockSize, patternSamples - done) : blockSize;
        // The lower bound of 1 keeps the loop moving: a length of 0 would never advance done.
        if (inPattern && settings.beforeBlock)
            n = juce::jlimit (1, n, settings.beforeBlock (done, n));
        buffer.setSize (2, n, false, false, true);
        midi.clear();
        processor.processBlock (buffer, midi);
        ok = writer->writeFromAudioSampleBuffer (buffer, 0, n);

        if (inPattern)
        {
            done += n;
            if (progress)
                progress ((double) done / (double) std::max<juce::int64> (1, patternSamples));
        }
        else
        {
            tail += n;
            // One louder block starts the count again. At 48000 Hz quietNeeded is 24000 samples,
            // so 94 quiet blocks in a row (24064 samples) end the render.
            quiet = buffer.getMagnitude (0, n) < silence ? quiet + n : 0;
        }
    }

    // Destroying the writer completes the WAV header and closes the stream, which has to happen
    // before the file is moved.
    writer.reset();
    processor.releaseResources();

    if (! ok || ! partial.moveFileTo (out))
    {
        partial.deleteFile();
        error = "The output file " + out.getFullPathName() + " could not be written.";
        return false;
    }
    return true;
}

} // namespace kelvo
