// CFileDialog against a fake dialog program on PATH: the argument vector it is started
// with, a chosen path full of shell characters coming back unchanged, cancel against a
// dialog that fails, one that answers without end or leaves a child behind, the kdialog
// fallback, no program at all, the folder each dialog starts in, messages dispatched while
// it is open, and the scripted and headless answers that never start a program.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/afx.h"
#include "platform/win/host.h"
#include "platform/win/internal/file_dialog_args.h"
#include "platform/win/win_script.h"
#include "tests/support/test_scratch.h"
#include "tests/win/fake_program.h"

namespace {

const char* const kGameFilter = "txt Files (*.txt)|*.txt|All Files (*.*)|*.*||";

// The fake records its arguments (zero-separated) in argv, writes the file errors to
// standard error, waits for the file handled when the file wait exists, prints the file
// answer, and ends by the signal in signal or else with the number in status.
const char* const kFakeProgram = R"SH(#!/bin/sh
d='@DIR@'
for a in "$0" "$@"; do printf '%s\000' "$a"; done > "$d/argv"
if [ -e "$d/errors" ]; then /bin/cat "$d/errors" >&2; fi
if [ -e "$d/wait" ]; then
  n=0
  while [ ! -e "$d/handled" ]; do
    n=$((n+1))
    if [ $n -gt 500 ]; then exit 1; fi
    /bin/sleep 0.01
  done
fi
if [ -e "$d/answer" ]; then /bin/cat "$d/answer"; fi
if [ -e "$d/signal" ]; then kill -"$(/bin/cat "$d/signal")" $$; fi
if [ -e "$d/status" ]; then exit "$(/bin/cat "$d/status")"; fi
exit 0
)SH";

bool MakeDirectories(const std::string& path)
{
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return !error;
}

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = ChosenHost();
        ChooseHost(HostOptions{});
        ResetScriptSeams();
        ForgetFileDialogFolder();
        ASSERT_FALSE(dir_.empty()) << "no scratch directory";
        for (const char* name :
             {"PATH", "HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "DISPLAY", "WAYLAND_DISPLAY"})
            if (const char* value = std::getenv(name)) savedEnvironment_.emplace_back(name, value);
        setenv("PATH", dir_.c_str(), 1);  // only the fakes: never the desktop's real dialog
        mkdir(home_.c_str(), 0755);
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        // No desktop for a failure's box either: its text goes to standard error.
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
    }
    void TearDown() override
    {
        for (const char* name :
             {"PATH", "HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR", "DISPLAY", "WAYLAND_DISPLAY"})
            unsetenv(name);
        for (const auto& [name, value] : savedEnvironment_) setenv(name.c_str(), value.c_str(), 1);
        ChooseHost(saved_);
        ResetScriptSeams();
        ForgetFileDialogFolder();
    }

    std::string InstallFake(const std::string& name) { return InstallFakeProgram(dir_, name, kFakeProgram); }
    std::vector<std::string> RecordedArguments() const { return ::RecordedArguments(dir_); }

    // The argument that names the folder the dialog starts in.
    std::string StartArgument() const
    {
        for (const std::string& arg : RecordedArguments())
            if (arg.rfind("--filename=", 0) == 0) return arg.substr(11);
        return "(none)";
    }

    const TestScratchDir scratch_;
    const std::string dir_ = scratch_.string();
    const std::string home_ = dir_ + "/home";

private:
    HostOptions saved_;
    std::vector<std::pair<std::string, std::string>> savedEnvironment_;
};

// As the game asks: default extension ".txt", no initial name, no flags, its filter.
INT_PTR Ask(bool open, CString* path, const char* initialName = nullptr, const char* initialDir = nullptr)
{
    CFileDialog dialog(open, ".txt", initialName, 0, kGameFilter, nullptr);
    dialog.m_ofn.lpstrInitialDir = initialDir;
    const INT_PTR result = dialog.DoModal();
    *path = dialog.GetPathName();
    return result;
}

TEST_F(FileDialogTest, ZenityIsStartedWithTheOpenAndSaveArguments)
{
    const std::string zenity = InstallFake("zenity");
    struct Case {
        bool open;
        std::vector<std::string> args;
    };
    // Not attached: these tests have no game window. The first dialog starts at home, the
    // next where the first one's file was.
    const Case cases[] = {
        {true,
         {zenity, "--file-selection", "--title=\303\226ffnen", "--filename=" + home_ + "/",
          "--file-filter=txt Files | *.txt", "--file-filter=All Files | *"}},
        {false,
         {zenity, "--file-selection", "--save", "--title=Speichern unter", "--filename=/tmp/",
          "--file-filter=txt Files | *.txt", "--file-filter=All Files | *"}},
    };
    WriteFile(dir_ + "/answer", "/tmp/spiel.txt\n");
    for (const Case& c : cases) {
        CString path;
        EXPECT_EQ(Ask(c.open, &path), IDOK);
        EXPECT_EQ(RecordedArguments(), c.args);
        EXPECT_STREQ(path, "/tmp/spiel.txt");
    }
}

TEST_F(FileDialogTest, ShellCharactersInPathsReachBothSidesUnchanged)
{
    InstallFake("zenity");
    const std::string marker = dir_ + "/pwned";
    const std::string nasty =
        "/tmp/mein spiel $(touch " + marker + "); `touch " + marker + "` 'a' \"b\" \\c *?.txt ";
    WriteFile(dir_ + "/answer", nasty + "\n");
    CString path;
    EXPECT_EQ(Ask(false, &path, nasty.c_str()), IDOK);
    EXPECT_EQ(path.str(), nasty);
    EXPECT_EQ(RecordedArguments().at(4), "--filename=" + nasty);
    EXPECT_FALSE(Exists(marker)) << "something ran the path through a shell";
}

TEST_F(FileDialogTest, TypedNamesGetTheDefaultExtensionInBothModes)
{
    InstallFake("zenity");
    WriteFile(dir_ + "/answer", "/home/spieler/r\xc3\xa4tsel\n");
    for (const bool open : {true, false}) {
        CString path;
        EXPECT_EQ(Ask(open, &path), IDOK);
        EXPECT_STREQ(path, "/home/spieler/r\xc3\xa4tsel.txt");
    }
}

// A file picked in the open dialog is loaded as it is named; the save dialog still
// completes the name, as it would a typed one.
TEST_F(FileDialogTest, AnExistingFileOpensUnderItsOwnName)
{
    InstallFake("zenity");
    const std::string existing = dir_ + "/spiel";
    WriteFile(existing, "|*5");
    struct Case {
        bool open;
        std::string answer;
        std::string expected;
    };
    const Case cases[] = {
        {true, existing, existing},
        {false, existing, existing + ".txt"},
        {true, dir_ + "/neu", dir_ + "/neu.txt"},
    };
    for (const Case& c : cases) {
        WriteFile(dir_ + "/answer", c.answer + "\n");
        CString path;
        EXPECT_EQ(Ask(c.open, &path), IDOK);
        EXPECT_EQ(path.str(), c.expected) << (c.open ? "open " : "save ") << c.answer;
    }
}

// A cancel stays silent. A dialog that fails (its status, its signal, or status 1 with more
// than chatter on standard error, as a zenity that cannot open its display ends) is named
// on standard output and in a box, with its own words on standard error.
TEST_F(FileDialogTest, ACancelIsSilentAndAFailureGivesItsLineAndABox)
{
    const std::string zenity = InstallFake("zenity");
    struct Case {
        const char* status;
        const char* errors;
        const char* signal;
        const char* answer;
        INT_PTR result;
        const char* why;  // the failure's reason in its line, null for no failure
    };
    const Case cases[] = {
        {"1", "", nullptr, "", IDCANCEL, nullptr},
        {"1", "Gtk-Message: 08:00:00.000: GtkDialog mapped without a transient parent.\n", nullptr, "",
         IDCANCEL, nullptr},
        {"0", "", nullptr, "", IDCANCEL, nullptr},
        {"0", "", nullptr, "\n", IDCANCEL, nullptr},
        {"0", "(zenity:7): Gtk-WARNING **: chatter\n", nullptr, "/tmp/x.txt\n", IDOK, nullptr},
        {"1", "(zenity:7): Gtk-WARNING **: 08:00:00.000: cannot open display: :9\n", nullptr, "", IDCANCEL,
         "Status 1"},
        {"5", "", nullptr, "/tmp/x.txt\n", IDCANCEL, "Status 5"},
        {"0", "", "9", "/tmp/x.txt\n", IDCANCEL, "Signal 9 (SIGKILL)"},
    };
    for (const Case& c : cases) {
        ResetScriptSeams();
        WriteFile(dir_ + "/status", c.status);
        WriteFile(dir_ + "/errors", c.errors);
        WriteFile(dir_ + "/answer", c.answer);
        if (c.signal)
            WriteFile(dir_ + "/signal", c.signal);
        else
            unlink((dir_ + "/signal").c_str());
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        CString path = "stale";
        EXPECT_EQ(Ask(true, &path), c.result) << c.status << " " << c.errors;
        const std::string line = testing::internal::GetCapturedStdout();
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(path.IsEmpty(), c.result == IDCANCEL) << c.status;
        if (!c.why) {
            EXPECT_EQ(line, "") << c.errors;
            EXPECT_EQ(printed, "") << c.errors;
            EXPECT_TRUE(MessageBoxLog().empty()) << c.errors;
            continue;
        }
        const std::string text = "Der Dateidialog " + zenity +
                                 " lie\xc3\x9f sich nicht \xc3\xb6"
                                 "ffnen (" +
                                 c.why + ").";
        EXPECT_EQ(line, text + "\n");
        EXPECT_NE(printed.find(c.errors), std::string::npos) << printed;
        EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{text});
    }
}

// The answer is read up to a path's length, and the wait ends with the program: neither an
// endless answer nor a child of the dialog holding its output holds the game up.
TEST_F(FileDialogTest, AnEndlessAnswerFailsAndAChildLeftBehindIsNotWaitedFor)
{
    const std::string zenity = InstallFakeProgram(dir_, "zenity", "#!/bin/sh\nexec /usr/bin/yes /tmp/a\n");
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CString path;
    EXPECT_EQ(Ask(true, &path), IDCANCEL);
    const std::string line = testing::internal::GetCapturedStdout();
    testing::internal::GetCapturedStderr();
    EXPECT_NE(line.find("Der Dateidialog " + zenity + " gab eine zu lange Antwort"), std::string::npos)
        << line;
    ASSERT_EQ(MessageBoxLog().size(), 1u);

    InstallFakeProgram(dir_, "zenity", R"SH(#!/bin/sh
/bin/sleep 60 &
echo $! > '@DIR@/left'
echo /tmp/g.txt
)SH");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(Ask(true, &path), IDOK);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_STREQ(path, "/tmp/g.txt");
    const pid_t left = static_cast<pid_t>(std::atol(ReadFile(dir_ + "/left").c_str()));
    ASSERT_GT(left, 0);
    EXPECT_EQ(kill(left, 0), 0) << "the child left behind still runs: the test shows nothing";
    kill(left, SIGTERM);
    EXPECT_LT(waited, std::chrono::seconds(30)) << "waited for the child the dialog left behind";
}

// The first Laden of a run starts where the game says (its collection); every later dialog
// starts in the folder last used; a save never proposes a folder the player cannot write
// to, but his documents.
TEST_F(FileDialogTest, TheFirstDialogStartsWhereTheGameSaysAndLaterOnesWhereThePlayerWas)
{
    InstallFake("zenity");
    const std::string collection = dir_ + "/medien/spiele";
    const std::string own = dir_ + "/eigene";
    ASSERT_TRUE(MakeDirectories(collection));
    ASSERT_TRUE(MakeDirectories(own));
    WriteFile(collection + "/1_leicht_001.txt", "|*5");
    struct Step {
        bool open;
        const char* answer;  // null: cancel
        std::string start;   // where this step's dialog starts
    };
    const Step steps[] = {
        {true, nullptr, collection + "/"},  // a cancel remembers nothing
        {false, nullptr, home_ + "/"},      // no folder of the game's for a save: home
        {true, "/medien/spiele/1_leicht_001.txt", collection + "/"},
        {true, "/eigene/neu.txt", collection + "/"},
        {true, nullptr, own + "/"},  // the folder last used wins over the game's
        {false, nullptr, own + "/"},
    };
    for (const Step& step : steps) {
        WriteFile(dir_ + "/status", step.answer ? "0" : "1");
        WriteFile(dir_ + "/answer", step.answer ? dir_ + step.answer + "\n" : "");
        CString path;
        Ask(step.open, &path, nullptr, step.open ? collection.c_str() : nullptr);
        EXPECT_EQ(StartArgument(), step.start) << (step.answer ? step.answer : "cancel");
    }
    if (geteuid() == 0) {
        std::printf("the read-only folder's step is left out: root may write anywhere\n");
        return;
    }
    chmod(own.c_str(), 0555);
    CString path;
    Ask(false, &path);
    EXPECT_EQ(StartArgument(), home_ + "/") << "a save proposed a folder the player cannot write to";
    chmod(own.c_str(), 0755);
}

// The player's documents folder as xdg-user-dirs names it, else home.
TEST_F(FileDialogTest, ASaveStartsInThePlayersDocumentsFolder)
{
    InstallFake("zenity");
    WriteFile(dir_ + "/status", "1");
    const std::string documents = home_ + "/Dokumente";
    const std::string elsewhere = dir_ + "/papiere";
    ASSERT_TRUE(MakeDirectories(documents));
    ASSERT_TRUE(MakeDirectories(elsewhere));
    ASSERT_TRUE(MakeDirectories(dir_ + "/config"));
    struct Case {
        const char* config;  // null: no user-dirs.dirs
        std::string start;
    };
    const Case cases[] = {
        {nullptr, home_ + "/"},
        {"# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n"
         "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
         documents + "/"},
        {nullptr, elsewhere + "/"},  // the absolute form, written below
        {"XDG_DOCUMENTS_DIR=\"$HOME/Fehlt\"\n", home_ + "/"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string config = dir_ + "/config/user-dirs.dirs";
        if (i == 2)
            WriteFile(config, "XDG_DOCUMENTS_DIR=\"" + elsewhere + "\"\n");
        else if (cases[i].config)
            WriteFile(config, cases[i].config);
        else
            unlink(config.c_str());
        ForgetFileDialogFolder();
        CString path;
        Ask(false, &path);
        EXPECT_EQ(StartArgument(), cases[i].start) << i;
    }
}

TEST_F(FileDialogTest, KDialogServesWhereThereIsNoZenity)
{
    const std::string kdialog = InstallFake("kdialog");
    WriteFile(dir_ + "/answer", "/tmp/k.txt\n");
    for (const bool open : {true, false}) {
        CString path;
        EXPECT_EQ(Ask(open, &path), IDOK);
        const std::vector<std::string> expected = {kdialog,
                                                   "--title",
                                                   open ? "\303\226ffnen" : "Speichern unter",
                                                   open ? "--getopenfilename" : "--getsavefilename",
                                                   open ? home_ : "/tmp",
                                                   "*.txt|txt Files\n*|All Files"};
        EXPECT_EQ(RecordedArguments(), expected);
        EXPECT_STREQ(path, "/tmp/k.txt");
    }
}

TEST_F(FileDialogTest, WithoutADialogProgramThePlayerIsToldInGerman)
{
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    CString path;
    EXPECT_EQ(Ask(true, &path), IDCANCEL);
    const std::string line = testing::internal::GetCapturedStdout();
    const std::string printed = testing::internal::GetCapturedStderr();
    const std::string text = "Kein Dateidialog verf\xc3\xbcgbar: bitte zenity oder kdialog installieren.";
    EXPECT_EQ(line, text + "\n");
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0], text);
    EXPECT_NE(printed.find(text), std::string::npos) << "the box's text, without a desktop";
    EXPECT_TRUE(path.IsEmpty());
}

// The fake only answers once the game has handled a message posted before the dialog
// opened: the dialog must keep dispatching while it waits.
class CHandledMarker : public CWnd {
public:
    std::string marker;

protected:
    LRESULT OnNotify(WPARAM, LPARAM)
    {
        WriteFile(marker, "");
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

UINT WM_DIALOGTESTNOTIFY = RegisterWindowMessageA("DIALOGTESTNOTIFY");

BEGIN_MESSAGE_MAP(CHandledMarker, CWnd)
ON_REGISTERED_MESSAGE(WM_DIALOGTESTNOTIFY, &CHandledMarker::OnNotify)
END_MESSAGE_MAP()

TEST_F(FileDialogTest, MessagesAreDispatchedWhileTheDialogIsOpen)
{
    InstallFake("zenity");
    WriteFile(dir_ + "/wait", "");
    WriteFile(dir_ + "/answer", "/tmp/w.txt\n");
    CHandledMarker window;
    window.marker = dir_ + "/handled";
    int storage = 0;
    ASSERT_TRUE(window.Attach(reinterpret_cast<HWND>(&storage)));
    PostMessageA(window.GetSafeHwnd(), WM_DIALOGTESTNOTIFY, 0, 0);
    CString path;
    EXPECT_EQ(Ask(true, &path), IDOK);
    EXPECT_STREQ(path, "/tmp/w.txt");
    window.Detach();
}

TEST_F(FileDialogTest, ScriptedAnswersAreTakenInOrderWithoutAProgram)
{
    InstallFake("zenity");
    ChooseHost({.scripted = true});
    ScriptQueueFileAnswer(std::string("/tmp/mein spiel"));
    ScriptQueueFileAnswer(std::nullopt);
    ScriptQueueFileAnswer(std::string("/tmp/$(x) 'y'.txt"));
    struct Step {
        INT_PTR result;
        const char* path;
    };
    const Step steps[] = {{IDOK, "/tmp/mein spiel.txt"},
                          {IDCANCEL, ""},
                          {IDOK, "/tmp/$(x) 'y'.txt"},
                          {IDCANCEL, ""}};  // the queue is empty by now
    for (const Step& step : steps) {
        CString path;
        EXPECT_EQ(Ask(false, &path), step.result);
        EXPECT_STREQ(path, step.path);
    }
    EXPECT_FALSE(Exists(dir_ + "/argv"));
}

TEST_F(FileDialogTest, HeadlessRunsWithoutAScriptCancelWithoutAProgram)
{
    InstallFake("zenity");
    ChooseHost({.headless = true});
    CString path;
    EXPECT_EQ(Ask(true, &path), IDCANCEL);
    EXPECT_FALSE(Exists(dir_ + "/argv"));
    EXPECT_TRUE(MessageBoxLog().empty());
}

}  // namespace
