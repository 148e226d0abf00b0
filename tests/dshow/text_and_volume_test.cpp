// The two conversions at the stand-in's edges: wide paths to UTF-8, decibels to mixer volume.
#include <gtest/gtest.h>

#include "platform/dshow/mixer_device.h"
#include "platform/dshow/wide_text.h"

namespace {

TEST(WideToUtf8, EncodesEveryScalarValueAndRefusesTheRest)
{
    struct Case {
        std::wstring wide;
        bool ok;
        std::string utf8;
    };
    const Case cases[] = {
        {L"medien/MP3/test.mp3", true, "medien/MP3/test.mp3"},
        {L"", true, ""},
        {std::wstring{L'M', static_cast<wchar_t>(0xFC), L's'}, true, "M\xc3\xbcs"},
        {std::wstring{static_cast<wchar_t>(0x7FF), static_cast<wchar_t>(0x800)}, true,
         "\xdf\xbf\xe0\xa0\x80"},
        {std::wstring{static_cast<wchar_t>(0x20AC)}, true, "\xe2\x82\xac"},
        {std::wstring{static_cast<wchar_t>(0xFFFF), static_cast<wchar_t>(0x10000)}, true,
         "\xef\xbf\xbf\xf0\x90\x80\x80"},
        {std::wstring{static_cast<wchar_t>(0x10FFFF)}, true, "\xf4\x8f\xbf\xbf"},
        {std::wstring{L'a', static_cast<wchar_t>(0xD800)}, false, ""},
        {std::wstring{static_cast<wchar_t>(0xDFFF)}, false, ""},
        {std::wstring{static_cast<wchar_t>(0x110000)}, false, ""},
        {std::wstring{static_cast<wchar_t>(-1)}, false, ""},
    };
    for (const Case& c : cases) {
        std::string out = "stale";
        EXPECT_EQ(WideToUtf8(c.wide.c_str(), out), c.ok) << c.utf8;
        EXPECT_EQ(out, c.utf8);
    }
    std::string out = "stale";
    EXPECT_FALSE(WideToUtf8(nullptr, out));
    EXPECT_EQ(out, "");
}

TEST(MixerVolume, HundredthsOfADecibelToMixerLevel)
{
    struct Case {
        long hundredthsDb;
        int level;
    };
    const Case cases[] = {
        {0, 128},    {-600, 64},   // -6 dB is half the amplitude
        {-2000, 13}, {-4800, 1},   // the mixer's quietest step
        {-4900, 0},  {-10000, 0},  // below it, and silence
        {-20000, 0}, {500, 128},   // clamped at both ends
    };
    for (const Case& c : cases) EXPECT_EQ(MixerVolumeFor(c.hundredthsDb), c.level) << c.hundredthsDb;
}

}  // namespace
