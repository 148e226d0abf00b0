// Wide strings as the graph receives them (wchar_t holds one UTF-32 code point here) turned
// into the UTF-8 the host's file system and the mixer expect.
#pragma once

#include <string>

// False for a null text or one holding something that is not a Unicode scalar value
// (a surrogate or a value above U+10FFFF); out is then left empty.
bool WideToUtf8(const wchar_t* text, std::string& out);
