// UTF-32 to UTF-8 for the paths handed to RenderFile.
#include "platform/dshow/wide_text.h"

#include <utility>

// Encodes a null-terminated wide string code point by code point into a local buffer, which
// reaches the caller only once the whole text has passed the range check.
static_assert(sizeof(wchar_t) == 4, "wide strings are taken as UTF-32");

bool WideToUtf8(const wchar_t* text, std::string& out)
{
    // Cleared before the checks, so both failure returns leave it empty.
    out.clear();
    if (!text) return false;
    std::string utf8;
    for (const wchar_t* p = text; *p; ++p) {
        // Through unsigned, so a negative wchar_t is rejected as out of range.
        const char32_t c = static_cast<char32_t>(*p);
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) return false;
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | (c >> 6));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // U+20AC, for example, becomes E2 82 AC.
            utf8 += static_cast<char>(0xE0 | (c >> 12));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // The range check caps c >> 18 at 4, so the lead byte never exceeds F4.
            utf8 += static_cast<char>(0xF0 | (c >> 18));
            utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    out = std::move(utf8);
    // An empty text also succeeds, so only the result tells it from a failure.
    return true;
}
