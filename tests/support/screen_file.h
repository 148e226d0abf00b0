// The screen of a private X server as Xvfb keeps it in the file that -fbdir names (an XWD
// image it maps): pixels read from here are on the screen now, with no round trip to the
// server and no window manager or compositor between.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>

class ScreenFile {
public:
    ScreenFile() = default;
    ~ScreenFile();
    ScreenFile(const ScreenFile&) = delete;
    ScreenFile& operator=(const ScreenFile&) = delete;

    // Maps dir/Xvfb_screen0; false when it is missing or not a 32-bit screen.
    bool Open(const std::filesystem::path& frameBufferDir);
    // The pixel at (x, y) as R, G, B; false outside the screen.
    bool Pixel(int x, int y, std::uint8_t rgb[3]) const;

private:
    std::uint32_t Be32(std::size_t at) const;

    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
    std::uint32_t header_ = 0, bitsPerPixel_ = 0, bytesPerLine_ = 0, colours_ = 0;
};
