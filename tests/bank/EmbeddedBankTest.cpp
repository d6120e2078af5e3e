// The bank built from the binary's own archives hands their pages back once it has decoded them:
// the archives still read as before, and a bank built later decodes the same samples.

#include "bank/Bank.h"

#include <gtest/gtest.h>

namespace kelvo
{
namespace
{
    std::uint64_t checksum (const Resources& resources)
    {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (const auto* archive : archivesIn (resources))
            for (size_t i = 0; i < archive->size; ++i)
                hash = (hash ^ static_cast<const std::uint8_t*> (archive->data)[i]) * 0x100000001b3ull;
        return hash;
    }
} // namespace

TEST (EmbeddedBank, DecodedArchivesStillReadTheSameAndDecodeAgainAlike)
{
    const auto resources = embeddedResources();
    if (archivesIn (resources).empty())
        GTEST_SKIP() << "this build embeds no archives";

    const auto before = checksum (resources);
    std::vector<std::vector<float>> first;
    {
        const Bank bank;
        for (int i = 288; i < std::min (328, (int) bank.sounds.size()); ++i)
        {
            bank.prepare (i);
            for (const auto& variant : bank.sounds[(size_t) i].samples)
                first.push_back (variant.toVector());
        }
    }
    EXPECT_EQ (checksum (resources), before);

    const Bank again;
    size_t k = 0;
    for (int i = 288; i < std::min (328, (int) again.sounds.size()); ++i)
    {
        again.prepare (i);
        for (const auto& variant : again.sounds[(size_t) i].samples)
            ASSERT_EQ (variant.toVector(), first[k++]) << "sound " << i;
    }
    EXPECT_EQ (k, first.size());
}

} // namespace kelvo
