// The game state as one JSON object, for scripted runs and end-to-end tests.
#pragma once

#include <string>
#include <vector>

class CSudokuGame;

struct DumpContext {
    int frame = 0;
    const char* music = "none";                          // "none", "playing" or "released"
    const std::vector<std::string>* messages = nullptr;  // message box texts, UTF-8
};

std::string DumpGameState(const CSudokuGame& game, const DumpContext& context);
