// Inside the window layer: what the scripted-run seams hold, for the calls that answer
// from it (cursor, focus, message boxes, file dialogs).
#pragma once

#include <optional>
#include <string>

#include "platform/win/win_types.h"

POINT ScriptedCursor();
bool ScriptedFocus();
// The next queued file dialog answer: false when none is queued, else *answer is the path
// or std::nullopt for cancel.
bool TakeScriptedFileAnswer(std::optional<std::string>* answer);
void RecordMessageBox(std::string textUtf8);
