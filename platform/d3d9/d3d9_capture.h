// Reading back what the OpenGL device last presented: screenshots for scripted runs and
// pixels for rendering tests. The frame stays readable until the next Present. Every call
// fails (false) without an OpenGL device, e.g. with the recording backend.
#pragma once

#include <cstdint>
#include <vector>

// Writes the last presented frame as an 8-bit RGB PNG at path (UTF-8); false when there is
// no frame yet or the file cannot be written.
bool SaveLastFramePng(const char* path);
// One pixel of the last presented frame, R, G, B, A; x right and y down from the top-left
// corner of the client area. False outside the frame.
bool ReadLastFramePixel(int x, int y, std::uint8_t rgba[4]);
// The whole last frame, rows top to bottom, 4 bytes (R, G, B, A) per pixel.
bool ReadLastFrame(std::vector<std::uint8_t>* rgba, int* width, int* height);
