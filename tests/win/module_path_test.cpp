// GetModuleFileNameA: the executable's native path, and how a short buffer cuts it.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "platform/win/windows_api.h"

namespace {

// Resolves the path through procfs, independently of the function under test; an empty string
// means realpath failed.
std::string RealExecutablePath()
{
    char resolved[PATH_MAX];
    return realpath("/proc/self/exe", resolved) ? std::string(resolved) : std::string();
}

TEST(ModulePath, IsTheRunningExecutablesNativePath)
{
    char buffer[MAX_PATH * 4];
    const DWORD length = GetModuleFileNameA(nullptr, buffer, sizeof buffer);
    const std::string path(buffer);
    EXPECT_EQ(length, path.size());
    EXPECT_EQ(path, RealExecutablePath());
    EXPECT_EQ(path.find('\\'), std::string::npos);
    // Ties the test to the name of the test binary: renaming it breaks this line.
    EXPECT_EQ(path.substr(path.rfind('/') + 1), "test_win");
    EXPECT_EQ(GetModuleFileNameA(GetModuleHandleA(nullptr), buffer, sizeof buffer), length);
}

TEST(ModulePath, ShortBuffersAreCutAndTerminated)
{
    const std::string full = RealExecutablePath();
    const auto n = static_cast<DWORD>(full.size());
    struct Case {
        DWORD size;
        DWORD result;
        std::string text;
    };
    // With a path of n characters, n + 1 bytes hold it and its terminator. At size n the last
    // character gives way to the terminator, yet the result is n again, so the text has to be
    // compared too.
    const Case cases[] = {
        {n + 1, n, full},
        {n, n, full.substr(0, n - 1)},
        {5, 5, full.substr(0, 4)},
        {1, 1, ""},
    };
    for (const Case& c : cases) {
        // The x filling exposes a missing terminator, since c_str() would then read on into it.
        std::string buffer(n + 8, 'x');
        EXPECT_EQ(GetModuleFileNameA(nullptr, buffer.data(), c.size), c.result) << c.size;
        EXPECT_EQ(std::string(buffer.c_str()), c.text) << c.size;
    }
    char untouched = 'x';
    EXPECT_EQ(GetModuleFileNameA(nullptr, &untouched, 0), 0u);
    EXPECT_EQ(untouched, 'x');
}

TEST(ModulePath, OnlyThisProgramIsAModule)
{
    EXPECT_NE(GetModuleHandleA(nullptr), nullptr);
    int other = 0;
    char buffer[64];
    EXPECT_EQ(GetModuleFileNameA(reinterpret_cast<HMODULE>(&other), buffer, sizeof buffer), 0u);
}

}  // namespace
