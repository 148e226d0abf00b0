// Script parsing and the frame hooks that play it back.
#include "app/script_runner.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/puzzle_file.h"
#include "game/state_dump.h"
#include "game/sudoku_game.h"
#include "platform/d3d9/d3d9_capture.h"
#include "platform/dinput/dinput_script.h"
#include "platform/win/afx.h"
#include "platform/win/win_script.h"

namespace {

// Turns script text into a list of commands in frame order and plays it back while the game runs.
// Two cursors walk the same list: OnFrameStart feeds the input commands to the scripted devices,
// and OnFrameEnd writes dumps and shots, so these show the result of the input given in the same
// frame. Both cursors stop at the first command of a later frame, which is why the parser refuses
// decreasing frame numbers. A failed write is only remembered, and the caller asks for it after
// the run.
struct KeyName {
    const char* name;
    int code;
};
// Names match in upper case only and are tried before numbers. "key 1 down" therefore means DIK_1,
// while "key 0x01 down" means key code 1. Keys not listed here can be given by number.
constexpr KeyName kKeyNames[] = {
    {"F", DIK_F},       {"H", DIK_H},       {"D", DIK_D},         {"M", DIK_M}, {"1", DIK_1}, {"2", DIK_2},
    {"3", DIK_3},       {"4", DIK_4},       {"5", DIK_5},         {"6", DIK_6}, {"7", DIK_7}, {"8", DIK_8},
    {"9", DIK_9},       {"L", DIK_L},       {"S", DIK_S},         {"I", DIK_I}, {"C", DIK_C}, {"UP", DIK_UP},
    {"DOWN", DIK_DOWN}, {"LEFT", DIK_LEFT}, {"RIGHT", DIK_RIGHT},
};

// Accepts decimal or 0x hexadecimal without a sign: "0x1F" gives 31, and "010" gives 10, not octal
// 8. The whole word must be used up, so "12a" fails. On failure value may already have been
// overwritten, so callers must go by the result.
bool ParseInt(const std::string& word, long min, long max, long& value)
{
    if (word.empty()) return false;
    // strtol reports overflow through errno but does not reset it on success, so an old error
    // would otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const int base = (word.size() > 2 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X')) ? 16 : 10;
    value = std::strtol(word.c_str(), &end, base);
    return errno == 0 && end && *end == '\0' && value >= min && value <= max && word[0] != '-' &&
           word[0] != '+';
}

// The highest frame a script may name: some 19 days of play at 60 frames a second.
constexpr long kMaxFrame = 100000000;

// Frame numbers are decimal only: "0x10" taken as frame 16 would move a command to a frame
// its author never wrote.
bool ParseFrame(const std::string& word, long& value)
{
    if (word.empty() || word.size() > 9 || word.find_first_not_of("0123456789") != std::string::npos)
        return false;
    value = std::strtol(word.c_str(), nullptr, 10);
    return true;
}

// Decimal only, with an optional sign. Both limits are exclusive, so the range is -99999 to 99999,
// which fits the int fields the caller stores it in.
bool ParseSignedInt(const std::string& word, long& value)
{
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    value = std::strtol(word.c_str(), &end, 10);
    return errno == 0 && end && *end == '\0' && value > -100000 && value < 100000;
}

bool ParseUpDown(const std::string& word, bool& down)
{
    // The comma operator makes the result true whichever state was assigned: "up" sets down to
    // false and still counts as understood. Any other word leaves down unchanged.
    if (word == "down") return down = true, true;
    if (word == "up") return down = false, true;
    return false;
}

// The rest of the line after the command word, with the one separating blank removed;
// everything else (spaces, quotes) belongs to the path.
std::string RestOfLine(const std::string& line, size_t commandEnd)
{
    // Just one blank is dropped, so a second one becomes part of the path, as do blanks at the
    // end.
    size_t start = commandEnd;
    if (start < line.size() && (line[start] == ' ' || line[start] == '\t')) ++start;
    std::string rest = line.substr(start);
    if (!rest.empty() && rest.back() == '\r') rest.pop_back();
    return rest;
}

// One line of a script, without its line end; lastFrame carries the frame order on.
bool ParseScriptLine(std::string line, int lineNo, const std::string& name, int& lastFrame,
                     std::vector<ScriptCommand>& commands, std::string& error)
{
    auto fail = [&](const std::string& why) {
        error = name + ":" + std::to_string(lineNo) + ": " + why;
        return false;
    };
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') return true;

    // FRAME and COMMAND, then what follows.
    std::istringstream words(line.substr(first));
    std::string frameWord, command;
    words >> frameWord >> command;
    long frame = 0;
    if (!ParseFrame(frameWord, frame) || frame < 1 || frame > kMaxFrame)
        return fail("frame must be a decimal number from 1 to " + std::to_string(kMaxFrame));
    if (frame < lastFrame) return fail("frames must not decrease");
    lastFrame = static_cast<int>(frame);
    if (command.empty()) return fail("command missing");

    ScriptCommand c;
    c.frame = static_cast<int>(frame);
    c.line = lineNo;
    std::vector<std::string> args;
    for (std::string w; words >> w;) args.push_back(w);
    const size_t commandEnd = line.find(command, first + frameWord.size()) + command.size();

    if (command == "key") {
        c.kind = ScriptCommand::kKey;
        if (args.size() != 2) return fail("usage: key NAME down|up");
        long code = -1;
        for (const KeyName& k : kKeyNames)
            if (args[0] == k.name) code = k.code;
        if (code < 0 && !ParseInt(args[0], 0, 255, code)) return fail("unknown key '" + args[0] + "'");
        c.code = static_cast<int>(code);
        if (!ParseUpDown(args[1], c.down)) return fail("key state must be down or up");
    } else if (command == "mouse") {
        c.kind = ScriptCommand::kMouse;
        long x = 0, y = 0;
        if (args.size() != 2 || !ParseSignedInt(args[0], x) || !ParseSignedInt(args[1], y))
            return fail("usage: mouse X Y");
        c.x = static_cast<int>(x);
        c.y = static_cast<int>(y);
    } else if (command == "button") {
        c.kind = ScriptCommand::kButton;
        long n = 0;
        if (args.size() != 2 || !ParseInt(args[0], 0, 3, n)) return fail("usage: button 0-3 down|up");
        c.code = static_cast<int>(n);
        if (!ParseUpDown(args[1], c.down)) return fail("button state must be down or up");
    } else if (command == "file") {
        c.kind = ScriptCommand::kFile;
        c.text = RestOfLine(line, commandEnd);
        if (c.text.empty()) return fail("usage: file PATH | file cancel");
        c.down = c.text != "cancel";
    } else if (command == "focus") {
        c.kind = ScriptCommand::kFocus;
        if (args.size() != 1 || (args[0] != "on" && args[0] != "off")) return fail("usage: focus on|off");
        c.down = args[0] == "on";
    } else if (command == "close") {
        c.kind = ScriptCommand::kClose;
        if (!args.empty()) return fail("close takes no arguments");
    } else if (command == "dump" || command == "shot") {
        c.kind = command == "dump" ? ScriptCommand::kDump : ScriptCommand::kShot;
        c.text = RestOfLine(line, commandEnd);
        // A path of blanks only is no name anyone meant: it is a forgotten path.
        if (c.text.find_first_not_of(" \t") == std::string::npos) return fail("usage: " + command + " PATH");
    } else {
        return fail("unknown command '" + command + "'");
    }
    commands.push_back(std::move(c));
    return true;
}

// A line is a command of a few words and a path: a path may have PATH_MAX bytes, and a
// line longer than this is no command however it goes on, so no more of it is kept.
constexpr size_t kMaxLineBytes = 8192;

}  // namespace

bool ParseScriptText(const std::string& text, const std::string& name, std::vector<ScriptCommand>& commands,
                     std::string& error)
{
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    int lastFrame = 1;
    while (std::getline(in, line))
        if (!ParseScriptLine(line, ++lineNo, name, lastFrame, commands, error)) return false;
    return true;
}

bool ParseScript(const std::string& path, std::vector<ScriptCommand>& commands, std::string& error)
{
    // Only a regular file is a script. A directory would read as an empty script and play
    // a game nobody wrote, and a FIFO would hold the start-up until something writes to
    // it, so neither is opened the waiting way.
    struct stat info;
    int fd = stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode)
                 ? open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)
                 : -1;
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd);
        fd = -1;
    }
    if (fd < 0) {
        error = path + ": cannot read the script (no readable regular file)";
        return false;
    }
    // Read and parsed line by line: a huge file costs no more than its longest line (and
    // the commands), and a bad first line is reported without reading the rest.
    std::string line;
    int lineNo = 0;
    int lastFrame = 1;
    bool ok = true;
    char buffer[65536];
    ssize_t n;
    while (ok && (n = read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = path + ": cannot read the script: " + std::strerror(errno);
            ok = false;
            break;
        }
        for (ssize_t i = 0; ok && i < n; ++i) {
            if (buffer[i] == '\n') {
                ok = ParseScriptLine(line, ++lineNo, path, lastFrame, commands, error);
                line.clear();
            } else if (line.size() < kMaxLineBytes) {
                line += buffer[i];
            } else {
                error = path + ":" + std::to_string(lineNo + 1) + ": line longer than " +
                        std::to_string(kMaxLineBytes) + " bytes";
                ok = false;
            }
        }
    }
    close(fd);
    if (ok && !line.empty()) ok = ParseScriptLine(line, ++lineNo, path, lastFrame, commands, error);
    return ok;
}

namespace {

// A dump or shot goes where the script says, but only into a regular file or a new name,
// and a failed write leaves that path as it was: the writer the puzzle save uses never
// opens a FIFO or a device and never removes a name it did not make. It is not synced:
// waiting for the disk would stretch the frame it is taken in, which paced runs measure.
bool WriteOutput(const char* what, const std::string& path, const std::string& bytes)
{
    int error = 0;
    if (WriteWholeFile(path.c_str(), bytes, &error, false) == FileWrite::kWritten) return true;
    std::fprintf(stderr, "nelox: cannot write the %s %s: %s\n", what, path.c_str(),
                 error != 0 ? std::strerror(error) : "not a regular file");
    return false;
}

}  // namespace

ScriptRunner::ScriptRunner(std::vector<ScriptCommand> commands, bool endAfterLast)
    : commands_(std::move(commands)), endAfterLast_(endAfterLast)
{
}

void ScriptRunner::OnFrameStart(CSudokuGame& game, int frame)
{
    // The test is <= rather than ==, so a command whose frame number was passed over is still
    // played at the next call.
    for (; next_ < commands_.size() && commands_[next_].frame <= frame; ++next_) {
        const ScriptCommand& c = commands_[next_];
        switch (c.kind) {
            case ScriptCommand::kKey:
                ScriptSetKey(c.code, c.down);
                break;
            case ScriptCommand::kMouse:
                ScriptSetCursor(c.x, c.y);
                break;
            case ScriptCommand::kButton:
                ScriptSetButton(c.code, c.down);
                break;
            case ScriptCommand::kFile:
                // An empty optional stands for a cancelled dialog, which keeps it apart from every
                // path.
                ScriptQueueFileAnswer(c.down ? std::optional<std::string>(c.text) : std::nullopt);
                break;
            case ScriptCommand::kFocus:
                ScriptSetFocus(c.down);
                break;
            case ScriptCommand::kClose:
                // The close is posted, so it waits in the message queue instead of running inside
                // this hook.
                if (game.window) PostMessageA(game.window->m_hWnd, WM_CLOSE, 0, 0);
                break;
            // This cursor still moves past them; nextEnd_ keeps its own place and finds them in
            // OnFrameEnd.
            case ScriptCommand::kDump:
            case ScriptCommand::kShot:
                break;  // at the end of the frame
        }
    }
}

void ScriptRunner::OnFrameEnd(CSudokuGame& game, int frame)
{
    if (game.graphBuilder) musicSeen_ = true;
    for (; nextEnd_ < commands_.size() && commands_[nextEnd_].frame <= frame; ++nextEnd_) {
        const ScriptCommand& c = commands_[nextEnd_];
        if (c.kind == ScriptCommand::kDump) {
            DumpContext context;
            context.frame = frame;
            context.music = game.graphBuilder ? "playing" : (musicSeen_ ? "released" : "none");
            context.messages = &MessageBoxLog();
            ok_ = WriteOutput("dump", c.text, DumpGameState(game, context) + "\n") && ok_;
        } else if (c.kind == ScriptCommand::kShot) {
            std::vector<std::uint8_t> png;
            if (!EncodeLastFramePng(&png)) {
                std::fprintf(stderr, "nelox: cannot write the frame %s: no frame to write\n", c.text.c_str());
                ok_ = false;
            } else {
                ok_ = WriteOutput("frame", c.text, std::string(png.begin(), png.end())) && ok_;
            }
        }
    }
    // Headless runs end once the script is played out, as if the window were closed.
    if (endAfterLast_ && nextEnd_ >= commands_.size() && game.running && game.window)
        game.window->SendMessage(WM_CLOSE, 0, 0);
}

// Counts the frames strictly between this one and the next command: with a command at frame 10 and
// frame 4 now, 10 - 4 - 1 = 5, the frames 5 to 9. A command already due gives 0, not a negative
// number.
int ScriptRunner::QuietFramesAfter(int frame)
{
    // The cursor that lags behind decides, so a dump or shot still waiting for its frame end is
    // not skipped.
    const size_t first = std::min(next_, nextEnd_);
    if (first >= commands_.size()) return INT_MAX;
    return std::max(0, commands_[first].frame - frame - 1);
}
