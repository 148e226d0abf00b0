// Windows-1252, UTF-8 and wide text. Only 0x80-0x9F of Windows-1252 differ from Latin-1;
// one table holds them. One UTF-8 decoder serves every conversion that reads UTF-8.
#include "platform/win/text_encoding.h"

#include <cstdint>
#include <utility>

static_assert(sizeof(wchar_t) == 4, "wide strings are taken as UTF-32");

namespace {

// Unicode code points of the bytes 0x80-0x9F; unassigned bytes keep their own number.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

bool IsScalarValue(char32_t cp)
{
    return cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
}

char ToCp1252(char32_t cp)
{
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    for (int i = 0; i < 32; ++i)
        if (kHighControls[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

// Reads one character at text[at]. False for a malformed sequence (a bad lead or
// continuation byte, cut off at the end, an overlong form, a surrogate, past U+10FFFF);
// length is then 1, so the caller replaces one byte and goes on with the next.
bool DecodeUtf8(std::string_view text, size_t at, char32_t& cp, size_t& length)
{
    const auto lead = static_cast<std::uint8_t>(text[at]);
    char32_t least = 0;
    length = 0;
    if (lead < 0x80) {
        length = 1, cp = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, cp = lead & 0x1F, least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, cp = lead & 0x0F, least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, cp = lead & 0x07, least = 0x10000;
    }
    bool valid = length > 0 && at + length <= text.size();
    for (size_t k = 1; valid && k < length; ++k) {
        const auto next = static_cast<std::uint8_t>(text[at + k]);
        valid = (next & 0xC0) == 0x80;
        cp = (cp << 6) | (next & 0x3F);
    }
    valid = valid && cp >= least && IsScalarValue(cp);
    if (!valid) length = 1;
    return valid;
}

}  // namespace

void AppendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string Cp1252ToUtf8(std::string_view cp1252)
{
    std::string out;
    out.reserve(cp1252.size() + cp1252.size() / 4);
    for (const char ch : cp1252) {
        const auto byte = static_cast<std::uint8_t>(ch);
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte);
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    size_t length = 0;
    for (size_t i = 0; i < utf8.size(); i += length) {
        char32_t cp = 0;
        out += DecodeUtf8(utf8, i, cp, length) ? ToCp1252(cp) : '?';
    }
    return out;
}

std::wstring Utf8ToWide(std::string_view utf8)
{
    std::wstring wide;
    size_t length = 0;
    for (size_t i = 0; i < utf8.size(); i += length) {
        char32_t cp = 0;
        wide += DecodeUtf8(utf8, i, cp, length) ? static_cast<wchar_t>(cp) : L'\xFFFD';
    }
    return wide;
}

bool WideToUtf8(const wchar_t* text, std::string& out)
{
    out.clear();
    if (!text) return false;
    std::string utf8;
    for (const wchar_t* p = text; *p; ++p) {
        // Through unsigned, so a negative wchar_t is rejected as out of range.
        const char32_t c = static_cast<char32_t>(*p);
        if (!IsScalarValue(c)) return false;
        AppendUtf8(utf8, c);
    }
    out = std::move(utf8);
    return true;
}
