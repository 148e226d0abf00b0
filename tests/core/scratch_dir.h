// The core's file tests: a scratch directory per test, removed with everything in it
// afterwards, and files put into it and read back.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "tests/support/files.h"
#include "tests/support/scratch_dir.h"

class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(scratch_.path().empty()) << "no scratch directory"; }

    std::string PathOf(const std::string& name) const { return dir + "/" + name; }

    std::string Put(const std::string& name, const std::string& bytes) const
    {
        const std::string path = PathOf(name);
        WriteFile(path, bytes);
        return path;
    }

    std::string Contents(const std::string& path) const { return ReadFile(path); }

    int EntryCount() const
    {
        int n = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir)) ++n;
        return n;
    }

    // A short name: a save test's failure line, which holds the path, must stay within the
    // file size limit that stands for a full disk there.
    const ScratchDir scratch_{"core"};
    const std::string dir = scratch_.string();
};

// Permission tests mean nothing to root, who may open anything.
inline bool RunningAsRoot()
{
    return geteuid() == 0;
}
