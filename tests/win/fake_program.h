// Fake helper programs for the file dialog and message box tests: shell scripts that stand
// in for zenity, kdialog or the box program, record the arguments they were started with
// (zero-separated, in the file argv beside them) and answer as the test's files say.
#pragma once

#include <string>
#include <vector>

#include "tests/support/files.h"

// Writes script as the executable dir/name, each "@DIR@" in it replaced by dir; its path.
inline std::string InstallFakeProgram(const std::string& dir, const std::string& name, std::string script)
{
    for (size_t at; (at = script.find("@DIR@")) != std::string::npos;) script.replace(at, 5, dir);
    const std::string path = dir + "/" + name;
    WriteExecutable(path, script);
    return path;
}

// The arguments a fake recorded in dir/argv, its own path first.
inline std::vector<std::string> RecordedArguments(const std::string& dir)
{
    std::vector<std::string> args;
    const std::string raw = ReadFile(dir + "/argv");
    size_t start = 0;
    for (size_t zero = raw.find('\0'); zero != std::string::npos; zero = raw.find('\0', start)) {
        args.push_back(raw.substr(start, zero - start));
        start = zero + 1;
    }
    return args;
}
