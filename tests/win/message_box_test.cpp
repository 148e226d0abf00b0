// AfxMessageBox: a scripted run answers at once, a headless run and a run without a
// desktop print the text, all record it in UTF-8 for the state dump; on a desktop the box
// program is started with the text and the icon the type asks for, and the thread's
// messages are dispatched until the player has answered it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/afx.h"
#include "platform/win/host.h"
#include "platform/win/internal/message_box_child.h"
#include "platform/win/text_encoding.h"
#include "platform/win/win_script.h"
#include "tests/support/test_scratch.h"
#include "tests/win/fake_program.h"

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = ChosenHost();
        ResetScriptSeams();
    }
    void TearDown() override
    {
        ChooseHost(saved_);
        ResetScriptSeams();
    }

private:
    HostOptions saved_;
};

TEST_F(MessageBoxTest, ScriptedRunsRecordTheTextsInOrderAndAnswerOk)
{
    ChooseHost({.scripted = true});
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox("Direct3D nicht verf\xfcgbar"), IDOK);
    EXPECT_EQ(AfxMessageBox("Fertig", MB_OK), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::vector<std::string> expected = {"Direct3D nicht verf\xc3\xbcgbar", "Fertig"};
    EXPECT_EQ(MessageBoxLog(), expected);
}

TEST_F(MessageBoxTest, HeadlessRunsPrintTheTextInUtf8)
{
    ChooseHost({.headless = true});
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox("DirectInput nicht verf\xfcgbar"), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "DirectInput nicht verf\xc3\xbcgbar\n");
    ASSERT_EQ(MessageBoxLog().size(), 1u);
    EXPECT_EQ(MessageBoxLog()[0], "DirectInput nicht verf\xc3\xbcgbar");
}

// Without a desktop SDL's own box runs zenity, which fails to open a display; SDL takes that
// for an answer. The text must still reach the player's terminal.
TEST_F(MessageBoxTest, WithoutADesktopTheTextGoesToStandardError)
{
    const ScratchDir scratch("message-box");
    const std::string dir = scratch.string();
    ASSERT_TRUE(WriteExecutable(dir + "/zenity", "#!/bin/sh\nexit 1\n"));
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    const char* display = std::getenv("DISPLAY");
    const std::string savedDisplay = display ? display : "";
    setenv("PATH", dir.c_str(), 1);
    unsetenv("DISPLAY");
    unsetenv("WAYLAND_DISPLAY");

    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox("Fertig"), IDOK);
    const std::string printed = testing::internal::GetCapturedStderr();

    setenv("PATH", path.c_str(), 1);
    if (display) setenv("DISPLAY", savedDisplay.c_str(), 1);
    EXPECT_EQ(printed, "Fertig\n");
    EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{"Fertig"});
}

TEST(MessageBoxArguments, TheIconIsTheOneTheTypeAsksForAndTheTextComesLast)
{
    struct Case {
        UINT type;
        unsigned long parent;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // The finish box asks for no icon (MB_OK), so it shows none.
        {MB_OK, 0, {"box", "--", "Nelox", "--Fertig"}},
        {MB_ICONEXCLAMATION, 0, {"box", "--icon", "warning", "--", "Nelox", "--Fertig"}},
        {MB_ICONHAND, 0, {"box", "--icon", "error", "--", "Nelox", "--Fertig"}},
        {MB_ICONASTERISK, 0, {"box", "--icon", "information", "--", "Nelox", "--Fertig"}},
        {MB_ICONQUESTION, 0, {"box", "--icon", "information", "--", "Nelox", "--Fertig"}},
        {MB_OK, 0x2a00005, {"box", "--x11-parent", "44040197", "--", "Nelox", "--Fertig"}},
    };
    for (const Case& c : cases) {
        MessageBoxRequest request;
        request.titleUtf8 = "Nelox";
        request.textUtf8 = "--Fertig";  // a text that looks like an option stays the text
        request.type = c.type;
        request.x11Parent = c.parent;
        EXPECT_EQ(MessageBoxArguments("box", request), c.expected) << c.type;
    }
    EXPECT_EQ(MessageBoxSdlFlags(MessageBoxIconName(MB_OK)), 0u);
    EXPECT_EQ(MessageBoxSdlFlags("warning"), static_cast<Uint32>(SDL_MESSAGEBOX_WARNING));
}

// The fake box program records its arguments (zero-separated), says it is open, and is
// answered once the test's window has handled a message posted while it was open: so it
// only ends in time when the thread keeps dispatching. It ends with the status in status.
const char* const kFakeBox = R"SH(#!/bin/sh
d='@DIR@'
for a in "$0" "$@"; do printf '%s\000' "$a"; done > "$d/argv"
: > "$d/open"
n=0
while [ ! -e "$d/handled" ]; do
  n=$((n+1))
  if [ $n -gt 1000 ]; then exit 3; fi
  /bin/sleep 0.01
done
if [ -e "$d/status" ]; then exit "$(/bin/cat "$d/status")"; fi
exit 0
)SH";

bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

UINT WM_BOXTESTNOTIFY = RegisterWindowMessageA("BOXTESTNOTIFY");

// Stands in for the game's dialog: the notification (as the music's) answers the fake
// box, and paints are counted.
class CBoxOwner : public CWnd {
public:
    std::string handledMarker;
    int paints = 0;

protected:
    LRESULT OnNotify(WPARAM, LPARAM)
    {
        WriteFile(handledMarker, "");
        return 0;
    }
    void OnPaint() { ++paints; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBoxOwner, CWnd)
ON_REGISTERED_MESSAGE(WM_BOXTESTNOTIFY, &CBoxOwner::OnNotify)
ON_WM_PAINT()
END_MESSAGE_MAP()

class DesktopBoxTest : public MessageBoxTest {
protected:
    void SetUp() override
    {
        MessageBoxTest::SetUp();
        ASSERT_FALSE(dir_.empty()) << "no scratch directory";
        SetMessageBoxProgram(InstallFakeProgram(dir_, "box", kFakeBox));
        // The box is only tried where a desktop is named; the fake needs none.
        const char* display = std::getenv("DISPLAY");
        savedDisplay_ = display ? std::optional<std::string>(display) : std::nullopt;
        setenv("DISPLAY", ":nelox-test", 1);
        // No dialog program of the desktop's but a test's own.
        savedPath_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ASSERT_EQ(mkdir(zenityDir_.c_str(), 0755), 0);
        setenv("PATH", zenityDir_.c_str(), 1);
        owner_.handledMarker = dir_ + "/handled";
        ASSERT_TRUE(owner_.Attach(reinterpret_cast<HWND>(&storage_)));
    }
    void TearDown() override
    {
        owner_.Detach();
        SetMessageBoxProgram("");
        setenv("PATH", savedPath_.c_str(), 1);
        if (savedDisplay_)
            setenv("DISPLAY", savedDisplay_->c_str(), 1);
        else
            unsetenv("DISPLAY");
        MessageBoxTest::TearDown();
    }

    // Shows the box; a thread posts the notification once the box is open, as the music's
    // thread does at the end of the track.
    int ShowWhilePosting(const char* text, UINT type)
    {
        std::thread poster([this] {
            const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            while (!Exists(dir_ + "/open") && std::chrono::steady_clock::now() < limit)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            PostMessageA(owner_.GetSafeHwnd(), WM_BOXTESTNOTIFY, 0, 0);
        });
        const int answer = AfxMessageBox(text, type);
        poster.join();
        return answer;
    }

    std::vector<std::string> RecordedArguments() const { return ::RecordedArguments(dir_); }

    const TestScratchDir scratch_;
    const std::string dir_ = scratch_.string();
    const std::string zenityDir_ = dir_ + "/desktop";
    CBoxOwner owner_;

private:
    int storage_ = 0;
    std::optional<std::string> savedDisplay_;
    std::string savedPath_;
};

TEST_F(DesktopBoxTest, MessagesAreDispatchedWhileTheBoxIsOpen)
{
    InvalidateRect(owner_.GetSafeHwnd(), nullptr, FALSE);  // the desktop asks for a repaint
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowWhilePosting("Fertig", MB_OK), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the box was answered in time";
    EXPECT_TRUE(Exists(dir_ + "/handled"));
    EXPECT_EQ(owner_.paints, 1);
    const std::vector<std::string> args = RecordedArguments();
    ASSERT_GE(args.size(), 4u);
    EXPECT_EQ(args[args.size() - 3], "--") << "title and text come after the options";
    EXPECT_EQ(args.back(), "Fertig");
    EXPECT_EQ(std::find(args.begin(), args.end(), "--icon"), args.end()) << "the finish box has no icon";
    EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{"Fertig"});
}

TEST_F(DesktopBoxTest, ABoxThatCannotBeShownLeavesTheTextOnStandardError)
{
    WriteFile(dir_ + "/status", "2\n");  // as the box program ends without a display
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowWhilePosting("DirectInput nicht verf\xfcgbar", MB_ICONEXCLAMATION), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "DirectInput nicht verf\xc3\xbcgbar\n");
    const std::vector<std::string> args = RecordedArguments();
    EXPECT_NE(std::find(args.begin(), args.end(), "warning"), args.end());
    EXPECT_EQ(args.back(), "DirectInput nicht verf\xc3\xbcgbar");
}

// A zenity of the test's: records its arguments in desktop/argv, says on standard error
// what desktop/errors holds, ends with the status in desktop/status (0 without).
const char* const kFakeZenity = R"SH(#!/bin/sh
d='@DIR@'
for a in "$0" "$@"; do printf '%s\000' "$a"; done > "$d/argv"
if [ -e "$d/errors" ]; then /bin/cat "$d/errors" >&2; fi
if [ -e "$d/status" ]; then exit "$(/bin/cat "$d/status")"; fi
exit 0
)SH";

// Where the desktop's dialog program is there, the box is its own: the kind by the icon,
// the German text as it stands (no markup), answered by OK or Escape alike.
TEST_F(DesktopBoxTest, TheDesktopsZenityShowsTheBoxWithItsTextAndKind)
{
    const std::string zenity = InstallFakeProgram(zenityDir_, "zenity", kFakeZenity);
    struct Case {
        UINT type;
        const char* status;
        const char* kind;
    };
    const Case cases[] = {
        {MB_OK, "0", "--info"},
        {MB_ICONHAND, "0", "--error"},
        {MB_ICONEXCLAMATION, "1", "--warning"},  // closed with Escape
        {MB_ICONASTERISK, "0", "--info"},
    };
    for (const Case& c : cases) {
        ResetScriptSeams();
        WriteFile(zenityDir_ + "/status", c.status);
        testing::internal::CaptureStderr();
        EXPECT_EQ(AfxMessageBox("Fehler beim Laden von /tmp/<a&b>.txt", c.type), IDOK);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.kind;
        const std::vector<std::string> expected = {zenity, c.kind, "--title=" + Cp1252ToUtf8(AfxGetAppName()),
                                                   "--text=Fehler beim Laden von /tmp/<a&b>.txt",
                                                   "--no-markup"};
        EXPECT_EQ(::RecordedArguments(zenityDir_), expected);
        EXPECT_FALSE(Exists(dir_ + "/argv")) << "the box program was started too";
    }
}

// A zenity that cannot open (no display it can use) hands the box on to the box program.
TEST_F(DesktopBoxTest, AZenityThatCannotOpenHandsTheBoxOnToTheBoxProgram)
{
    InstallFakeProgram(zenityDir_, "zenity", kFakeZenity);
    WriteFile(zenityDir_ + "/status", "1");
    WriteFile(zenityDir_ + "/errors", "(zenity:9): Gtk-WARNING **: 08:00:00.000: cannot open display: :7\n");
    testing::internal::CaptureStderr();
    EXPECT_EQ(ShowWhilePosting("Fertig", MB_OK), IDOK);
    const std::string printed = testing::internal::GetCapturedStderr();
    EXPECT_NE(printed.find("failed (Status 1)"), std::string::npos) << printed;
    EXPECT_EQ(RecordedArguments().back(), "Fertig") << "the box program did not show the box";
}

// What Windows-1252 cannot hold (a file name in another script) reaches the box as it is.
TEST_F(MessageBoxTest, AWideTextKeepsEveryCharacter)
{
    ChooseHost({.scripted = true});
    EXPECT_EQ(AfxMessageBox(L"Fehler beim Laden von /tmp/\u65e5\u672c \u0141\u00f3d\u017a.txt"), IDOK);
    EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{"Fehler beim Laden von /tmp/\xe6\x97\xa5\xe6\x9c\xac "
                                                        "\xc5\x81\xc3\xb3"
                                                        "d\xc5\xba.txt"});
}

}  // namespace
