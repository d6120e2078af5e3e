#include "fuzz/DecodeCheck.h"

#include <gtest/gtest.h>

using namespace kelvo;

/** The committed fuzzing corpus (and any input the fuzzer once failed on) keeps passing in every
    build, not only in the fuzzing tree. */
TEST (DecodeCorpus, EveryInputIsRefusedWithAMessageOrDecodedIntact)
{
    const juce::File corpus (juce::String (KELVO_SOURCE_DIR) + "/tests/fuzz/corpus/decode");
    const auto files = corpus.findChildFiles (juce::File::findFiles, false);
    EXPECT_FALSE (files.isEmpty());

    for (const auto& file : files)
    {
        juce::MemoryBlock input;
        ASSERT_TRUE (file.loadFileAsData (input));
        EXPECT_EQ (fuzzing::checkDecode (input.getData(), input.getSize()), juce::String()) << file.getFileName();
    }
}
