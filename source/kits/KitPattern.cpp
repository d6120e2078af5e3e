/*
 * Replaces the processor's pattern with one built from an imported kit, then sets the strip
 * parameters of the tracks it uses. The pattern is prepared first and swapped in within a single
 * change. A kit without instruments leaves everything as it was, and instruments beyond
 * limits::tracks are left out.
 */
#include "KitPattern.h"

#include "core/Processor.h"

namespace kelvo
{
void applyKit (Processor& processor, const ImportedKit& kit)
{
    const auto count = std::min ((int) kit.instruments.size(), limits::tracks);
    if (count == 0)
        return;

    Sequence pattern;
    pattern.tracks = count;
    pattern.lanes.fill (0);
    pattern.setTitle (kit.name);
    for (int t = 0; t < count; ++t)
        pattern.userSounds[(size_t) t] = kit.instruments[(size_t) t].sound;

    processor.change ([&pattern] (Sequence& s)
    {
        // These settings come from the current sequence and must be copied before s is
        // overwritten.
        pattern.host = s.host;
        pattern.midiOnly = s.midiOnly;
        pattern.padMidi = s.padMidi;
        s = std::move (pattern);
    }, true);

    for (int t = 0; t < count; ++t)
    {
        const auto& instrument = kit.instruments[(size_t) t];
        for (int which = 0; which < params::perTrack; ++which)
        {
            const auto id = params::trackId ((params::TrackParam) which, t + 1);
            if (auto* parameter = processor.parameters.getParameter (id))
            {
                // getDefaultValue is normalised to 0..1, while setParam is given real units here,
                // such as dB for volume.
                auto value = parameter->convertFrom0to1 (parameter->getDefaultValue());
                if (which == params::volume)
                    value = instrument.volume;
                else if (which == params::pan)
                    value = instrument.pan;
                else if (which == params::tune)
                    value = instrument.tune;
                else if (which == params::decay)
                    value = 100.0f;
                processor.setParam (id, value);
            }
        }
    }
}

} // namespace kelvo
