// The frame loop: input, cursor keys, flip and scroll animations, drawing, caption,
// presentation and the message pump, frame after frame. Every speed is counted in frames.
// Between frames the loop may rest, when nothing the window shows can change before input
// or a message comes: the frames that pass meanwhile go by as they would have run.
#include <algorithm>
#include <cstdio>

#include "game/frame_hooks.h"
#include "game/sudoku_game.h"
#include "platform/d3d9/d3d9_rest.h"
#include "platform/dinput/dinput_frame.h"
#include "platform/win/afx.h"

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
// button to come up; with the frame rate shown, not the frame whose sample changes the
// caption; in a scripted run, not a frame the script acts in. The input layer ends the
// rest at once for input the game has not read yet (d3d9_rest.h, dinput_frame.h).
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

// One frame passed at rest, as the ten steps would have run it: every key and button
// reads up, so only the arrow-key counter moves; no flip; the hidden panels scroll; the
// frame draws what the window shows already, so only its presentation is counted; the
// caption stays; no message was waiting.
void PassRestFrame(CSudokuGame& game, DWORD presentedAt)
{
    if (++game.arrowKeyFrame == kArrowPollInterval) game.arrowKeyFrame = 0;
    if (game.infoScrolling) ScrollInfoPanels(game);
    game.renderDevice.CountRestFrame(presentedAt);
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
    long long frame = 0;
    while (running) {
        ++frame;
        if (frameHooks) frameHooks->OnFrameStart(*this, static_cast<int>(frame));

        // 1. Cursor, in client pixels of the dialog, for this frame's click handlers.
        GetCursorPos(&screenCursor);
        clientCursor = screenCursor;
        if (window) window->ScreenToClient(&clientCursor);
        mousePos = clientCursor;

        // 2., 3. Commands run when their key or button is seen released.
        PollKeyboardCommands();
        PollMouseButtons();

        // 4. Arrow keys, every ninth frame; a later key of the same poll sees the moved cursor.
        if (++arrowKeyFrame == kArrowPollInterval) {
            if (keyboard.IsKeyDown(DIK_UP) && cursorRow >= 1) {
                Translate(target, 0.0f, kCursorRowStep);
                --cursorRow;
            }
            if (keyboard.IsKeyDown(DIK_DOWN) && cursorRow <= 7) {
                Translate(target, 0.0f, -kCursorRowStep);
                ++cursorRow;
            }
            if (keyboard.IsKeyDown(DIK_LEFT) && cursorCol >= 1) {
                Translate(target, -kCursorColStep, 0.0f);
                --cursorCol;
            }
            if (keyboard.IsKeyDown(DIK_RIGHT) && cursorCol <= 7) {
                Translate(target, kCursorColStep, 0.0f);
                ++cursorCol;
            }
            arrowKeyFrame = 0;
        }
        const bool arrowsPolled = arrowKeyFrame == 0;

        // 5. Flip: the old stones turn away, the view switches at frame 25, the new ones
        // turn back flat by frame 35.
        if (flipActive && flipFrame < kFlipLength) {
            for (Class_3D_Object& stone : stones) stone.Rotate(kFlipStep, 0.0f, 0.0f);
            ++flipFrame;
            if (flipFrame == kFlipSwitchFrame) {
                if (solutionShown)
                    HideSolution(kNewStoneAngle);
                else
                    ShowSolution(kNewStoneAngle);
            }
            if (flipFrame == kFlipLength) {
                flipFrame = 0;
                flipActive = false;
            }
        }

        // 6. Help panels rise endlessly.
        if (infoScrolling) ScrollInfoPanels(*this);

        // 7. Drawing, in layer order.
        DrawScene();

        // 8. Caption.
        if (window) {
            if (showFrameRate) {
                char caption[64];
                std::snprintf(caption, sizeof caption, "aktuelle Framerate: %.2f fps ",
                              renderDevice.frameRate);
                window->SetWindowText(caption);
            } else {
                window->SetWindowText(windowTitle);
            }
        }

        // 9. Present and count.
        renderDevice.PresentFrame();
        DInputEndFrame(arrowsPolled ? std::span<const int>() : std::span<const int>(kArrowKeys));
        if (frameHooks) frameHooks->OnFrameEnd(*this, static_cast<int>(frame));

        // 10. Every waiting message of the thread, dispatched here (no dialog keyboard
        // handling, so Enter and Escape do not end the dialog).
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }

        // At rest: sleep until input, a message or the next frame that could show
        // something new, and let the frames whose time passed go by.
        if (running) {
            const int passed = RestFrames(FramesAtRest(*this, frame));
            for (int i = 0; i < passed; ++i) PassRestFrame(*this, RestFrameTime(i));
            frame += passed;
        }
    }
}
