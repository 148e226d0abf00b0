// CNeloxDlg: the one fixed window. It owns the game, starts it in OnInitDialog and hosts
// the frame loop inside its paint handler.
#pragma once

#include "game/sudoku_game.h"
#include "platform/win/afx.h"

class CNeloxDlg : public CDialog {
public:
    CNeloxDlg(CWnd* parent = nullptr);
    ~CNeloxDlg() override;

    BOOL OnInitDialog() override;

    // False when the game could not start (no device): the program ends with an error.
    bool Started() const { return started_; }
    // False when the window itself could not be created, so OnInitDialog never ran.
    bool Initialized() const { return initialized_; }

    HICON m_hIcon;
    CSudokuGame game;

protected:
    void OnPaint();
    HCURSOR OnQueryDragIcon();
    void OnClose();
    LRESULT OnGraphNotify(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    bool started_ = false;
    bool initialized_ = false;
    bool loopEntered_ = false;
};
