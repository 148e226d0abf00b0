// The scripted cursor and focus without a window: what the frame loop and the input
// devices read in a scripted run.
#include <gtest/gtest.h>

#include "platform/win/host.h"
#include "platform/win/internal/focus.h"
#include "platform/win/win_script.h"
#include "platform/win/windows_api.h"

namespace {

TEST(ScriptSeams, CursorIsTheScriptedClientPosition)
{
    const HostOptions saved = ChosenHost();
    ChooseHost({.scripted = true});
    ResetScriptSeams();
    POINT point{-1, -1};
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_EQ(point.x, 0);
    EXPECT_EQ(point.y, 0);
    ScriptSetCursor(655, 373);
    ASSERT_TRUE(GetCursorPos(&point));
    EXPECT_TRUE(ScreenToClient(nullptr, &point));  // client origin = screen origin
    EXPECT_EQ(point.x, 655);
    EXPECT_EQ(point.y, 373);

    EXPECT_TRUE(MainWindowHasFocus());
    ScriptSetFocus(false);  // no window yet: nothing to post to, but it is remembered
    EXPECT_FALSE(MainWindowHasFocus());
    ResetScriptSeams();
    EXPECT_TRUE(MainWindowHasFocus());
    ChooseHost(saved);
}

}  // namespace
