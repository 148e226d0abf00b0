// Writes tiny .bmp files for the texture tests: 24-bit, or 32-bit with an alpha byte,
// from rows of 0xAARRGGBB given top to bottom; and a scratch directory of this process
// for them, so tests running side by side never read each other's half-written files.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace testbmp {

// A path in this process's own scratch directory; the files and the directory are removed
// when the process ends.
inline std::string ScratchPath(const std::string& name)
{
    struct Scratch {
        std::string dir;
        std::vector<std::string> files;
        Scratch()
        {
            const char* tmp = std::getenv("TMPDIR");
            std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/nelox_test_XXXXXX";
            if (mkdtemp(pattern.data())) dir = pattern;
        }
        ~Scratch()
        {
            for (const std::string& f : files) std::remove(f.c_str());
            if (!dir.empty()) rmdir(dir.c_str());
        }
    };
    static Scratch scratch;
    const std::string path = scratch.dir + "/" + name;
    scratch.files.push_back(path);
    return path;
}

inline void Put16(std::vector<std::uint8_t>& out, unsigned v)
{
    out.push_back(v & 0xff);
    out.push_back((v >> 8) & 0xff);
}
inline void Put32(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    Put16(out, v & 0xffff);
    Put16(out, v >> 16);
}

inline std::vector<std::uint8_t> Encode(int width, int height, const std::vector<std::uint32_t>& argb, int bits)
{
    const int rowBytes = (width * (bits / 8) + 3) & ~3;
    std::vector<std::uint8_t> out;
    out.push_back('B');
    out.push_back('M');
    Put32(out, 54 + rowBytes * height);
    Put32(out, 0);
    Put32(out, 54);
    Put32(out, 40);  // BITMAPINFOHEADER
    Put32(out, width);
    Put32(out, height);  // positive: rows bottom to top
    Put16(out, 1);
    Put16(out, bits);
    Put32(out, 0);  // BI_RGB
    Put32(out, rowBytes * height);
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, 0);
    Put32(out, 0);
    for (int y = height - 1; y >= 0; --y) {
        const std::size_t start = out.size();
        for (int x = 0; x < width; ++x) {
            const std::uint32_t c = argb[static_cast<std::size_t>(y) * width + x];
            out.push_back(c & 0xff);
            out.push_back((c >> 8) & 0xff);
            out.push_back((c >> 16) & 0xff);
            if (bits == 32) out.push_back(c >> 24);
        }
        while (out.size() - start < static_cast<std::size_t>(rowBytes)) out.push_back(0);
    }
    return out;
}

inline bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = bytes.empty() || std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

inline bool Write(const std::string& path, int width, int height, const std::vector<std::uint32_t>& argb,
                  int bits = 24)
{
    return WriteFile(path, Encode(width, height, argb, bits));
}

// A bitmap of one colour.
inline bool WriteSolid(const std::string& path, int width, int height, std::uint32_t argb)
{
    return Write(path, width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, argb));
}

}  // namespace testbmp
