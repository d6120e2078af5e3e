#pragma once

#include "bank/Bank.h"

#include <gtest/gtest.h>

#include <optional>

namespace kelvo::testing
{
/** Keeps the shared bank alive while a test program runs, so processors made one after another
    do not rebuild it; made once JUCE is up and let go before it shuts down. Including this header
    registers it once per program. */
struct SharedBank : ::testing::Environment
{
    void SetUp() override { bank.emplace(); }
    void TearDown() override { bank.reset(); }
    std::optional<juce::SharedResourcePointer<Bank>> bank;
};

inline const auto* const sharedBank = ::testing::AddGlobalTestEnvironment (new SharedBank);
} // namespace kelvo::testing
