// Windows-1252 <-> UTF-8: the bytes where the code page differs from Latin-1, the
// unassigned bytes, and malformed UTF-8 coming in from outside.
#include <gtest/gtest.h>

#include "platform/win/text_encoding.h"

namespace {

struct Pair {
    const char* cp1252;
    const char* utf8;
};

TEST(TextEncoding, ConvertsTheGamesTextsAndTheSpecialBytes)
{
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
    for (const Pair& c : cases) EXPECT_EQ(Utf8ToCp1252(c.utf8), c.cp1252) << c.cp1252;
}

}  // namespace
