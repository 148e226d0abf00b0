// JSON dump of the game state. Image paths are reported relative to the media directory
// with forward slashes, so a dump reads the same wherever the game was built.
#include "game/state_dump.h"

#include <cmath>
#include <cstdio>
#include <string_view>

#include "game/sudoku_game.h"
#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3d9_rest.h"
#include "platform/win/afx.h"
#include "platform/win/text_encoding.h"

namespace {

class JsonWriter {
public:
    void Key(const char* key)
    {
        Separator();
        Quoted(key);
        out_ += ':';
        pendingValue_ = true;
    }
    void Int(long long value)
    {
        Separator();
        out_ += std::to_string(value);
    }
    void Bool(bool value)
    {
        Separator();
        out_ += value ? "true" : "false";
    }
    void Float(double value)
    {
        Separator();
        char text[40];
        std::snprintf(text, sizeof text, "%.6g", std::isfinite(value) ? value : 0.0);
        out_ += text;
    }
    void Null()
    {
        Separator();
        out_ += "null";
    }
    void String(std::string_view text)
    {
        Separator();
        Quoted(text);
    }
    void Quoted(std::string_view text)
    {
        out_ += '"';
        for (unsigned char c : text) {
            switch (c) {
                case '"': out_ += "\\\""; break;
                case '\\': out_ += "\\\\"; break;
                case '\n': out_ += "\\n"; break;
                case '\r': out_ += "\\r"; break;
                case '\t': out_ += "\\t"; break;
                default:
                    if (c < 0x20) {
                        char escaped[8];
                        std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                        out_ += escaped;
                    } else {
                        out_ += static_cast<char>(c);
                    }
            }
        }
        out_ += '"';
    }
    void Open(char bracket)
    {
        Separator();
        out_ += bracket;
        first_ = true;
    }
    void Close(char bracket)
    {
        out_ += bracket;
        first_ = false;
    }
    void IntArray(const char* key, const int* values, int count)
    {
        Key(key);
        Open('[');
        for (int i = 0; i < count; ++i) Int(values[i]);
        Close(']');
    }
    std::string Take() { return std::move(out_); }

private:
    void Separator()
    {
        if (pendingValue_) {
            pendingValue_ = false;
            first_ = false;
            return;
        }
        if (!first_) out_ += ',';
        first_ = false;
    }

    std::string out_;
    bool first_ = true;
    bool pendingValue_ = false;
};

// The texture's file relative to the media directory, '\' and '/' both shown as '/'.
std::string MediaRelative(const CSudokuGame& game, const IDirect3DTexture9* texture)
{
    const char* path = TextureSourcePath(const_cast<IDirect3DTexture9*>(texture));
    if (!path) return std::string();
    std::string full(path);
    const std::string media = std::string(game.MediaPath("").GetString());
    if (full.compare(0, media.size(), media) == 0) full.erase(0, media.size());
    for (char& c : full)
        if (c == '\\') c = '/';
    return full;
}

// Rotation about X of a stone's accumulated rotation matrix, in [0, 2 pi).
double AngleAboutX(const D3DXMATRIX& rotation)
{
    double angle = std::atan2(rotation._23, rotation._22);
    if (angle < 0) angle += 2.0 * M_PI;
    return angle;
}

}  // namespace

std::string DumpGameState(const CSudokuGame& game, const DumpContext& context)
{
    JsonWriter json;
    json.Open('{');
    json.Key("frame");
    json.Int(context.frame);
    json.IntArray("grid", game.grid, 81);
    json.IntArray("savedGrid", game.savedGrid, 81);
    json.IntArray("solutionGrid", game.solutionGrid, 81);
    json.IntArray("cellStone", game.cellStone, 81);
    json.IntArray("solverCells", game.solver.cells, 81);

    const std::pair<const char*, int> counters[] = {
        {"placedCount", game.placedCount},         {"selectedDigit", game.selectedDigit},
        {"cursorRow", game.cursorRow},             {"cursorCol", game.cursorCol},
        {"arrowKeyFrame", game.arrowKeyFrame},     {"flipFrame", game.flipFrame},
        {"infoScrollFrame", game.infoScrollFrame}, {"undoCount", game.undoStack.Count()},
    };
    for (const auto& [key, value] : counters) {
        json.Key(key);
        json.Int(value);
    }
    const std::pair<const char*, bool> flags[] = {
        {"solutionShown", game.solutionShown}, {"flipActive", game.flipActive},
        {"infoShown", game.infoShown},         {"infoScrolling", game.infoScrolling},
        {"showFrameRate", game.showFrameRate}, {"musicMuted", game.musicMuted},
        {"running", game.running},
    };
    for (const auto& [key, value] : flags) {
        json.Key(key);
        json.Bool(value);
    }

    CString caption;
    if (game.window) game.window->GetWindowText(caption);
    json.Key("caption");
    json.String(Cp1252ToUtf8(caption.GetString()));

    json.Key("messages");
    json.Open('[');
    if (context.messages)
        for (const std::string& text : *context.messages) json.String(text);
    json.Close(']');

    json.Key("stones");
    json.Open('[');
    for (const Class_3D_Object& stone : game.stones) {
        if (!stone.device) {
            json.Null();
            continue;
        }
        json.Open('{');
        json.Key("image");
        json.String(MediaRelative(game, stone.texture));
        json.Key("x");
        json.Float(stone.translation._41);
        json.Key("y");
        json.Float(stone.translation._42);
        json.Key("angle");
        json.Float(AngleAboutX(stone.rotation));
        json.Close('}');
    }
    json.Close(']');

    json.Key("tiles");
    json.Open('[');
    for (int slot = 4; slot <= 12; ++slot) json.String(MediaRelative(game, game.scenery[slot].texture));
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
    for (int slot = 1; slot <= 2; ++slot) {
        json.Open('{');
        json.Key("x");
        json.Float(game.scenery[slot].translation._41);
        json.Key("y");
        json.Float(game.scenery[slot].translation._42);
        json.Close('}');
    }
    json.Close(']');

    json.Key("music");
    json.String(context.music);
    long volume = game.musicMuted ? -10000 : 0;
    if (game.graphBuilder) {
        IBasicAudio* audio = nullptr;
        if (SUCCEEDED(game.graphBuilder->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio))) &&
            audio) {
            LONG current = 0;
            if (SUCCEEDED(audio->get_Volume(&current))) volume = current;
            audio->Release();
        }
    }
    json.Key("volume");
    json.Int(volume);
    json.Key("framesDrawn");
    json.Int(FramesDrawn());
    json.Key("framesSkipped");
    json.Int(FramesSkipped());
    json.Key("framesRested");
    json.Int(FramesRested());
    json.Close('}');
    return json.Take();
}
