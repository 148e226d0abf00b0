// Builds the scripts of the end-to-end tests: clicks and key taps at client pixels, one
// frame for the press and the next for the release, so a command runs in the release frame.
#pragma once

#include <string>

struct ClientPoint {
    int x, y;
};

// The centre of a board cell, a digit tile and the command buttons, in client pixels.
inline ClientPoint CellPoint(int row, int col)
{
    return {86 + 55 * col + 27, 32 + 56 * row + 28};
}
inline ClientPoint TilePoint(int digit)
{
    return {35, 40 + 50 * (digit - 1)};
}
inline constexpr ClientPoint kClearButton{35, 518};
inline constexpr ClientPoint kSoundButton{655, 36};
inline constexpr ClientPoint kLoadButton{655, 113};
inline constexpr ClientPoint kSaveButton{655, 161};
inline constexpr ClientPoint kUndoButton{655, 373};
inline constexpr ClientPoint kSolveButton{655, 428};
inline constexpr ClientPoint kHelpButton{655, 478};
inline constexpr ClientPoint kCloseButton{655, 525};

class Script {
public:
    // Each call takes frames from the running counter; Frame() is where the next one starts.
    int Frame() const { return frame_; }
    Script& Wait(int frames)
    {
        frame_ += frames;
        return *this;
    }
    Script& Line(const std::string& command)
    {
        text_ += std::to_string(frame_) + " " + command + "\n";
        return *this;
    }
    // Press in this frame, release in the next; the command runs in the release frame.
    Script& Tap(const std::string& key)
    {
        Line("key " + key + " down");
        ++frame_;
        Line("key " + key + " up");
        ++frame_;
        return *this;
    }
    Script& Click(ClientPoint at, int button = 0)
    {
        Line("mouse " + std::to_string(at.x) + " " + std::to_string(at.y));
        Line("button " + std::to_string(button) + " down");
        ++frame_;
        Line("button " + std::to_string(button) + " up");
        ++frame_;
        return *this;
    }
    Script& Dump(const std::string& path)
    {
        Line("dump " + path);
        ++frame_;
        return *this;
    }
    const std::string& Text() const { return text_; }

private:
    int frame_ = 1;
    std::string text_;
};
