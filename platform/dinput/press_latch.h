// The state of one kind of input (the keyboard's 256 codes or the mouse's 4 buttons):
// what is held now, plus presses kept until a frame has read them, so that a tap whose
// press and release fall between two frames still reads as down (see dinput_frame.h).
#pragma once

#include <array>

class PressLatch {
public:
    static constexpr int kMaxCodes = 256;

    // codes: how many codes this kind has (up to kMaxCodes); others are ignored.
    explicit PressLatch(int codes);

    // A press or release as the event queue (or a script) delivers it. A press of a code
    // already held is not a new press (SDL repeats, a doubled event).
    void Press(int code);
    void Release(int code);

    // Down while held, and while a press is latched.
    bool IsDown(int code) const;

    // A successful device read. The first one of a frame claims every press latched so
    // far: those are dropped at the end of this frame. Later presses wait for the next.
    void MarkRead();
    // The frame boundary: claimed presses are dropped, the next read starts a new frame.
    void EndFrame();

    // The device lost the focus: latched presses belong to a time the game had it and
    // are dropped; what is held stays held (releases still arrive as events).
    void DropLatched();
    // Everything up, nothing latched.
    void Reset();

private:
    bool Valid(int code) const { return code >= 0 && code < codes_; }

    int codes_;
    std::array<bool, kMaxCodes> held_{};
    std::array<bool, kMaxCodes> latched_{};
    std::array<bool, kMaxCodes> claimed_{};
    bool readThisFrame_ = false;
};
