// Scripted runs: a file of "FRAME COMMAND ARGS" lines replaces keyboard, mouse, cursor,
// focus, file dialogs and message boxes, frame by frame, and can dump the state and the
// frame. The format is documented in docs/scripting.md.
#pragma once

#include <string>
#include <vector>

#include "game/frame_hooks.h"

struct ScriptCommand {
    enum Kind { kKey, kMouse, kButton, kFile, kFocus, kClose, kDump, kShot };
    int frame = 0;
    int line = 0;
    Kind kind = kKey;
    int code = 0;       // key code, button number
    int x = 0, y = 0;   // mouse position
    bool down = false;  // key/button down, focus on, file answered (false: cancel)
    std::string text;   // path
};

// Parses the whole script. On the first malformed line: false, with "FILE:LINE: reason"
// in error.
bool ParseScript(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error);
bool ParseScriptText(const std::string& text, const std::string& name, std::vector<ScriptCommand>& commands,
                     std::string& error);

class ScriptRunner : public FrameHooks {
public:
    ScriptRunner(std::vector<ScriptCommand> commands, bool endAfterLast);
    void OnFrameStart(CSudokuGame& game, int frame) override;
    void OnFrameEnd(CSudokuGame& game, int frame) override;
    // The frames before the next command's; after the last command, all of them.
    int QuietFramesAfter(int frame) override;
    // False once a dump or shot could not be written.
    bool Ok() const { return ok_; }

private:
    std::vector<ScriptCommand> commands_;
    size_t next_ = 0;     // first command not yet started
    size_t nextEnd_ = 0;  // first dump/shot not yet done
    bool endAfterLast_;
    bool musicSeen_ = false;
    bool ok_ = true;
};
