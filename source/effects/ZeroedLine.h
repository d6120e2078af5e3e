#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace kelvo
{
/** The memory of a delay line: floats that start at zero. Large ones come from the system zeroed
    and are given pages only as they are first written, so a line of seconds that an effect never
    uses costs neither the time to clear it nor resident memory. */
class ZeroedLine
{
public:
    /** `count` zeros in place of the present contents (message thread: it allocates). */
    void resize (size_t count)
    {
        auto* fresh = static_cast<float*> (std::calloc (std::max<size_t> (count, 1), sizeof (float)));
        if (fresh == nullptr)
            throw std::bad_alloc();
        values.reset (fresh);
        length = count;
    }

    /** Every value back to zero. */
    void clear() noexcept { std::fill (values.get(), values.get() + length, 0.0f); }

    float* data() noexcept { return values.get(); }
    const float* data() const noexcept { return values.get(); }
    size_t size() const noexcept { return length; }

private:
    struct Free
    {
        void operator() (float* p) const noexcept { std::free (p); }
    };
    std::unique_ptr<float, Free> values;
    size_t length = 0;
};

} // namespace kelvo
