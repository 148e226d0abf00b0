// Internal to platform/: reading the game's .bmp files (textures, window icons) so that
// no file can stall or exhaust the program. Only regular files are read, opened without
// waiting (a FIFO in place of a bitmap has no writer to wait for), and a header asking for
// more pixels than any sane bitmap is refused before a pixel is decoded.
#pragma once

#include <SDL.h>

#include <cstdio>
#include <string>

// Bounds on what a header may ask for: a side of 8192 pixels, and 4 Mi pixels in all
// (16 MiB as RGBA, eight times the largest bitmap the game ships: 894 x 587).
inline constexpr long kMaxBitmapSide = 8192;
inline constexpr long long kMaxBitmapPixels = 4LL << 20;

// The bitmap as SDL decodes it, or null with the reason in *why (when given): cannot be
// opened, not a regular file, not a Windows bitmap, a size out of bounds, broken pixels.
SDL_Surface* LoadBitmapFile(const char* path, std::string* why = nullptr);

// The two halves of LoadBitmapFile, for a reader that decodes some forms itself: the file
// opened and its header checked, positioned at its start (or null with the reason); then
// SDL's decoding of the rest, which closes the file in every case.
std::FILE* OpenBitmapFile(const char* path, std::string* why = nullptr);
SDL_Surface* LoadBitmapStream(std::FILE* file, std::string* why = nullptr);
