#pragma once

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace kelvo
{
/** The memory of a delay line: floats that start at zero. Large ones come from the system already
    zeroed, so making one costs a single write per page: that write makes each page resident here,
    on the thread that sizes the line, so the audio thread never takes a page fault on a line's
    first use. */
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

        volatile float* const pages = fresh; // the writes must happen, though they store zeros
        for (size_t i = 0; i < count; i += pageFloats)
            pages[i] = 0.0f;
    }

    /** Every value back to zero. */
    void clear() noexcept { std::fill (values.get(), values.get() + length, 0.0f); }

    float* data() noexcept { return values.get(); }
    const float* data() const noexcept { return values.get(); }
    size_t size() const noexcept { return length; }

private:
    static constexpr size_t pageFloats = 4096 / sizeof (float);

    struct Free
    {
        void operator() (float* p) const noexcept { std::free (p); }
    };
    std::unique_ptr<float, Free> values;
    size_t length = 0;
};

/** The two lines of a stereo delay, `length` samples each. A buffer of seconds is cleared only
    when it was written to since it was last cleared (`written`, set by the audio thread). */
struct StereoLines
{
    /** `count` zeros in each line, unless they already have that length (message thread). */
    void resize (int count)
    {
        if (count == length && lines[0].size() == (size_t) count)
            return;
        length = count;
        for (auto& line : lines)
            line.resize ((size_t) count); // fresh zeros: nothing to clear
        written = false;
    }

    void clear() noexcept
    {
        if (written)
            for (auto& line : lines)
                line.clear();
        written = false;
    }

    ZeroedLine& operator[] (int channel) noexcept { return lines[channel]; }

    ZeroedLine lines[2];
    int length = 4;
    bool written = false;
};

} // namespace kelvo
