// Scripted runs of the game binary and its state dumps.
#include "tests/support/game_run.h"

// Puts the game's command line together for a scripted run and turns a dump file into a JSON
// value.
std::string NeloxBinary()
{
    return std::string(NELOX_BINARY_DIR) + "/nelox";
}

GameRun RunScript(const std::filesystem::path& dir, const std::string& script,
                  const std::vector<std::string>& extraArgs, const std::vector<std::string>& env)
{
    const auto path = dir / "script.txt";
    WriteFile(path, script);
    std::vector<std::string> args{"--headless", "--script", path.string()};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return RunProgram(NeloxBinary(), args, env);
}

JsonValue ReadDump(const std::filesystem::path& path)
{
    JsonValue value;
    // A failed parse can leave value half filled, hence the reset. An unreadable file arrives as
    // empty text, which fails too.
    if (!ParseJson(ReadFile(path), value)) value = JsonValue();
    return value;
}
