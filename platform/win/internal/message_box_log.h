// Internal to platform/win: the record behind MessageBoxLog() (win_script.h), kept with the
// script seams, which clear it with everything else on ResetScriptSeams.
#pragma once

#include <string>

// Every box text, real or scripted, in the order shown (UTF-8).
void RecordMessageBox(std::string textUtf8);
