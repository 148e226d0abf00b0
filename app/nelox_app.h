// CNeloxApp: runs the one modal dialog and ends when it ends.
#pragma once

#include "platform/win/afx.h"

class CNeloxApp : public CWinApp {
public:
    CNeloxApp();
    BOOL InitInstance() override;

    // 0 after a normal end; 1 when the game could not start.
    int exitStatus = 0;
};

extern CNeloxApp theApp;
