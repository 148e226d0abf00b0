// CString: formatting and the few searches the game uses.
#include "platform/win/cstring.h"

#include <cstdio>
#include <vector>

// Formats, searches and cuts the byte string in text_. Positions and lengths count bytes, and cuts
// outside the text are clamped instead of failing.
void CString::Format(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    // Measuring uses up a va_list, so it gets the copy and args stays fresh for the writing pass.
    va_copy(copy, args);
    const int needed = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (needed < 0) {
        text_.clear();
        va_end(args);
        return;
    }
    std::vector<char> buffer(static_cast<size_t>(needed) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    va_end(args);
    text_.assign(buffer.data(), static_cast<size_t>(needed));
}

int CString::ReverseFind(char ch) const
{
    const size_t at = text_.rfind(ch);
    return at == std::string::npos ? -1 : static_cast<int>(at);
}

CString CString::Left(int count) const
{
    if (count <= 0) return CString();
    return CString(text_.substr(0, static_cast<size_t>(count)));
}

CString CString::Mid(int first) const
{
    if (first <= 0) return *this;
    // For "abc", Mid(1) gives "bc" and Mid(3) is empty; substr would throw for 4.
    if (static_cast<size_t>(first) >= text_.size()) return CString();
    return CString(text_.substr(static_cast<size_t>(first)));
}
