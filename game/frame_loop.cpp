// The frame loop: input, cursor keys, flip and scroll animations, drawing, caption,
// presentation and the message pump, frame after frame. Every speed is counted in frames.
// Between frames the loop may rest, when nothing the window shows can change before input
// or a message comes: on waking it runs the frames that passed meanwhile, the same steps
// without drawing and presenting them.
#include <algorithm>
#include <cstdio>

#include "game/frame_hooks.h"
#include "game/sudoku_game.h"
#include "platform/dinput/dinput_frame.h"
#include "platform/win/afx.h"
#include "platform/win/rest.h"

namespace {

constexpr int kArrowPollInterval = 9;
constexpr float kCursorRowStep = 0.29f;
constexpr float kCursorColStep = 0.177f;
constexpr int kFlipLength = 35;
constexpr int kFlipSwitchFrame = 25;
constexpr float kFlipStep = 0.10134f;
constexpr float kNewStoneAngle = 5.26968f;
constexpr float kInfoScrollStep = 0.005f;
constexpr float kInfoPanelJump = -5.8f;
constexpr int kInfoPanel1JumpFrame = 580;
constexpr int kInfoPanel2JumpFrame = 1160;

// Read only every ninth frame; a frame that does not read them says so to the input
// layer, so that a tap between two polls waits for the next one.
constexpr int kArrowKeys[] = {DIK_UP, DIK_DOWN, DIK_LEFT, DIK_RIGHT};
// The longest rest at one go: 20 s. The desktop's screen saver is held off whenever the
// window layer pumps, and waking this seldom costs nothing.
constexpr int kLongestRest = 1200;

FrameHooks* frameHooks = nullptr;

void Translate(Class_3D_Object& object, float x, float y)
{
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, x, y, 0.0f);
    D3DXMatrixMultiply(&object.translation, &object.translation, &move);
}

// Step 6, one frame of it: both panels rise; each drops back once per cycle, half a
// cycle apart.
void ScrollInfoPanels(CSudokuGame& game)
{
    if (game.infoScrollFrame == kInfoPanel1JumpFrame) Translate(game.scenery[1], 0.0f, kInfoPanelJump);
    if (game.infoScrollFrame == kInfoPanel2JumpFrame) {
        Translate(game.scenery[2], 0.0f, kInfoPanelJump);
        game.infoScrollFrame = 0;
    }
    Translate(game.scenery[1], 0.0f, kInfoScrollStep);
    Translate(game.scenery[2], 0.0f, kInfoScrollStep);
    ++game.infoScrollFrame;
}

// How many frames from the one just ended may pass at rest before one could show
// something new: none while something in view moves or a command waits for its key or
// button to come up (a frame at rest reads it up, and would run the command); with the
// frame rate shown, not the frame whose sample changes the caption; in a scripted run, not
// a frame the script acts in. The input layer ends the rest at once for input the game
// has not read yet (platform/win/rest.h, dinput_frame.h).
int FramesAtRest(const CSudokuGame& game, long long frame)
{
    if (game.flipActive || (game.infoScrolling && game.infoShown)) return 0;
    if (std::find(std::begin(keyWasDown), std::end(keyWasDown), true) != std::end(keyWasDown)) return 0;
    if (std::find(std::begin(buttonWasDown), std::end(buttonWasDown), true) != std::end(buttonWasDown))
        return 0;
    int frames = kLongestRest;
    if (game.showFrameRate) frames = std::min(frames, game.renderDevice.FramesBeforeSample());
    if (frameHooks)
        frames = std::min<long long>(frames, frameHooks->QuietFramesAfter(static_cast<int>(frame)));
    return frames;
}

// How a frame is run: drawn and presented, as the loop runs each frame in turn; or after
// the fact, once a rest has woken, for a frame whose slot passed meanwhile. The window shows
// such a frame already, so it is neither drawn nor presented; its presentation is counted
// at the time its slot came.
struct FramePass {
    bool shown;
    DWORD presentedAt;  // frames passed at rest only
};

// One frame, the ten steps in their order; the only place they are written down.
void RunFrame(CSudokuGame& game, int frame, const FramePass& pass)
{
    if (frameHooks) frameHooks->OnFrameStart(game, frame);

    // 1. Cursor, in client pixels of the dialog, for this frame's click handlers.
    GetCursorPos(&game.screenCursor);
    game.clientCursor = game.screenCursor;
    if (game.window) game.window->ScreenToClient(&game.clientCursor);
    game.mousePos = game.clientCursor;

    // 2., 3. Commands run when their key or button is seen released.
    game.PollKeyboardCommands();
    game.PollMouseButtons();

    // 4. Arrow keys, every ninth frame; a later key of the same poll sees the moved cursor.
    if (++game.arrowKeyFrame == kArrowPollInterval) {
        if (game.keyboard.IsKeyDown(DIK_UP) && game.cursorRow >= 1) {
            Translate(game.target, 0.0f, kCursorRowStep);
            --game.cursorRow;
        }
        if (game.keyboard.IsKeyDown(DIK_DOWN) && game.cursorRow <= 7) {
            Translate(game.target, 0.0f, -kCursorRowStep);
            ++game.cursorRow;
        }
        if (game.keyboard.IsKeyDown(DIK_LEFT) && game.cursorCol >= 1) {
            Translate(game.target, -kCursorColStep, 0.0f);
            --game.cursorCol;
        }
        if (game.keyboard.IsKeyDown(DIK_RIGHT) && game.cursorCol <= 7) {
            Translate(game.target, kCursorColStep, 0.0f);
            ++game.cursorCol;
        }
        game.arrowKeyFrame = 0;
    }
    const bool arrowsPolled = game.arrowKeyFrame == 0;

    // 5. Flip: the old stones turn away, the view switches at frame 25, the new ones
    // turn back flat by frame 35.
    if (game.flipActive && game.flipFrame < kFlipLength) {
        for (Class_3D_Object& stone : game.stones) stone.Rotate(kFlipStep, 0.0f, 0.0f);
        ++game.flipFrame;
        if (game.flipFrame == kFlipSwitchFrame) {
            if (game.solutionShown)
                game.HideSolution(kNewStoneAngle);
            else
                game.ShowSolution(kNewStoneAngle);
        }
        if (game.flipFrame == kFlipLength) {
            game.flipFrame = 0;
            game.flipActive = false;
        }
    }

    // 6. Help panels rise endlessly.
    if (game.infoScrolling) ScrollInfoPanels(game);

    // 7. Drawing, in layer order.
    if (pass.shown) game.DrawScene();

    // 8. Caption.
    if (game.window) {
        if (game.showFrameRate) {
            char caption[64];
            std::snprintf(caption, sizeof caption, "aktuelle Framerate: %.2f fps ",
                          game.renderDevice.frameRate);
            game.window->SetWindowText(caption);
        } else {
            game.window->SetWindowText(game.windowTitle);
        }
    }

    // 9. Present and count.
    if (pass.shown)
        game.renderDevice.PresentFrame();
    else
        game.renderDevice.CountRestFrame(pass.presentedAt);
    DInputEndFrame(arrowsPolled ? std::span<const int>() : std::span<const int>(kArrowKeys));
    if (frameHooks) frameHooks->OnFrameEnd(game, frame);

    // 10. Every waiting message of the thread, dispatched here (no dialog keyboard
    // handling, so Enter and Escape do not end the dialog).
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

struct Loop {
    CSudokuGame* game;
    long long frame;
};

bool PassFrameAtRest(void* context, DWORD presentedAt)
{
    Loop& loop = *static_cast<Loop*>(context);
    RunFrame(*loop.game, static_cast<int>(++loop.frame), FramePass{false, presentedAt});
    return loop.game->running;
}

}  // namespace

void SetFrameHooks(FrameHooks* hooks)
{
    frameHooks = hooks;
}
FrameHooks* CurrentFrameHooks()
{
    return frameHooks;
}

void CSudokuGame::DrawScene()
{
    renderDevice.BeginFrame();
    for (int i = 0; i < sceneryCount; ++i) scenery[i].Render();
    playfield.Render();
    for (Class_3D_Object& stone : stones) stone.Render();
    target.Render();
}

void CSudokuGame::RunFrameLoop()
{
    running = true;
    Loop loop{this, 0};
    while (running) {
        RunFrame(*this, static_cast<int>(++loop.frame), FramePass{true, 0});
        // At rest: sleep until input, a message or the next frame that could show
        // something new, then run the frames whose time passed.
        if (running) RestFrames(FramesAtRest(*this, loop.frame), PassFrameAtRest, &loop);
    }
}
