// Every text conversion of the program in one place: Windows-1252, the code page the
// game's texts are stored in, and the wide strings of the COM interfaces (one wchar_t per
// code point here), to and from UTF-8, the encoding of everything outside the program
// (caption, message boxes, terminal, file names). No SDL: the core and the tools use it too.
#pragma once

#include <string>
#include <string_view>

// Every byte has a character: the five bytes Windows-1252 leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the C1 control characters of the same number, as Windows does.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Characters Windows-1252 cannot hold, and every byte of a malformed UTF-8 sequence,
// become '?'. Text made by Cp1252ToUtf8 comes back unchanged.
std::string Utf8ToCp1252(std::string_view utf8);

// False for a null text or one holding something that is not a Unicode scalar value (a
// surrogate or a value above U+10FFFF); out is then left empty.
bool WideToUtf8(const wchar_t* text, std::string& out);

// Every byte of a malformed UTF-8 sequence becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view utf8);

// Appends one Unicode scalar value (U+0000-U+10FFFF, no surrogate) as UTF-8.
void AppendUtf8(std::string& out, char32_t codePoint);
