// AfxMessageBox where no box can be shown: a scripted run answers at once, a headless run
// and a run without a desktop print the text; all record it in UTF-8 for the state dump.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/win/afx.h"
#include "platform/win/host.h"
#include "platform/win/win_script.h"

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = Host();
        ResetScriptSeams();
    }
    void TearDown() override
    {
        Host() = saved_;
        ResetScriptSeams();
    }

private:
    HostOptions saved_;
};

TEST_F(MessageBoxTest, ScriptedRunsRecordTheTextsInOrderAndAnswerOk)
{
    Host().scripted = true;
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox("Direct3D nicht verf\xfcgbar"), IDOK);
    EXPECT_EQ(AfxMessageBox("Fertig", MB_OK), IDOK);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    const std::vector<std::string> expected = {"Direct3D nicht verf\xc3\xbcgbar", "Fertig"};
    EXPECT_EQ(MessageBoxLog(), expected);
}

TEST_F(MessageBoxTest, HeadlessRunsPrintTheTextInUtf8)
{
    Host().headless = true;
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
    char pattern[] = "/tmp/nelox-message-box-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string dir = pattern, fake = dir + "/zenity";
    std::ofstream(fake) << "#!/bin/sh\nexit 1\n";
    chmod(fake.c_str(), 0755);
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
    unlink(fake.c_str());
    rmdir(dir.c_str());
    EXPECT_EQ(printed, "Fertig\n");
    EXPECT_EQ(MessageBoxLog(), std::vector<std::string>{"Fertig"});
}

}  // namespace
