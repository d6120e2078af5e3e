/*
 * Builds sample runs that either own a shared copy of their floats or merely point at storage kept
 * elsewhere. Empty input leaves both sample pointers null and the count 0, whichever way the run
 * is made.
 */
#include "Samples.h"

namespace kelvo
{
Samples::Samples (std::vector<float> values)
{
    if (values.empty())
        return;
    // Copies of this object share the one vector, so the raw pointer taken from it stays valid in
    // each of them.
    owned = std::make_shared<const std::vector<float>> (std::move (values));
    floats = owned->data();
    count = (int) owned->size();
}

Samples::Samples (std::initializer_list<float> values) : Samples (std::vector<float> (values)) {}

Samples::Samples (size_t n, float value) : Samples (std::vector<float> (n, value)) {}

Samples Samples::view (const float* data, int n) noexcept
{
    Samples s;
    s.floats = n > 0 ? data : nullptr;
    s.count = s.floats != nullptr ? n : 0;
    return s;
}

Samples Samples::view (const std::int16_t* data, int n, const float* gain) noexcept
{
    Samples s;
    s.shorts = n > 0 ? data : nullptr;
    // The pointer is kept, not the value, so a view made before decoding picks up the gain written
    // later.
    s.gain = gain;
    s.count = s.shorts != nullptr ? n : 0;
    return s;
}

std::vector<float> Samples::toVector() const
{
    std::vector<float> values (size());
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = (*this)[i];
    return values;
}

// Compares the values as read, so a float run can equal a 16-bit one.
bool operator== (const Samples& a, const Samples& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

} // namespace kelvo
