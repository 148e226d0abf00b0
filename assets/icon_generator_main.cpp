// nelox_icon_gen OUTPUT_DIR NAME: writes the desktop's icons, OUTPUT_DIR/NxN/apps/NAME.png
// at every size of the hicolor theme the install ships, the same emblem as the window icon.
#include <cstdio>
#include <filesystem>
#include <string>

#include "assets/paint_icons.h"
#include "assets/png_file.h"

int main(int argc, char** argv)
{
    if (argc != 3 || argv[2][0] == '\0') {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR NAME\n", argv[0]);
        return 2;
    }
    bool ok = true;
    for (int size : kDesktopIconSizes) {
        const std::string edge = std::to_string(size);
        const std::filesystem::path dir = std::filesystem::path(argv[1]) / (edge + "x" + edge) / "apps";
        std::error_code error;
        std::filesystem::create_directories(dir, error);
        const std::string path = (dir / (std::string(argv[2]) + ".png")).string();
        if (!WritePngRgba(path, size, size, PaintIconRgba(size))) {
            std::fprintf(stderr, "nelox_icon_gen: cannot write %s\n", path.c_str());
            ok = false;
        }
    }
    return ok ? 0 : 1;
}
