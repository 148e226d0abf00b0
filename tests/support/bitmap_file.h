// Tiny .bmp files for the texture and drawing tests and benchmarks: 24-bit, or 32-bit with
// an alpha byte, from rows of 0xAARRGGBB given top to bottom, stored bottom-up with their
// rows padded to four bytes as BITMAPINFOHEADER files are.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testbmp {

// A path in the program's scratch directory (ProgramScratchDir), gone when the program
// ends; name "" gives the directory itself.
std::string ScratchPath(const std::string& name);

// The file's bytes: header and pixel rows.
std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint32_t>& argb, int bits);
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes);
bool Write(const std::string& path, int width, int height, const std::vector<std::uint32_t>& argb,
           int bits = 24);
// A bitmap of one colour.
bool WriteSolid(const std::string& path, int width, int height, std::uint32_t argb);

}  // namespace testbmp
