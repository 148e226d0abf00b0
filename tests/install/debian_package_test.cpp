// The Debian package as a distribution makes it: the source tree (git's tracked files and
// those it does not ignore) copied aside and built with dpkg-buildpackage from debian/,
// checked by lintian, unpacked and played. The build goes into a cache below the build
// directory, keyed by the sources' content, so a test run over unchanged sources reuses the
// package it made last time. Its own tests are left to this tree's run (nocheck).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/install/install_support.h"
#include "tests/support/test_scratch.h"

namespace fs = std::filesystem;

namespace {

const std::string kAppId = NELOX_APP_ID;
const std::string kVersion = NELOX_VERSION;

// FNV-1a over every source file's path, executable bit and bytes, in path order.
std::string SourceKey(const fs::path& source, const std::vector<std::string>& files)
{
    uint64_t hash = 1469598103934665603ull;
    const auto add = [&](const std::string& bytes) {
        for (unsigned char ch : bytes) hash = (hash ^ ch) * 1099511628211ull;
        hash = (hash ^ 0xff) * 1099511628211ull;
    };
    for (const std::string& file : files) {
        const fs::path path = source / file;
        add(file);
        add((fs::status(path).permissions() & fs::perms::owner_exec) != fs::perms::none ? "x" : "-");
        add(fs::is_symlink(fs::symlink_status(path)) ? fs::read_symlink(path).string() : ReadFile(path));
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// What the package build left: the .changes file (which names the .dsc and the .deb), or an
// empty path with the reason in `why` (a skip when `skip` is set).
struct Built {
    fs::path changes;
    fs::path deb;      // the game
    fs::path dataDeb;  // its media, the same on every architecture
    std::string why;
    bool skip = false;
};

Built BuildPackageOnce()
{
    Built built;
    for (const char* tool : {"dpkg-buildpackage", "dh", "lintian", "git"}) {
        if (FindProgram(tool).empty()) {
            built.skip = true;
            built.why =
                std::string(tool) + " is not installed (debhelper, lintian, git): the package is not built";
            return built;
        }
    }
    const fs::path source = NELOX_SOURCE_DIR;
    const std::vector<std::string> list{"git", "-C",  source.string(),     "ls-files",
                                        "-z",  "-co", "--exclude-standard"};
    const ProgramRun listed = RunTool(list);
    if (listed.status != 0) {
        built.skip = true;
        built.why = "the sources are no git checkout, so what the package holds is unknown:\n" + listed.err;
        return built;
    }
    std::vector<std::string> files;
    for (size_t at = 0; at < listed.out.size();) {
        const size_t end = listed.out.find('\0', at);
        const std::string file = listed.out.substr(at, end - at);
        // A file deleted but not yet committed as deleted is listed and gone.
        if (fs::exists(fs::symlink_status(source / file))) files.push_back(file);
        at = end == std::string::npos ? listed.out.size() : end + 1;
    }
    std::sort(files.begin(), files.end());

    const fs::path cache = fs::path(NELOX_BINARY_DIR) / "debian-package";
    const fs::path here = cache / SourceKey(source, files);
    const fs::path tree = here / ("nelox-" + kVersion);
    std::string arch = RunTool({"dpkg", "--print-architecture"}).out;
    arch.erase(arch.find_last_not_of('\n') + 1);
    built.changes = here / ("nelox_" + kVersion + "_" + arch + ".changes");
    built.deb = here / ("nelox_" + kVersion + "_" + arch + ".deb");
    built.dataDeb = here / ("nelox-data_" + kVersion + "_all.deb");
    if (fs::exists(here / "built.ok") && fs::exists(built.changes)) return built;

    // Only the newest build is kept.
    std::error_code ignored;
    fs::remove_all(cache, ignored);
    fs::create_directories(tree);
    for (const std::string& file : files) {
        fs::create_directories((tree / file).parent_path());
        fs::copy(source / file, tree / file, fs::copy_options::copy_symlinks);
    }
    const std::vector<std::string> build{"dpkg-buildpackage", "-us", "-uc", "-Pnocheck", "-j4"};
    const ProgramRun run = RunTool(build, tree, {"DEB_BUILD_OPTIONS=nocheck parallel=4"}, 1500);
    WriteFile(here / "build.log", run.out + run.err);
    if (run.status != 0 || !fs::exists(built.changes)) {
        built.why = Explain(build, run);
        if (built.why.size() > 20000) built.why = "..." + built.why.substr(built.why.size() - 20000);
        built.changes.clear();
        return built;
    }
    WriteFile(here / "built.ok", "");
    return built;
}

class DebianPackage : public ::testing::Test {
protected:
    const TestScratchDir scratch_;
    const fs::path dir_ = scratch_.path();
};

TEST_F(DebianPackage, BuildsLintianCleanInstallsTheGamesLayoutAndPlays)
{
    const Built built = BuildPackageOnce();
    if (built.skip) GTEST_SKIP() << built.why;
    ASSERT_FALSE(built.changes.empty()) << built.why;

    // lintian on the .changes checks the .dsc, the source and the .deb. Errors and warnings
    // fail; what is left (info, pedantic) is printed for the record.
    const std::vector<std::string> lintian{"lintian", "--pedantic", "--display-info", "--no-cfg",
                                           built.changes.string()};
    const ProgramRun linted = RunTool(lintian, dir_, {}, 600);
    std::string faults;
    for (size_t at = 0; at < linted.out.size();) {
        const size_t end = std::min(linted.out.find('\n', at), linted.out.size());
        const std::string line = linted.out.substr(at, end - at);
        if (line.rfind("E: ", 0) == 0 || line.rfind("W: ", 0) == 0 ||
            line.find(" hardening-") != std::string::npos)
            faults += line + "\n";
        at = end + 1;
    }
    EXPECT_EQ(faults, "") << Explain(lintian, linted);
    if (!linted.out.empty()) std::printf("lintian's remaining tags:\n%s", linted.out.c_str());
    EXPECT_TRUE(linted.status == 0 || linted.status == 1) << Explain(lintian, linted);

    const auto field = [&](const std::string& name) {
        const ProgramRun run = RunTool({"dpkg-deb", "-f", built.deb.string(), name});
        EXPECT_EQ(run.status, 0) << run.err;
        return run.out.substr(0, run.out.find_last_not_of('\n') + 1);
    };
    EXPECT_EQ(field("Package"), "nelox");
    // The media are the same on every architecture, so they go in a package of their own.
    EXPECT_NE(field("Depends").find("nelox-data (= " + kVersion + ")"), std::string::npos);
    EXPECT_EQ(field("Version"), kVersion);
    EXPECT_EQ(field("Section"), "games");
    // One dialog program is enough: a desktop that has either gets no second one.
    EXPECT_EQ(field("Recommends"), "zenity | kdialog");
    // The runtime libraries the programs link and the GL and EGL loaders SDL opens at run
    // time; never a development package.
    const std::string depends = field("Depends");
    std::set<std::string> names;
    for (size_t at = 0; at < depends.size();) {
        const size_t end = std::min(depends.find(", ", at), depends.size());
        const std::string entry = depends.substr(at, end - at);
        names.insert(entry.substr(0, entry.find(' ')));
        at = end + 2;
    }
    for (const char* library : {"libsdl2-2.0-0", "libmpg123-0", "libstdc++6", "libc6", "libgl1", "libegl1"})
        EXPECT_EQ(names.count(library), 1u) << library << " missing from: " << depends;
    EXPECT_EQ(depends.find("-dev"), std::string::npos) << depends;
    // Every line of the description fits 80 columns.
    const std::string description = field("Description");
    for (size_t at = 0; at < description.size();) {
        const size_t end = std::min(description.find('\n', at), description.size());
        EXPECT_LE(end - at, 80u) << description.substr(at, end - at);
        at = end + 1;
    }

    // The two packages hold what an install of this tree holds, but for the copyright file
    // and the changelog, which Debian's tools put where the install puts LICENSE, the
    // documentation, which they compress, and a lintian override.
    const fs::path root = dir_ / "Wurzel mit Leerzeichen";
    for (const fs::path& deb : {built.deb, built.dataDeb}) {
        const ProgramRun unpacked = RunTool({"dpkg-deb", "-x", deb.string(), root.string()});
        ASSERT_EQ(unpacked.status, 0) << deb << "\n" << unpacked.err;
    }
    const fs::path prefix = dir_ / "installiert";
    const ProgramRun install =
        RunTool({NELOX_CMAKE_COMMAND, "--install", NELOX_BINARY_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(install.status, 0) << install.err;
    std::set<std::string> expected = Tree(prefix);
    expected.erase("share/doc/nelox/LICENSE");
    expected.erase("share/doc/nelox/scripting.md");
    expected.insert({"share/doc/nelox/copyright", "share/doc/nelox/changelog.gz",
                     "share/doc/nelox/scripting.md.gz", "share/doc/nelox-data",
                     "share/doc/nelox-data/copyright", "share/doc/nelox-data/changelog.gz",
                     // why the puzzles' .txt names are no documentation
                     "share/lintian", "share/lintian/overrides", "share/lintian/overrides/nelox-data"});
    const std::set<std::string> packed = Tree(root / "usr");
    std::string differences;
    for (const std::string& path : packed)
        if (!expected.count(path)) differences += "only in the packages: " + path + "\n";
    for (const std::string& path : expected)
        if (!packed.count(path)) differences += "missing from the packages: " + path + "\n";
    EXPECT_EQ(differences, "");

    ExpectPlaysLikeTheBuiltGame(root / "usr/games/nelox", root / "usr/lib/games/nelox/medien", dir_);
}

}  // namespace
