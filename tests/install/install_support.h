// What the install tests share: running the installed programs, listing an installed tree,
// and one headless start-up of an installed game held against the game in the build.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/game_run.h"

// Runs a program (found on PATH) through env, which also sets the working directory.
ProgramRun RunTool(const std::vector<std::string>& command, const std::filesystem::path& workDir = "/",
                   const std::vector<std::string>& env = {}, int timeoutSeconds = 120);

// The command, its status and everything it wrote, for a failure message.
std::string Explain(const std::vector<std::string>& command, const ProgramRun& run);

// Every path below root, relative to it, directories and links included (links are not
// followed).
std::set<std::string> Tree(const std::filesystem::path& root);

// True when link is a symbolic link that leads to expectedTarget.
bool IsSymlinkTo(const std::filesystem::path& link, const std::filesystem::path& expectedTarget);

// Starts program headless from a directory without medien/ and checks that it loads the
// default puzzle from mediaDir, plays its tune and draws what the built game draws.
void ExpectPlaysLikeTheBuiltGame(const std::filesystem::path& program, const std::filesystem::path& mediaDir,
                                 const std::filesystem::path& scratch);
