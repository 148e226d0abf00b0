// 8-bit RGBA PNG files for what leaves the media directory for the desktop (its icons).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height pixels, four bytes each, top row first; false when the file cannot
// be written completely. No time stamp goes in, so the same pixels give the same bytes.
bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
