// The game object's construction, defaults, start-up and teardown.
#include "game/sudoku_game.h"

#include <algorithm>

#include "media/media_path.h"
#include "platform/win/afx.h"
#include "render/scene_layout.h"

CSudokuGame::CSudokuGame()
    : musicMuted(false),
      infoScrolling(false),
      flipActive(false),
      infoShown(false),
      solutionShown(false),
      selectedDigit(0),
      rowY{},
      colX{},
      cursorCol(0),
      cursorRow(0),
      screenCursor{0, 0},
      clientCursor{0, 0},
      infoScrollFrame(0),
      arrowKeyFrame(0),
      placedCount(0),
      graphBuilder(nullptr),
      window(nullptr),
      running(false),
      mediaControl(nullptr),
      mediaEvent(nullptr),
      mediaSeeking(nullptr),
      quadPositions{},
      quadTexCoords{},
      mousePos{0, 0},
      showFrameRate(false),
      sceneryCount(0),
      flipFrame(0)
{
    // Flags and counters get their real values from SetDefaults; they are zeroed here only
    // so that nothing is ever read uninitialised. The board starts empty.
    std::fill(std::begin(grid), std::end(grid), 0);
    std::fill(std::begin(savedGrid), std::end(savedGrid), 0);
    std::fill(std::begin(solutionGrid), std::end(solutionGrid), 0);
    std::fill(std::begin(cellStone), std::end(cellStone), -1);
    solver.size = 9;
    solver.blockSize = 3;
    solver.lastIndex = 80;
    std::fill(std::begin(solver.cells), std::end(solver.cells), 0);
}

// Members go in reverse order of declaration: the undo storage, then every quad (each
// releasing its buffer and texture), then the render device, so no resource outlives the
// device that made it. The music interfaces belong to ReleaseMusic.
CSudokuGame::~CSudokuGame() = default;

void CSudokuGame::SetDefaults()
{
    showFrameRate = false;
    musicMuted = false;
    infoShown = false;
    infoScrolling = true;
    flipActive = false;
    solutionShown = false;

    placedCount = 0;
    infoScrollFrame = 0;
    arrowKeyFrame = 0;
    sceneryCount = 0;
    mousePos = {0, 0};
    cursorCol = 0;
    cursorRow = 0;
    selectedDigit = 0;
    flipFrame = 0;

    solver.BuildPeerTables();

    std::copy(std::begin(kColX), std::end(kColX), colX);
    std::copy(std::begin(kRowY), std::end(kRowY), rowY);

    exeDir = ExecutableDirectory();

    std::copy(std::begin(kQuadPositionTemplate), std::end(kQuadPositionTemplate), quadPositions);
    std::copy(std::begin(kQuadTexCoordTemplate), std::end(kQuadTexCoordTemplate), quadTexCoords);
}

bool CSudokuGame::StartUp(CWnd* dialog)
{
    window = dialog;
    if (window) window->GetWindowText(windowTitle);

    const bool haveDevice = renderDevice.InitDevice(window);
    if (!haveDevice)
        AfxMessageBox(
            "Direct3D nicht verf\xfc"
            "gbar");
    if (!keyboard.Init(window))
        AfxMessageBox(
            "DirectInput nicht verf\xfc"
            "gbar");
    if (!mouse.Init(window))
        AfxMessageBox(
            "DirectInput nicht verf\xfc"
            "gbar");

    // Without a device nothing can be drawn or played: the camera, the scene and every
    // texture load would need it. The caller ends the game cleanly instead.
    if (!haveDevice) return false;

    renderDevice.SetupCamera();
    SetDefaults();
    BuildScene();
    StartMusic();
    RestartMusic();
    return true;
}
