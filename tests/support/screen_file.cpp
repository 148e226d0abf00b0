// The XWD file: a big-endian header (its size at 0, bits per pixel at 44, bytes per line at
// 48, the colour count at 76), 12 bytes per colour, then the rows; a 32-bit pixel is stored
// little-endian as B, G, R, X.
#include "tests/support/screen_file.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

ScreenFile::~ScreenFile()
{
    if (data_) munmap(const_cast<unsigned char*>(data_), size_);
}

bool ScreenFile::Open(const std::filesystem::path& frameBufferDir)
{
    const int fd = open((frameBufferDir / "Xvfb_screen0").c_str(), O_RDONLY);
    if (fd < 0) return false;
    struct stat info {};
    const bool sized = fstat(fd, &info) == 0 && info.st_size >= 100;
    void* mapped =
        sized ? mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ, MAP_SHARED, fd, 0) : MAP_FAILED;
    close(fd);
    if (mapped == MAP_FAILED) return false;
    data_ = static_cast<const unsigned char*>(mapped);
    size_ = static_cast<size_t>(info.st_size);
    header_ = Be32(0);
    bitsPerPixel_ = Be32(44);
    bytesPerLine_ = Be32(48);
    colours_ = Be32(76);
    return bitsPerPixel_ == 32;
}

bool ScreenFile::Pixel(int x, int y, std::uint8_t rgb[3]) const
{
    if (!data_ || x < 0 || y < 0 || bitsPerPixel_ != 32) return false;
    const size_t at = header_ + size_t(colours_) * 12 + size_t(y) * bytesPerLine_ + size_t(x) * 4;
    if (at + 4 > size_ || size_t(x) * 4 >= bytesPerLine_) return false;
    rgb[0] = data_[at + 2];
    rgb[1] = data_[at + 1];
    rgb[2] = data_[at];
    return true;
}

std::uint32_t ScreenFile::Be32(std::size_t at) const
{
    return (std::uint32_t(data_[at]) << 24) | (std::uint32_t(data_[at + 1]) << 16) |
           (std::uint32_t(data_[at + 2]) << 8) | data_[at + 3];
}
