// Windows-1252, the code page the game's texts are stored in, to and from UTF-8, the
// encoding of everything outside the program (caption, message boxes, terminal, paths).
#pragma once

#include <string>
#include <string_view>

// Every byte has a character: the five bytes Windows-1252 leaves unassigned (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) become the C1 control characters of the same number, as Windows does.
std::string Cp1252ToUtf8(std::string_view cp1252);

// Characters Windows-1252 cannot hold, and every byte of a malformed UTF-8 sequence,
// become '?'. Text made by Cp1252ToUtf8 comes back unchanged.
std::string Utf8ToCp1252(std::string_view utf8);
