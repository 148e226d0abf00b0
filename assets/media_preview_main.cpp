// nelox_media_preview MEDIA_DIR OUT.png [panels] [play]: composes the start-up scene from
// the generated bitmaps the way the renderer lays them (each quad's rectangle sampled
// without filtering, blue keyed out where a quad is blended) for a quick look at the art.
// "panels" slides the help panels in; "play" adds a few entered digits and a chosen tile.
#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assets/bmp_file.h"
#include "assets/scene_geometry.h"

namespace {

// Composes a still picture of the scene in memory and saves it as a PNG. Canvas.Draw maps every
// screen pixel back into a quad's bitmap, and later quads overwrite earlier ones, so main's
// drawing order is the stacking order: scene slots, playfield, stones, target. A bitmap that
// cannot be read is reported and left out, while the exit status depends only on writing the PNG.
struct Canvas {
    std::vector<Rgb8> pixels =
        std::vector<Rgb8>(static_cast<size_t>(kClientWidth) * kClientHeight, Rgb8{0, 0, 0});

    void Draw(const BmpPixels& bmp, const SlotGeometry& g, bool blended)
    {
        for (int py = 0; py < kClientHeight; ++py)
            for (int px = 0; px < kClientWidth; ++px) {
                // The pixel's centre is mapped to the view's world square; y is flipped because
                // rows count downward and world y upward.
                float x = ((px + 0.5f) / kClientWidth * 2 - 1) * kViewHalfExtent;
                float y = (1 - (py + 0.5f) / kClientHeight * 2) * kViewHalfExtent;
                float u = (x - g.left) / g.width, v = (g.top - y) / g.height;
                // The half-open range keeps the texel index below the bitmap's width and height,
                // and adjoining quads do not both claim an edge.
                if (u < 0 || u >= 1 || v < 0 || v >= 1) continue;
                Rgb8 texel = bmp.At(static_cast<int>(u * bmp.width), static_cast<int>(v * bmp.height));
                // A blended quad lets the picture below show through its key pixels; an opaque one
                // shows them as black.
                if (texel == kColorKey) {
                    if (blended) continue;
                    texel = {0, 0, 0};
                }
                pixels[static_cast<size_t>(py) * kClientWidth + px] = texel;
            }
    }

    bool WritePng(const std::string& path) const
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return false;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        // libpng reports errors by jumping back to this point, so this branch frees the structures
        // and closes the file for every write call below.
        if (setjmp(png_jmpbuf(png))) {
            png_destroy_write_struct(&png, &info);
            std::fclose(f);
            return false;
        }
        png_init_io(png, f);
        png_set_IHDR(png, info, kClientWidth, kClientHeight, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                     PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        // Rgb8 is three bytes without padding, so a row of pixels already has the layout PNG
        // expects.
        for (int y = 0; y < kClientHeight; ++y)
            png_write_row(png,
                          reinterpret_cast<png_const_bytep>(&pixels[static_cast<size_t>(y) * kClientWidth]));
        png_write_end(png, nullptr);
        png_destroy_write_struct(&png, &info);
        return std::fclose(f) == 0;
    }
};

// Reads 81 digits in row order and skips all other characters. A star marks the next digit as
// given, stored times ten: "*5" becomes 50, a plain 5 stays 5, and 0 is an empty cell. With fewer
// than 81 digits it returns false, and the cells read so far stay in grid.
bool ReadPuzzle(const std::string& path, int grid[81])
{
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    int cell = 0, c;
    bool star = false;
    while ((c = std::fgetc(f)) != EOF && cell < 81) {
        if (c == '*')
            star = true;
        else if (c >= '0' && c <= '9') {
            grid[cell++] = star ? (c - '0') * 10 : c - '0';
            star = false;
        }
    }
    std::fclose(f);
    return cell == 81;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s MEDIA_DIR OUT.png [panels] [play]\n", argv[0]);
        return 2;
    }
    std::string root = argv[1];
    bool panels = false, play = false;
    for (int i = 3; i < argc; ++i) {
        panels |= std::strcmp(argv[i], "panels") == 0;
        play |= std::strcmp(argv[i], "play") == 0;
    }
    auto load = [&](const std::string& gamePath, BmpPixels& bmp) {
        if (ReadBmp(root + "/" + NativeMediaPath(gamePath), bmp)) return true;
        std::fprintf(stderr, "cannot read %s\n", gamePath.c_str());
        return false;
    };
    Canvas canvas;
    // 0 means that no tile is chosen.
    int chosenTile = play ? 5 : 0;
    for (int slot = 0; slot < kSceneSlotCount; ++slot) {
        const SceneSlot& s = kSceneSlots[slot];
        SlotGeometry g = SlotGeometryOf(s);
        // Slots with the second movement are the sliding ones; without "panels" they are drawn at
        // their hidden offset.
        if (s.secondMove && !panels) g.left += kPanelHiddenOffset;
        std::string path = s.bitmap;
        if (chosenTile && slot == TileSlot(chosenTile)) path = Formatted(kTileHighlightFormat, chosenTile);
        BmpPixels bmp;
        if (load(path, bmp)) canvas.Draw(bmp, g, s.alphaBlend);
    }
    BmpPixels bmp;
    if (load(kPlayfieldSlot.bitmap, bmp)) canvas.Draw(bmp, SlotGeometryOf(kPlayfieldSlot), false);
    // Zeroed, so a puzzle file that cannot be opened still gives a picture with an empty board.
    int grid[81] = {};
    if (!ReadPuzzle(root + "/" + NativeMediaPath(kDefaultPuzzle), grid))
        std::fprintf(stderr, "no default puzzle\n");
    if (play) {
        // A few entered digits wherever the puzzle leaves a cell empty.
        int digit = 1;
        // Visits cells 3, 10, 17 up to 80; the digits run 2, 3 up to 9, then 1, and given cells
        // keep theirs.
        for (int cell = 3; cell < 81; cell += 7)
            if (grid[cell] == 0) grid[cell] = digit++ % 9 + 1;
    }
    for (int cell = 0; cell < 81; ++cell) {
        int v = grid[cell];
        if (!v) continue;
        // Values above 9 are givens: 50 picks the red 5, while 5 picks the black one.
        std::string path = v > 9 ? Formatted(kRedStoneFormat, v / 10) : Formatted(kBlackStoneFormat, v);
        if (load(path, bmp)) canvas.Draw(bmp, StoneGeometry(cell / 9, cell % 9), true);
    }
    // Drawn last so that the marker lies over the stones; "play" moves it to the centre cell.
    if (load(kTargetSlot.bitmap, bmp)) {
        SlotGeometry g = play ? StoneGeometry(4, 4) : SlotGeometryOf(kTargetSlot);
        canvas.Draw(bmp, g, true);
    }
    return canvas.WritePng(argv[2]) ? 0 : 1;
}
