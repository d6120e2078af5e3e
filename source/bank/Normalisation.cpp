/*
 * Evens out loudness by scaling sample buffers in place. One path brings a buffer to a target RMS
 * measured over its opening, capped by its peak; the other turns down layers that carry more
 * energy than the last one.
 */
#include "Normalisation.h"

#include <JuceHeaders.h>

#include <algorithm>
#include <cmath>

namespace kelvo
{
namespace
{
    double energy (const std::vector<float>& samples, size_t window)
    {
        const auto count = std::min (window, samples.size());
        double sum = 0.0;
        for (size_t i = 0; i < count; ++i)
            sum += (double) samples[i] * (double) samples[i];
        return sum;
    }

    void scale (std::vector<float>& samples, double gain)
    {
        for (auto& s : samples)
            s = (float) ((double) s * gain);
    }
} // namespace

double normalisationGain (double peak, double windowEnergy, size_t counted)
{
    // This floor and the next keep the divisions below finite for silent or empty input.
    peak = std::max (peak, 1.0e-5);
    const auto meanPower = std::max (counted > 0 ? windowEnergy / (double) counted : 0.0, 1.0e-10);
    // With peak 0.8 and mean power 0.01, the RMS asks for 1.7 but the peak allows only 0.89 / 0.8
    // = 1.1125, which wins.
    return std::min (0.17 / std::sqrt (meanPower), 0.89 / peak);
}

double layerGain (double topEnergy, double layerEnergy)
{
    // Energy grows with the square of the gain, hence the root: energies 4 and 16 give 0.5.
    return std::min (1.0, std::sqrt (topEnergy / std::max (layerEnergy, 1.0e-12)));
}

void normalise (std::vector<float>& samples)
{
    constexpr size_t rmsWindow = 5760;

    // The largest magnitude, exact in floats; the vector routine beats a scalar loop by far.
    const auto range = juce::FloatVectorOperations::findMinAndMax (samples.data(), (int) samples.size());
    const auto peak = samples.empty() ? 0.0 : std::max (std::abs ((double) range.getStart()), std::abs ((double) range.getEnd()));

    scale (samples, normalisationGain (peak, energy (samples, rmsWindow), std::min (rmsWindow, samples.size())));
}

void matchLayerLoudness (std::vector<std::vector<float>>& layers)
{
    constexpr size_t window = 8000;
    if (layers.size() < 2)
        return;

    // The last layer is the reference and is never scaled.
    const auto top = energy (layers.back(), window);
    for (size_t i = 0; i + 1 < layers.size(); ++i)
    {
        const auto gain = layerGain (top, energy (layers[i], window));
        if (gain < 1.0)
            scale (layers[i], gain);
    }
}

} // namespace kelvo
