// CFileDialog against a fake dialog program on PATH: the argument vector it is started
// with, a chosen path full of shell characters coming back unchanged, cancel, the kdialog
// fallback, no program at all, messages dispatched while it is open, and the scripted and
// headless answers that never start a program.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/afx.h"
#include "platform/win/host.h"
#include "platform/win/win_script.h"
#include "tests/support/test_scratch.h"
#include "tests/win/fake_program.h"

namespace {

const char* const kGameFilter = "txt Files (*.txt)|*.txt|All Files (*.*)|*.*||";

// The fake records its arguments (zero-separated) in argv, chatters on standard error as
// GTK does, waits for the file handled when the file wait exists, prints the file answer
// and exits with the number in status.
const char* const kFakeProgram = R"SH(#!/bin/sh
d='@DIR@'
for a in "$0" "$@"; do printf '%s\000' "$a"; done > "$d/argv"
echo "Gtk-WARNING: chatter" >&2
if [ -e "$d/wait" ]; then
  n=0
  while [ ! -e "$d/handled" ]; do
    n=$((n+1))
    if [ $n -gt 500 ]; then exit 1; fi
    /bin/sleep 0.01
  done
fi
if [ -e "$d/answer" ]; then /bin/cat "$d/answer"; fi
if [ -e "$d/status" ]; then exit "$(/bin/cat "$d/status")"; fi
exit 0
)SH";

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
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ASSERT_FALSE(dir_.empty()) << "no scratch directory";
        setenv("PATH", dir_.c_str(), 1);  // only the fakes: never the desktop's real dialog
    }
    void TearDown() override
    {
        setenv("PATH", savedPath_.c_str(), 1);
        ChooseHost(saved_);
        ResetScriptSeams();
    }

    std::string InstallFake(const std::string& name) { return InstallFakeProgram(dir_, name, kFakeProgram); }
    std::vector<std::string> RecordedArguments() const { return ::RecordedArguments(dir_); }

    const TestScratchDir scratch_;
    const std::string dir_ = scratch_.string();

private:
    HostOptions saved_;
    std::string savedPath_;
};

// As the game asks: default extension ".txt", no initial name, no flags, its filter.
INT_PTR Ask(bool open, CString* path, const char* initialName = nullptr)
{
    CFileDialog dialog(open, ".txt", initialName, 0, kGameFilter, nullptr);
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
    const Case cases[] = {
        {true,
         {zenity, "--file-selection", "--title=\303\226ffnen", "--file-filter=txt Files | *.txt",
          "--file-filter=All Files | *"}},
        {false,
         {zenity, "--file-selection", "--save", "--title=Speichern unter", "--file-filter=txt Files | *.txt",
          "--file-filter=All Files | *"}},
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

// Only a dialog that fails has its say on standard error (with what it said itself); a
// cancel, an empty answer or a chosen file leave the player's terminal alone.
TEST_F(FileDialogTest, CancelAndFailureGiveIdCancelAndOnlyFailuresAreReported)
{
    InstallFake("zenity");
    struct Case {
        const char* status;
        const char* answer;
        INT_PTR result;
        bool reported;
    };
    const Case cases[] = {{"1", "", IDCANCEL, false},
                          {"0", "", IDCANCEL, false},
                          {"0", "\n", IDCANCEL, false},
                          {"5", "/tmp/x.txt\n", IDCANCEL, true},
                          {"0", "/tmp/x.txt\n", IDOK, false}};
    for (const Case& c : cases) {
        WriteFile(dir_ + "/status", c.status);
        WriteFile(dir_ + "/answer", c.answer);
        testing::internal::CaptureStderr();
        CString path = "stale";
        EXPECT_EQ(Ask(true, &path), c.result) << c.status;
        EXPECT_EQ(path.IsEmpty(), c.result == IDCANCEL) << c.status;
        const std::string printed = testing::internal::GetCapturedStderr();
        EXPECT_EQ(printed.find("status 5") != std::string::npos, c.reported) << printed;
        EXPECT_EQ(printed.find("chatter") != std::string::npos, c.reported) << printed;
    }
}

TEST_F(FileDialogTest, KDialogServesWhereThereIsNoZenity)
{
    const std::string kdialog = InstallFake("kdialog");
    WriteFile(dir_ + "/answer", "/tmp/k.txt\n");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    for (const bool open : {true, false}) {
        CString path;
        EXPECT_EQ(Ask(open, &path), IDOK);
        const std::vector<std::string> expected = {kdialog,
                                                   "--title",
                                                   open ? "\303\226ffnen" : "Speichern unter",
                                                   open ? "--getopenfilename" : "--getsavefilename",
                                                   cwd,
                                                   "*.txt|txt Files\n*|All Files"};
        EXPECT_EQ(RecordedArguments(), expected);
        EXPECT_STREQ(path, "/tmp/k.txt");
    }
}

TEST_F(FileDialogTest, WithoutADialogProgramThePlayerIsToldInGerman)
{
    // No desktop for the message box either, so its text goes to standard error.
    const char* display = std::getenv("DISPLAY");
    const std::string savedDisplay = display ? display : "";
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");
    testing::internal::CaptureStderr();
    CString path;
    EXPECT_EQ(Ask(true, &path), IDCANCEL);
    const std::string printed = testing::internal::GetCapturedStderr();
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    const std::string text = "Kein Dateidialog verf\xc3\xbcgbar: bitte zenity oder kdialog installieren.";
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0], text);
    EXPECT_NE(printed.find(text), std::string::npos);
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
