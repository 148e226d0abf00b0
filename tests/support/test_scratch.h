// A scratch directory named after the running GoogleTest test, for fixtures to hold.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratch_dir.h"

// "Suite.Test" of the running test ("Prefix/Suite.Test/2" for a parameterised one).
inline std::string CurrentTestName()
{
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    return info ? std::string(info->test_suite_name()) + "." + info->name() : std::string("test");
}

class TestScratchDir : public ScratchDir {
public:
    TestScratchDir() : ScratchDir(CurrentTestName()) {}
};
