// AfxMessageBox where no box can be shown: a scripted run answers at once, a headless run
// prints the text; both record it in UTF-8 for the state dump.
#include <gtest/gtest.h>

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

}  // namespace
