#include "Sequence.h"

#include <algorithm>

namespace kelvo
{
const Page PatternPages::empty {};

std::atomic<std::uint64_t> PatternPages::nextGeneration { 0 };

Page& PatternPages::operator[] (int page)
{
    auto& slot = slots[(size_t) page];

    if (slot == nullptr)
    {
        slot = std::make_shared<Page>();
    }
    else if (slot.use_count() != 1)
    {
        slot = std::make_shared<Page> (*slot); // aliased (not owned) or shared: copy before writing
    }
    else
    {
        // Ours alone, but another thread may just have dropped its copy after reading the page.
        // use_count() is a relaxed load; taking and dropping a reference is an acquiring
        // read-modify-write on the count, so that thread's reads happen before our writes.
        std::shared_ptr<Page> (slot).reset();
    }

    stamps[(size_t) page] = ++nextGeneration;
    return *slot;
}

Sequence::Sequence() noexcept
{
    for (int t = 0; t < 6; ++t)
        lanes[(size_t) t] = t;
}

void Sequence::setLength (int steps) noexcept
{
    steps = std::clamp (steps, 1, limits::steps);
    count = (steps + 15) / 16;
    lastBarSteps = ((steps + 15) % 16) + 1;
    bar = std::min (bar, count - 1);
    rangeEnd = std::min (rangeEnd, steps);
    rangeStart = std::min (rangeStart, rangeEnd);
}

juce::String Sequence::getTitle() const
{
    return juce::String::fromUTF8 (title.data(), (int) ::strnlen (title.data(), title.size()));
}

void Sequence::setTitle (const juce::String& text) noexcept
{
    const auto* utf8 = text.toRawUTF8();
    auto size = std::min (std::strlen (utf8), title.size() - 1);

    while (size > 0 && (static_cast<unsigned char> (utf8[size]) & 0xC0) == 0x80)
        --size; // do not end on a continuation byte

    std::fill (title.begin(), title.end(), '\0');
    std::copy (utf8, utf8 + size, title.begin());
}

void Sequence::copyPlainFieldsFrom (const Sequence& o) noexcept
{
    lanes = o.lanes;
    title = o.title;
    count = o.count;
    bar = o.bar;
    program = o.program;
    tracks = o.tracks;
    lastBarSteps = o.lastBarSteps;
    rangeStart = o.rangeStart;
    rangeEnd = o.rangeEnd;
    swing = o.swing;
    midiBank = o.midiBank;
    cycle = o.cycle;
    outputs = o.outputs;
    loopBlock = o.loopBlock;
    host = o.host;
    midiOnly = o.midiOnly;
    padMidi = o.padMidi;
}

} // namespace kelvo
