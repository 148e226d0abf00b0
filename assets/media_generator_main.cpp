// nelox_media_gen OUTPUT_DIR FONT_DIR: writes the whole media directory the game reads
// (bitmaps, puzzles, the tune, the window icons). The output is the same on every run.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "assets/art_theme.h"
#include "assets/bmp_file.h"
#include "assets/mp3_writer.h"
#include "assets/paint_backdrop.h"
#include "assets/paint_board.h"
#include "assets/paint_controls.h"
#include "assets/paint_help.h"
#include "assets/paint_icons.h"
#include "assets/puzzle_maker.h"
#include "assets/scene_geometry.h"
#include "assets/tune_synth.h"

namespace {

// Generates the media directory in three steps: bitmaps, puzzles, then the tune. They share one
// MediaWriter, which maps game paths below the output root, creates directories and remembers any
// failure. A failed file does not stop the run; it is named on stderr and turns the exit status to
// 1 at the end. Puzzle generation is spread over threads, but the writer is used by the main
// thread alone and so needs no lock.
class MediaWriter {
public:
    explicit MediaWriter(std::string root) : root_(std::move(root)) {}

    std::string Path(const std::string& gamePath) const { return root_ + "/" + NativeMediaPath(gamePath); }

    void Bitmap(const std::string& gamePath, const ArtImage& image)
    {
        std::string path = Prepare(gamePath);
        if (!WriteBmp(path, image)) Fail(path);
    }

    void Text(const std::string& gamePath, const std::string& text)
    {
        std::string path = Prepare(gamePath);
        FILE* f = std::fopen(path.c_str(), "wb");
        bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
        // The close comes first in the expression so that it happens even after a short write; it
        // can also fail itself when buffered bytes are flushed.
        if (f) ok = std::fclose(f) == 0 && ok;
        if (!ok) Fail(path);
    }

    void Tune(const std::string& gamePath, const StereoPcm& pcm)
    {
        std::string path = Prepare(gamePath);
        if (!WriteMp3(path, pcm)) Fail(path);
    }

    void Fail(const std::string& what)
    {
        std::fprintf(stderr, "nelox_media_gen: cannot write %s\n", what.c_str());
        ok_ = false;
    }
    bool Ok() const { return ok_; }

private:
    std::string Prepare(const std::string& gamePath)
    {
        std::filesystem::path path = Path(gamePath);
        // With an error code the call reports file system trouble without throwing. The code is
        // not looked at, because opening the file then fails and names the path.
        std::error_code error;
        std::filesystem::create_directories(path.parent_path(), error);
        return path.string();
    }

    std::string root_;
    bool ok_ = true;
};

void WriteBitmaps(MediaWriter& out, const std::string& fonts)
{
    // File names come from the scene's own slot table. The two background painters take their
    // geometry from slots 0 and 3, so these indices must match theirs.
    out.Bitmap(kSceneSlots[0].bitmap, PaintFirstBackground(fonts));
    out.Bitmap(kSceneSlots[3].bitmap, PaintSecondBackground(fonts));
    out.Bitmap(kSceneSlots[kInfoPanel1Slot].bitmap, PaintHelpPanel(1, fonts));
    out.Bitmap(kSceneSlots[kInfoPanel2Slot].bitmap, PaintHelpPanel(2, fonts));
    // Four bitmaps per digit: the plain and highlighted tile, the black and the red stone.
    for (int d = 1; d <= 9; ++d) {
        out.Bitmap(kSceneSlots[TileSlot(d)].bitmap, PaintDigitTile(d, false, fonts));
        out.Bitmap(Formatted(kTileHighlightFormat, d), PaintDigitTile(d, true, fonts));
        out.Bitmap(Formatted(kBlackStoneFormat, d), PaintStone(d, false, fonts));
        out.Bitmap(Formatted(kRedStoneFormat, d), PaintStone(d, true, fonts));
    }
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonInfo& button = ButtonTable()[i];
        out.Bitmap(kSceneSlots[button.slot].bitmap, PaintButton(button, fonts));
    }
    out.Bitmap(kPlayfieldSlot.bitmap, PaintPlayfield());
    out.Bitmap(kTargetSlot.bitmap, PaintTarget());
    for (int size : kIconSizes) out.Bitmap(IconPath(size), PaintIcon(size));
}

void WritePuzzles(MediaWriter& out)
{
    out.Text(kDefaultPuzzle, PuzzleFileText(kDefaultPuzzleLine));
    // Each puzzle depends on its grade and number alone, so a few threads share the work
    // and the files stay the same.
    const std::vector<CollectionPuzzle> collection = CollectionPuzzles();
    // Sized before the threads start, so each worker writes to its own elements and the vector
    // never moves.
    std::vector<std::string> texts(collection.size());
    // hardware_concurrency may return 0 when the count is unknown; the clamp then still gives one
    // worker.
    const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    std::vector<std::thread> threads;
    // The worker number is captured by value, because the loop goes on changing w while the thread
    // runs.
    for (unsigned w = 0; w < workers; ++w)
        threads.emplace_back([&, w] {
            // Workers take every workers-th puzzle: with four of them, worker 1 makes 1, 5, 9 and
            // so on.
            for (size_t i = w; i < collection.size(); i += workers) {
                GeneratedPuzzle puzzle;
                // A puzzle that could not be made leaves its text empty, which the writing loop
                // reports as a failure.
                if (MakeCollectionPuzzle(collection[i], puzzle)) texts[i] = PuzzleFileText(puzzle.givens);
            }
        });
    // All threads must be done before their texts are read.
    for (std::thread& t : threads) t.join();
    for (size_t i = 0; i < collection.size(); ++i) {
        if (texts[i].empty())
            out.Fail(collection[i].gamePath);
        else
            out.Text(collection[i].gamePath, texts[i]);
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR FONT_DIR\n", argv[0]);
        return 2;
    }
    // Without the fonts the run ends here, before anything is written.
    if (!theme::FacesAvailable(argv[2])) return 1;
    MediaWriter out(argv[1]);
    WriteBitmaps(out, argv[2]);
    WritePuzzles(out);
    out.Tune(kMusicFile, SynthesiseTune());
    return out.Ok() ? 0 : 1;
}
