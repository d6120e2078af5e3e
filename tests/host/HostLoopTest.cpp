#include "HostFixture.h"

// A host that loops its transport and gives the plug-in musical positions rounded to its ticks
// (1/1920 quarter note): every pass of the loop must sound like the first, with no step doubled
// or dropped where the host jumps back.

using namespace kelvo::host;

namespace
{
    constexpr int chromeRoller = 3;
    constexpr double ticksPerQuarter = 1920.0;

    /** A transport at 120 bpm that plays from `from` and, when `loops`, jumps back from `to` to
        `from` (seconds) and says so. It counts samples and gives its quarter-note position
        rounded to ticks, or exact. */
    class TickHead : public juce::AudioPlayHead
    {
    public:
        double rate = 48000.0, from = 0.0, to = 0.0;
        bool loops = true, rounds = true, playing = true;
        std::int64_t sample = 0; // the host's sample position

        juce::Optional<PositionInfo> getPosition() const override
        {
            const auto quarters = (double) sample / (rate * 0.5);
            PositionInfo info;
            info.setTimeInSamples (sample);
            info.setTimeInSeconds ((double) sample / rate);
            info.setBpm (120.0);
            info.setTimeSignature (TimeSignature { 4, 4 });
            info.setPpqPosition (rounds ? std::round (quarters * ticksPerQuarter) / ticksPerQuarter : quarters);
            info.setIsPlaying (playing);
            info.setIsLooping (loops);
            if (loops)
                info.setLoopPoints (LoopPoints { from * 2.0, to * 2.0 });
            return info;
        }
    };

    /** The plug-in's state inside a hosted state, and back (the component's part only). */
    juce::ValueTree pluginTree (const juce::MemoryBlock& hosted)
    {
        const auto head = juce::AudioProcessor::getXmlFromBinary (hosted.getData(), (int) hosted.getSize());
        if (head == nullptr || head->getChildByName ("IComponent") == nullptr)
            return {};
        juce::MemoryBlock component;
        if (! component.fromBase64Encoding (head->getChildByName ("IComponent")->getAllSubText()))
            return {};
        const auto xml = juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) component.getSize());
        return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
    }

    juce::MemoryBlock hostedState (const juce::ValueTree& tree)
    {
        juce::MemoryBlock component;
        juce::AudioProcessor::copyXmlToBinary (*tree.createXml(), component);
        juce::XmlElement head ("VST3PluginState");
        head.createNewChildElement ("IComponent")->addTextElement (component.toBase64Encoding());
        juce::MemoryBlock hosted;
        juce::AudioProcessor::copyXmlToBinary (head, hosted);
        return hosted;
    }

    /** "Chrome Roller"'s kit in host sync with a pattern of its own: the kick on every beat, the
        clap between (steps 2, 6, 10), every send at zero and short decays, so that nothing rings
        from one pass into the next and each pass can be compared with the first. */
    std::unique_ptr<juce::AudioPluginInstance> loopingPlugin (double rate)
    {
        auto plugin = load (rate, 4096);
        if (plugin == nullptr)
            return nullptr;
        plugin->prepareToPlay (rate, 4096);
        plugin->setCurrentProgram (chromeRoller);

        juce::MemoryBlock hosted;
        plugin->getStateInformation (hosted);
        auto tree = pluginTree (hosted);
        auto sequence = tree.getChildWithName ("Sequence");
        auto controls = tree.getChildWithName ("Controls");
        if (! sequence.isValid() || ! controls.isValid())
            return nullptr;

        sequence.setProperty ("host", true, nullptr);
        sequence.setProperty ("loopBlock", false, nullptr);
        sequence.setProperty ("swing", 0, nullptr);
        sequence.setProperty ("length", 16, nullptr);
        sequence.setProperty ("count", 1, nullptr);
        for (int i = sequence.getNumChildren(); --i >= 0;)
            sequence.removeChild (i, nullptr);
        auto note = [&] (int track, int step)
        {
            juce::ValueTree n ("Note");
            n.setProperty ("b", 0, nullptr);
            n.setProperty ("l", track, nullptr);
            n.setProperty ("i", step, nullptr);
            n.setProperty ("on", true, nullptr);
            n.setProperty ("vel", 110, nullptr);
            sequence.appendChild (n, nullptr);
        };
        for (const auto step : { 0, 4, 8, 12 })
            note (0, step);
        for (const auto step : { 2, 6, 10 })
            note (1, step);

        for (auto control : controls)
        {
            const auto id = control["id"].toString();
            if (id.startsWith ("to"))
                control.setProperty ("value", 0.0, nullptr);
            else if (id.startsWith ("decay"))
                control.setProperty ("value", 5.0, nullptr);
        }

        const auto state = hostedState (tree);
        plugin->setStateInformation (state.getData(), (int) state.getSize());
        return plugin;
    }

    struct LoopCase
    {
        double rate;
        double from, to;         // the host's loop, in seconds
        std::vector<int> cycles; // the host's cycle sizes, in turn
        bool splits;             // cuts a cycle at the loop end (else the jump shows in the next one)
    };

    juce::String describe (const LoopCase& c)
    {
        return juce::String (c.from) + "-" + juce::String (c.to) + " s, " + juce::String (c.rate) + " Hz, cycles "
               + juce::String (c.cycles.front()) + (c.cycles.size() > 1 ? " and others" : "")
               + (c.splits ? "" : ", wrapping inside a cycle");
    }

    /** Plays `samples` of the host's timeline in its cycles, appending the output to `out`. */
    void play (juce::AudioPluginInstance& plugin, TickHead& head, const LoopCase& c, std::int64_t samples,
               std::vector<float>& out)
    {
        const auto loopStart = (std::int64_t) std::llround (c.from * c.rate);
        const auto length = (std::int64_t) std::llround (c.to * c.rate) - loopStart;
        juce::AudioBuffer<float> buffer (2, 4096);
        juce::MidiBuffer midi;

        std::int64_t done = 0;
        for (size_t b = 0; done < samples; ++b)
        {
            auto cycle = std::min<std::int64_t> (c.cycles[b % c.cycles.size()], samples - done);
            while (cycle > 0)
            {
                const auto inLoop = head.loops ? done % length : done;
                const auto n = (int) (c.splits && head.loops ? std::min (cycle, length - inLoop) : cycle);
                head.sample = loopStart + inLoop;
                buffer.setSize (2, n, false, false, true);
                buffer.clear();
                midi.clear();
                plugin.processBlock (buffer, midi);
                for (int i = 0; i < n; ++i)
                {
                    out.push_back (buffer.getSample (0, i));
                    out.push_back (buffer.getSample (1, i));
                }
                done += n;
                cycle -= n;
            }
        }
    }
}

TEST (Host, ALoopingHostWithTickPositionsHearsEveryPassAlike)
{
    std::vector<int> changing;
    juce::Random random (25);
    for (int i = 0; i < 53; ++i)
        changing.push_back (i % 3 == 0 ? 1 + random.nextInt (16) : 1 + random.nextInt (4096));

    const std::vector<LoopCase> cases {
        { 48000.0, 0.0, 1.5, { 1024 }, true },
        { 48000.0, 0.0, 2.0, { 1024 }, true },
        { 48000.0, 0.0, 3.0, { 1024 }, true },
        { 48000.0, 0.3, 1.9, { 1024 }, true },
        { 44100.0, 0.0, 1.5, { 1024 }, true },
        { 44100.0, 0.0, 2.0, { 1024 }, true },
        { 44100.0, 0.0, 3.0, { 1024 }, true },
        { 44100.0, 0.3, 1.9, { 1024 }, true },
        { 48000.0, 0.0, 2.0, { 256 }, true },
        { 48000.0, 0.0, 1.5, changing, true },
        { 44100.0, 0.3, 1.9, changing, true },
        { 48000.0, 0.0, 2.0, { 4096 }, true },
        { 44100.0, 0.0, 0.5, { 1 }, true },
        { 48000.0, 0.0, 3.0, { 4096 }, false },
        { 44100.0, 0.0, 1.5, changing, false },
    };

    constexpr int passes = 3;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe (c));
        const auto length = (std::int64_t) (std::llround (c.to * c.rate) - std::llround (c.from * c.rate));

        // One pass from the loop's start by a host that counts exactly and does not loop.
        std::vector<float> reference;
        {
            auto plugin = loopingPlugin (c.rate);
            ASSERT_NE (plugin, nullptr);
            TickHead head;
            head.rate = c.rate;
            head.from = c.from;
            head.to = c.to;
            head.loops = head.rounds = false;
            plugin->setPlayHead (&head);
            play (*plugin, head, c, length, reference);
            plugin->setPlayHead (nullptr);
        }

        auto plugin = loopingPlugin (c.rate);
        ASSERT_NE (plugin, nullptr);
        TickHead head;
        head.rate = c.rate;
        head.from = c.from;
        head.to = c.to;
        plugin->setPlayHead (&head);
        std::vector<float> looped;
        play (*plugin, head, c, passes * length, looped);
        plugin->setPlayHead (nullptr);

        ASSERT_EQ (looped.size(), (size_t) passes * reference.size());
        float loudest = 0.0f;
        for (const auto x : reference)
            loudest = std::max (loudest, std::abs (x));
        ASSERT_GT (loudest, 0.1f);

        for (int pass = 0; pass < passes; ++pass)
        {
            float worst = 0.0f, peak = 0.0f;
            size_t where = 0;
            for (size_t i = 0; i < reference.size(); ++i)
            {
                const auto x = looped[(size_t) pass * reference.size() + i];
                peak = std::max (peak, std::abs (x));
                if (const auto d = std::abs (x - reference[i]); d > worst)
                {
                    worst = d;
                    where = i / 2;
                }
            }
            EXPECT_LE (worst, 1e-6f) << "pass " << pass << ", sample " << where << " of the pass";
            EXPECT_NEAR (peak, loudest, 1e-6f) << "pass " << pass;
        }
    }
}
