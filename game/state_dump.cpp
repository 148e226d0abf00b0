// JSON dump of the game state. Image paths are reported relative to the media directory
// with forward slashes, so a dump reads the same wherever the game was built.
#include "game/state_dump.h"

#include <cmath>

#include "game/json_writer.h"
#include "game/sudoku_game.h"
#include "platform/d3d9/d3d9_query.h"
#include "platform/win/afx.h"
#include "platform/win/rest.h"
#include "platform/win/text_encoding.h"
#include "render/scene_layout.h"

namespace {

// The texture's file relative to the media directory, '\' and '/' both shown as '/'.
std::string MediaRelative(const CSudokuGame& game, const IDirect3DTexture9* texture)
{
    // The const_cast is there only because TextureSourcePath takes a non-const pointer.
    const char* path = TextureSourcePath(const_cast<IDirect3DTexture9*>(texture));
    // A texture without a known source path gives an empty string, so the key in the dump still
    // gets a string value.
    if (!path) return std::string();
    std::string full(path);
    // The prefix is compared byte for byte before the slashes are unified, so it must be spelled
    // just as MediaPath returns it. A path that does not start with it keeps its full length, and
    // only its slashes change.
    const std::string media = std::string(game.MediaPath("").GetString());
    if (full.compare(0, media.size(), media) == 0) full.erase(0, media.size());
    for (char& c : full)
        if (c == '\\') c = '/';
    return full;
}

// Rotation about X of a stone's accumulated rotation matrix, in [0, 2 pi).
double AngleAboutX(const D3DXMATRIX& rotation)
{
    // In Direct3D's row-vector matrices a turn by a about X puts cos a in _22 and sin a in _23.
    // atan2 answers in [-pi, pi], hence the shift below: a stone at 5.26968 comes back as
    // -1.01351, and adding 2 pi restores 5.26968. A flat stone that rounding leaves a hair below
    // zero is therefore dumped as about 6.28319, not 0.
    double angle = std::atan2(rotation._23, rotation._22);
    if (angle < 0) angle += 2.0 * M_PI;
    return angle;
}

// Board arrays, counters and flags, in the order the dump has always listed them.
void WriteBoard(JsonWriter& json, const CSudokuGame& game)
{
    json.IntArray("grid", game.grid, 81);
    json.IntArray("savedGrid", game.savedGrid, 81);
    json.IntArray("solutionGrid", game.solutionGrid, 81);
    json.IntArray("cellStone", game.cellStone, 81);
    json.IntArray("solverCells", game.solver.cells, 81);

    // The strings are the keys in the dump, so renaming one changes the output for whoever reads
    // it. undoCount stops at 100, because a full undo stack drops further records.
    const std::pair<const char*, int> counters[] = {
        {"placedCount", game.placedCount},
        {"selectedDigit", game.selectedDigit},
        {"cursorRow", game.cursorRow},
        {"cursorCol", game.cursorCol},
        {"arrowKeyFrame", game.arrowKeyFrame},
        {"flipFrame", game.flipFrame},
        {"infoScrollFrame", game.infoScrollFrame},
        {"undoCount", game.undoStack.Count()},
    };
    for (const auto& [key, value] : counters) {
        json.Key(key);
        json.Int(value);
    }
    const std::pair<const char*, bool> flags[] = {
        {"solutionShown", game.solutionShown},
        {"flipActive", game.flipActive},
        {"infoShown", game.infoShown},
        {"infoScrolling", game.infoScrolling},
        {"showFrameRate", game.showFrameRate},
        {"musicMuted", game.musicMuted},
        {"running", game.running},
    };
    for (const auto& [key, value] : flags) {
        json.Key(key);
        json.Bool(value);
    }
}

// Writes one entry per element of game.stones, in array order.
void WriteStones(JsonWriter& json, const CSudokuGame& game)
{
    json.Key("stones");
    json.Open('[');
    for (const Class_3D_Object& stone : game.stones) {
        // An element without a device becomes null instead of being left out, so an entry's
        // position in the list stays its index in game.stones.
        if (!stone.device) {
            json.Null();
            continue;
        }
        json.Open('{');
        json.Key("image");
        json.String(MediaRelative(game, stone.texture));
        json.Key("x");
        // The fourth row of the matrix holds the translation: _41 is x and _42 is y.
        json.Float(stone.translation._41);
        json.Key("y");
        json.Float(stone.translation._42);
        json.Key("angle");
        json.Float(AngleAboutX(stone.rotation));
        json.Close('}');
    }
    json.Close(']');
}

// The digit tiles' images, the target marker and the two help panels.
void WriteScene(JsonWriter& json, const CSudokuGame& game)
{
    json.Key("tiles");
    json.Open('[');
    // The list starts at digit 1, so the image of digit d is at index d - 1.
    for (int digit = 1; digit <= 9; ++digit)
        json.String(MediaRelative(game, game.scenery[TileSlot(digit)].texture));
    json.Close(']');

    json.Key("target");
    json.Open('{');
    json.Key("x");
    json.Float(game.target.translation._41);
    json.Key("y");
    json.Float(game.target.translation._42);
    json.Key("sx");
    json.Float(game.target.scaling._11);
    json.Key("sy");
    json.Float(game.target.scaling._22);
    json.Close('}');

    json.Key("panels");
    json.Open('[');
    for (int slot : {kInfoPanel1Slot, kInfoPanel2Slot}) {
        json.Open('{');
        json.Key("x");
        json.Float(game.scenery[slot].translation._41);
        json.Key("y");
        json.Float(game.scenery[slot].translation._42);
        json.Close('}');
    }
    json.Close(']');
}

// The music's state as the runner saw it, and the volume the graph really has.
void WriteMusic(JsonWriter& json, const CSudokuGame& game, const char* music)
{
    json.Key("music");
    json.String(music);
    // Fallback for when there is no graph or it does not answer: DirectShow counts volume in
    // hundredths of a decibel, from -10000 for silence to 0 for full.
    long volume = game.musicMuted ? -10000 : 0;
    if (game.graphBuilder) {
        IBasicAudio* audio = nullptr;
        if (SUCCEEDED(game.graphBuilder->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio))) &&
            audio) {
            LONG current = 0;
            // The graph's own value replaces the one derived from musicMuted, so a mute that never
            // reached the graph shows up as 0 beside a true musicMuted.
            if (SUCCEEDED(audio->get_Volume(&current))) volume = current;
            // Balances the reference that QueryInterface added, whether or not get_Volume
            // succeeded.
            audio->Release();
        }
    }
    json.Key("volume");
    json.Int(volume);
}

}  // namespace

std::string DumpGameState(const CSudokuGame& game, const DumpContext& context)
{
    JsonWriter json;
    json.Open('{');
    json.Key("frame");
    json.Int(context.frame);
    WriteBoard(json, game);

    // Stays empty when there is no window, and the key is written all the same.
    CString caption;
    if (game.window) game.window->GetWindowText(caption);
    json.Key("caption");
    // The window text is in code page 1252 and is converted for the JSON; the message texts below
    // are UTF-8 already and go in as they are.
    json.String(Cp1252ToUtf8(caption.GetString()));

    json.Key("messages");
    json.Open('[');
    // A null list gives the same empty array as a list without messages.
    if (context.messages)
        for (const std::string& text : *context.messages) json.String(text);
    json.Close(']');

    WriteStones(json, game);
    WriteScene(json, game);
    WriteMusic(json, game, context.music);
    json.Key("framesDrawn");
    json.Int(FramesDrawn());
    json.Key("framesSkipped");
    json.Int(FramesSkipped());
    json.Key("framesRested");
    json.Int(FramesRested());
    json.Close('}');
    // Take moves the text out of the writer, so it has to come last, after the outer object is
    // closed.
    return json.Take();
}
