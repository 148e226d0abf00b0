// Scratch directories for tests and benchmarks: each one made fresh and private (mkdtemp
// below TMPDIR), so programs running side by side, from this tree or another, never
// share a file, and removed with everything in it when the object goes.
#pragma once

#include <filesystem>
#include <string>

class ScratchDir {
public:
    // /tmp/nelox-<label>-XXXXXX; a label with characters a file name cannot hold is tidied.
    // An empty path() when no directory could be made (full or read-only /tmp).
    explicit ScratchDir(const std::string& label = "scratch");
    // Removes the directory and everything below it, even what a test made unwritable.
    ~ScratchDir();
    ScratchDir(ScratchDir&& other) noexcept;
    ScratchDir& operator=(ScratchDir&& other) noexcept;
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::string string() const { return path_.string(); }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
    operator const std::filesystem::path&() const { return path_; }

private:
    std::filesystem::path path_;
};

// One scratch directory for the whole program, made on first use and removed when the
// program ends: for helpers that hand out paths without a fixture to own them.
const ScratchDir& ProgramScratchDir();
