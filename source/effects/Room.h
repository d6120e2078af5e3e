#pragma once

#include "effects/LinearRamp.h"

#include <array>
#include <vector>

namespace kelvo
{
/** The room: a four-line feedback delay network mixed by a Hadamard-like matrix, with a damping
    low-pass in every line. Each line's feedback gain makes it fall by 60 dB in the decay time. */
class Room
{
public:
    /** Sizes and clears the lines and sets the delays and gains of the default size and decay,
        from which the first `set` ramps. */
    void prepare (double sampleRate);

    /** Clears the lines and the damping states; settings stay. */
    void reset() noexcept;

    /** Size in percent, decay in seconds; ramps to the new delays and gains unless `jump`. Does
        nothing when both equal the last values set. */
    void set (float size, float decaySeconds, bool jump) noexcept;

    /** Replaces `count` samples of input with the room's output. */
    void processStereo (float* left, float* right, int count) noexcept;

    /** Moves the ramps and the write index on by `count` samples without touching the lines
        (while the room is silent). */
    void advanceEmpty (int count) noexcept;

    static constexpr int lineCount = 4;

private:
    double sampleRate = 48000.0;
    std::array<std::vector<float>, lineCount> lines;
    int length = 4, writeIndex = 0;
    std::array<LinearRamp<double>, lineCount> delays;
    std::array<LinearRamp<float>, lineCount> gains;
    std::array<float, lineCount> damping {};
    float lastSize = -1.0f, lastDecay = -1.0f;
};

} // namespace kelvo
