#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

namespace kelvo
{
/** One variant of a sound: a read-only run of mono samples at the bank's rate, in one of two
    forms. Synthesised sounds are exact floats; recordings keep their 16-bit values and one gain
    (the normalisation), half the memory of floats. Read it as a container of floats: size()
    and operator[] work for both forms (value = 16-bit value x gain). Copies share the data.

    The bank's own variants view storage the bank owns (and fills on first use, see Bank); a
    Samples made from floats (tests, tools) owns its copy of them. */
class Samples
{
public:
    Samples() = default;
    Samples (std::vector<float> values); // implicit: a vector of floats is a variant
    Samples (std::initializer_list<float> values);
    Samples (size_t count, float value);

    /** A view of floats the caller keeps alive. */
    static Samples view (const float* data, int count) noexcept;

    /** A view of 16-bit values read as value x *gain; the caller keeps both alive. */
    static Samples view (const std::int16_t* data, int count, const float* gain) noexcept;

    size_t size() const noexcept { return (size_t) count; }
    bool empty() const noexcept { return count == 0; }
    float operator[] (size_t i) const noexcept { return floats != nullptr ? floats[i] : (float) shorts[i] * *gain; }

    /** The samples as floats. */
    std::vector<float> toVector() const;

    friend bool operator== (const Samples& a, const Samples& b);
    friend bool operator!= (const Samples& a, const Samples& b) { return ! (a == b); }

    // The raw form, for the voices' inner loops: exactly one of the two pointers is set unless empty.
    const float* floats = nullptr;
    const std::int16_t* shorts = nullptr;
    const float* gain = nullptr; // with `shorts`: the value of one 16-bit step
    int count = 0;

private:
    std::shared_ptr<const std::vector<float>> owned;
};

} // namespace kelvo
