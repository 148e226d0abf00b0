// Whole files in and out, for tests and benchmarks: bytes exactly as they are, no text
// mode, no line-end changes.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// Everything the file holds; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Creates or replaces the file with bytes; false when it cannot be written completely.
bool WriteFile(const std::filesystem::path& path, std::string_view bytes);
// A script of the tests' own (a fake program, say), written and made executable (0755).
bool WriteExecutable(const std::filesystem::path& path, std::string_view script);
