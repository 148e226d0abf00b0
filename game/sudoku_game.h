// CSudokuGame: the one object that holds the whole game. Its operations are defined in
// the folder of their subsystem (core/ moves, solution view, puzzle files and commands;
// input/ keys, clicks and cursor; render/ scene, stones, panels; media/ music and paths;
// game/ construction, start-up and the frame loop).
#pragma once

#include "core/stack.h"
#include "input/key_input.h"
#include "platform/dshow/dshow.h"
#include "platform/win/cstring.h"
#include "render/quad_object.h"
#include "render/render_device.h"
#include "sudoku/solver.h"

class CWnd;

class CSudokuGame {
public:
    CSudokuGame();
    ~CSudokuGame();
    CSudokuGame(const CSudokuGame&) = delete;
    CSudokuGame& operator=(const CSudokuGame&) = delete;

    // --- game/: start-up and the frame loop
    bool StartUp(CWnd* window);
    void SetDefaults();
    void RunFrameLoop();
    // Step 7 of a frame: clear, begin and draw every object in layer order.
    void DrawScene();

    // --- core/moves.cpp (row and col of a cell on the board, 0-8; digit 1-9)
    void PlaceDigit(int row, int col, int digit);
    void EraseCell(int row, int col);
    void Undo();
    void ClearEntries();
    void ResetBoard(bool clearStacks);

    // --- core/solution_view.cpp
    void ShowSolution(float angle);
    void HideSolution(float angle);
    void FillSolutionGrid();

    // --- core/puzzle_commands.cpp (file operations and the load and save commands)
    void LoadPuzzleFile(const char* path, int* board, bool loadValues);
    CString AskFileName(bool open);
    void LoadCommand();
    void SaveCommand();
    void LoadStartPuzzle();
    void ShowLoadedPuzzle(const int* board, const int* cells);

    // --- input/keyboard_commands.cpp, input/mouse_commands.cpp, input/cell_cursor.cpp
    void PollKeyboardCommands();
    void RunKeyCommand(int index);
    void PollMouseButtons();
    void LeftClick();
    int PickInGroup(const char* group, int y);
    void SelectTile(int value);
    void RestoreTiles();
    void SetSlotTexture(const char* relativePath, int slot);
    int ColumnAt(int x) const;
    int RowAt(int y) const;
    void SelectCell(int column, int row);  // a cell on the board: column and row 0-8
    void RightClick();
    void CloseCommand();

    // --- render/scene.cpp, render/stones.cpp, render/info_panels.cpp
    void BuildScene();
    void BuildStone(int cell, int value);
    void RebuildStones(const int* source, float angle);
    void ToggleInfoPanels();

    // --- media/music.cpp, media/media_path.cpp
    void StartMusic();
    void RestartMusic();
    void OnGraphNotify();
    void ToggleMusic();
    void ReleaseMusic();
    CString MediaPath(const char* relative) const;

    // --- Fields, in the order the game was designed with.
    CString exeDir;
    bool musicMuted;
    bool infoScrolling;
    bool flipActive;
    bool infoShown;
    bool solutionShown;
    int grid[81];
    int savedGrid[81];
    int solutionGrid[81];
    int cellStone[81];
    int selectedDigit;
    float rowY[9];
    float colX[9];
    int cursorCol;
    int cursorRow;
    POINT screenCursor;
    POINT clientCursor;
    int infoScrollFrame;
    int arrowKeyFrame;
    int placedCount;
    CKeyInput keyboard;
    CMouseInput mouse;
    IGraphBuilder* graphBuilder;
    CWnd* window;
    bool running;
    CString windowTitle;
    IMediaControl* mediaControl;
    IMediaEventEx* mediaEvent;
    IMediaSeeking* mediaSeeking;
    CRenderDevice renderDevice;
    Class_3D_Object scenery[24];
    Class_3D_Object playfield;
    Class_3D_Object target;
    Class_3D_Object stones[81];
    CSolver solver;
    D3DXVECTOR3 quadPositions[10];
    D3DXVECTOR2 quadTexCoords[4];
    POINT mousePos;
    Stack<STACKELEMENT, 100> undoStack;
    bool showFrameRate;
    int sceneryCount;
    int flipFrame;
    // StartMusic's CoInitialize not yet balanced by ReleaseMusic, so that a second
    // ReleaseMusic (close button, then the close box) leaves COM balanced.
    bool musicComInitialized = false;
};

// Module state of the command polls: one press flag per command key and mouse button.
extern bool keyWasDown[17];
extern bool buttonWasDown[2];
extern const int commandKeys[17];
extern const int mouseButtons[2];

// The message the music graph posts to the dialog; registered as "GRAPHNOTIFY" during
// static initialisation.
extern UINT WM_GRAPHNOTIFY;
