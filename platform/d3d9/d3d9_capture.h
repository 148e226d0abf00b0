// Reading back what the OpenGL device last presented: screenshots for scripted runs and
// pixels for rendering tests. The frame stays readable until the next Present. Every call
// fails (false) without an OpenGL device, e.g. with the recording backend.
#pragma once

#include <cstdint>
#include <vector>

// The last presented frame as the bytes of an 8-bit RGB PNG file; false when there is no
// frame yet. Writing them is the caller's (a scripted run's shot).
bool EncodeLastFramePng(std::vector<std::uint8_t>* png);
// One pixel of the last presented frame, R, G, B, A; x right and y down from the top-left
// corner of the client area. False outside the frame.
bool ReadLastFramePixel(int x, int y, std::uint8_t rgba[4]);
// The whole last frame, rows top to bottom, 4 bytes (R, G, B, A) per pixel.
bool ReadLastFrame(std::vector<std::uint8_t>* rgba, int* width, int* height);
