// The close button's command inside a real modal run: the dialog ends with result 1. It
// needs the main window, on SDL's offscreen driver (EGL), but no display.
#include <gtest/gtest.h>

#include "game/sudoku_game.h"
#include "platform/win/afx.h"
#include "platform/win/host.h"

namespace {

// Closes at once, from inside the modal run, as the close button does from a frame.
class ClosingDialog : public CDialog {
public:
    explicit ClosingDialog(CSudokuGame& game) : CDialog(0), game_(game) {}
    BOOL OnInitDialog() override
    {
        game_.window = this;
        game_.running = true;
        game_.CloseCommand();
        return TRUE;
    }

private:
    CSudokuGame& game_;
};

}  // namespace

TEST(CloseCommandTest, EndsTheModalRunWithResultOne)
{
    const HostOptions saved = ChosenHost();
    ChooseHost({.headless = true, .audio = false});
    {
        CSudokuGame game;
        ClosingDialog dialog(game);
        EXPECT_EQ(dialog.DoModal(), 1);
        EXPECT_FALSE(game.running);
        game.window = nullptr;
    }
    ChooseHost(saved);
}
