// Runs the real game binary with a script, headless, and reads back what it wrote: exit
// status, standard output and error, state dumps. Used by end-to-end tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/files.h"
#include "tests/support/json_value.h"
#include "tests/support/process.h"

using GameRun = ProgramRun;

// The game built beside the tests.
std::string NeloxBinary();

// A headless scripted run of the game: the script is written to dir/script.txt, the game
// gets --headless --script and extraArgs; env as in RunProgram.
GameRun RunScript(const std::filesystem::path& dir, const std::string& script,
                  const std::vector<std::string>& extraArgs = {}, const std::vector<std::string>& env = {});

// The state dump the game wrote to path; a null value when it is missing or malformed.
JsonValue ReadDump(const std::filesystem::path& path);
