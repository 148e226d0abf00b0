// The frame loop: input, cursor keys, flip and scroll animations, drawing, caption,
// presentation and the message pump, frame after frame. Every speed is counted in frames.
#include <cstdio>

#include "game/frame_hooks.h"
#include "game/sudoku_game.h"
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

FrameHooks* frameHooks = nullptr;

void Translate(Class_3D_Object& object, float x, float y)
{
    D3DXMATRIX move;
    D3DXMatrixTranslation(&move, x, y, 0.0f);
    D3DXMatrixMultiply(&object.translation, &object.translation, &move);
}

}  // namespace

void SetFrameHooks(FrameHooks* hooks) { frameHooks = hooks; }
FrameHooks* CurrentFrameHooks() { return frameHooks; }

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
    int frame = 0;
    while (running) {
        ++frame;
        if (frameHooks) frameHooks->OnFrameStart(*this, frame);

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

        // 6. Help panels rise endlessly; each drops back once per cycle, half a cycle apart.
        if (infoScrolling) {
            if (infoScrollFrame == kInfoPanel1JumpFrame) Translate(scenery[1], 0.0f, kInfoPanelJump);
            if (infoScrollFrame == kInfoPanel2JumpFrame) {
                Translate(scenery[2], 0.0f, kInfoPanelJump);
                infoScrollFrame = 0;
            }
            Translate(scenery[1], 0.0f, kInfoScrollStep);
            Translate(scenery[2], 0.0f, kInfoScrollStep);
            ++infoScrollFrame;
        }

        // 7. Drawing, in layer order.
        DrawScene();

        // 8. Caption.
        if (window) {
            if (showFrameRate) {
                char caption[64];
                std::snprintf(caption, sizeof caption, "aktuelle Framerate: %.2f fps ", renderDevice.frameRate);
                window->SetWindowText(caption);
            } else {
                window->SetWindowText(windowTitle);
            }
        }

        // 9. Present and count.
        renderDevice.PresentFrame();
        DInputEndFrame();
        if (frameHooks) frameHooks->OnFrameEnd(*this, frame);

        // 10. Every waiting message of the thread, dispatched here (no dialog keyboard
        // handling, so Enter and Escape do not end the dialog).
        MSG msg;
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}
