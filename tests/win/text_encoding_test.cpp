// Windows-1252 <-> UTF-8: the bytes where the code page differs from Latin-1, the
// unassigned bytes, and malformed UTF-8 coming in from outside; wide text <-> UTF-8.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/text_encoding.h"

namespace {

struct Pair {
    const char* cp1252;
    const char* utf8;
};

TEST(TextEncoding, ConvertsTheGamesTextsAndTheSpecialBytes)
{
    // Bytes 0x80 to 0x9f are where the code page leaves Latin-1: 0x80 is U+20AC and takes three
    // UTF-8 bytes, while the unassigned 0x81 keeps its value as U+0081, c2 81, and so can come
    // back.
    const Pair cases[] = {
        {"", ""},
        {"Nelox", "Nelox"},
        {"Direct3D nicht verf\xfcgbar", "Direct3D nicht verf\xc3\xbcgbar"},
        {"\xc4\xd6\xdc\xe4\xf6\xfc\xdf", "\xc3\x84\xc3\x96\xc3\x9c\xc3\xa4\xc3\xb6\xc3\xbc\xc3\x9f"},
        {"\x80", "\xe2\x82\xac"},                  // euro sign
        {"\x84\x93", "\xe2\x80\x9e\xe2\x80\x9c"},  // German quotes
        {"\x9f", "\xc5\xb8"},                      // Y with diaeresis, the last special byte
        {"\x81\x8d\x8f\x90\x9d", "\xc2\x81\xc2\x8d\xc2\x8f\xc2\x90\xc2\x9d"},  // unassigned
        {"\xa0\xff", "\xc2\xa0\xc3\xbf"},
    };
    for (const Pair& c : cases) {
        EXPECT_EQ(Cp1252ToUtf8(c.cp1252), c.utf8) << c.utf8;
        EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.utf8;
    }
}

TEST(TextEncoding, EveryByteComesBackUnchanged)
{
    // Zero is left out; the other 255 values include the five unassigned ones, so a lossy mapping
    // of a single byte would show.
    std::string all;
    for (int byte = 1; byte < 256; ++byte) all += static_cast<char>(byte);
    EXPECT_EQ(Utf8ToCp1252(Cp1252ToUtf8(all)), all);
}

TEST(TextEncoding, UnrepresentableAndMalformedUtf8BecomesQuestionMarks)
{
    const Pair cases[] = {
        {"?", "\xe2\x86\x92"},      // an arrow: not in the code page
        {"?", "\xf0\x9f\x98\x80"},  // outside the basic plane
        {"a?!", "a\xc3!"},          // lead byte without its continuation
        {"??", "\xc0\xaf"},         // overlong '/'
        {"???", "\xed\xa0\x80"},    // a surrogate
        {"x??", "x\xe2\x82"},       // cut off at the end
        {"?z", "\x80z"},            // a lone continuation byte
    };
    // One direction only, since a question mark cannot be turned back into what it replaced.
    for (const Pair& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.cp1252;
}

TEST(WideToUtf8, EncodesEveryScalarValueAndRefusesTheRest)
{
    struct Case {
        std::wstring wide;
        bool ok;
        std::string utf8;
    };
    // The values sit on the edges of the encoding lengths: 0x7FF is the last with two bytes, 0x800
    // the first with three, 0x10000 the first with four. One wchar_t holds a whole scalar value,
    // so the table needs a 32-bit wchar_t.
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
        // Starting from stale text shows that out is emptied on failure, even when a valid 'a'
        // came before the bad value.
        std::string out = "stale";
        EXPECT_EQ(WideToUtf8(c.wide.c_str(), out), c.ok) << c.utf8;
        EXPECT_EQ(out, c.utf8);
    }
    std::string out = "stale";
    EXPECT_FALSE(WideToUtf8(nullptr, out));
    EXPECT_EQ(out, "");
}

TEST(Utf8ToWide, DecodesScalarValuesAndReplacesEachMalformedByte)
{
    struct Case {
        const char* utf8;
        std::wstring wide;
    };
    // Each malformed byte becomes one U+FFFD and decoding resumes at the next byte, so the '!'
    // after a lone c3 survives. f4 90 80 80 would be 0x110000, one past the limit, and yields
    // four.
    const Case cases[] = {
        {"medien/MP3/test.mp3", L"medien/MP3/test.mp3"},
        {"M\xc3\xbcs", std::wstring{L'M', static_cast<wchar_t>(0xFC), L's'}},
        {"\xf0\x9f\x98\x80", std::wstring{static_cast<wchar_t>(0x1F600)}},
        {"a\xc3!", std::wstring{L'a', static_cast<wchar_t>(0xFFFD), L'!'}},
        {"\xc0\xaf", std::wstring(2, static_cast<wchar_t>(0xFFFD))},          // overlong '/'
        {"\xed\xa0\x80", std::wstring(3, static_cast<wchar_t>(0xFFFD))},      // a surrogate
        {"\xf4\x90\x80\x80", std::wstring(4, static_cast<wchar_t>(0xFFFD))},  // past U+10FFFF
    };
    for (const Case& c : cases) EXPECT_EQ(Utf8ToWide(c.utf8), c.wide) << c.utf8;
}

}  // namespace
