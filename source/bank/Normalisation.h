#pragma once

#include <cstddef>
#include <vector>

namespace kelvo
{
/** Scales a sound so that its first 0.18 s (5,760 samples) sit at an RMS level of 0.17, unless
    that would push its peak above 0.89, in which case the peak lands on 0.89. */
void normalise (std::vector<float>& samples);

/** The gain normalise applies, from a sound's largest absolute sample, the sum of squares of its
    first 5,760 samples and how many samples that sum counted (all of them when fewer). */
double normalisationGain (double peak, double windowEnergy, size_t counted);

/** The gain matchLayerLoudness applies to a layer, from the sums of squares of the first 8,000
    samples of the top layer and of that layer. */
double layerGain (double topEnergy, double layerEnergy);

/** Scales velocity layers (softest first) so that none is louder than the last, top layer in
    their first 8,000 samples. A layer is never amplified. */
void matchLayerLoudness (std::vector<std::vector<float>>& layers);

} // namespace kelvo
