// Scratch directories: made with mkdtemp, removed recursively with the permissions that a
// test took away given back first.
#include "tests/support/scratch_dir.h"

#include <stdlib.h>

#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Tidy(const std::string& label)
{
    std::string name;
    for (char c : label) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '-' || c == '_' || c == '.';
        name += plain ? c : '_';
    }
    if (name.size() > 80) name.resize(80);  // room below NAME_MAX for the suffix and file names
    return name.empty() ? "scratch" : name;
}

void Remove(const fs::path& dir)
{
    std::error_code error;
    if (fs::remove_all(dir, error) != static_cast<std::uintmax_t>(-1) && !error) return;
    // A folder a test closed (mode 0555, 0) keeps its entries: open every folder, then again.
    fs::permissions(dir, fs::perms::owner_all, fs::perm_options::add, error);
    for (auto it =
             fs::recursive_directory_iterator(dir, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        std::error_code ignored;
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }
    fs::remove_all(dir, error);
}

}  // namespace

ScratchDir::ScratchDir(const std::string& label)
{
    std::error_code error;
    fs::path base = fs::temp_directory_path(error);
    if (error) base = "/tmp";
    std::string pattern = (base / ("nelox-" + Tidy(label) + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = pattern;
}

ScratchDir::~ScratchDir()
{
    if (!path_.empty()) Remove(path_);
}

ScratchDir::ScratchDir(ScratchDir&& other) noexcept : path_(std::move(other.path_))
{
    other.path_.clear();
}

ScratchDir& ScratchDir::operator=(ScratchDir&& other) noexcept
{
    if (this != &other) {
        if (!path_.empty()) Remove(path_);
        path_ = std::move(other.path_);
        other.path_.clear();
    }
    return *this;
}

const ScratchDir& ProgramScratchDir()
{
    static const ScratchDir dir("program");
    return dir;
}
