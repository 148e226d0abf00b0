// The state of one kind of input (the keyboard's 256 codes or the mouse's 4 buttons):
// what is held now, plus presses kept until a frame has read them, so that a tap whose
// press and release fall between two frames still reads as down (see dinput_frame.h).
#pragma once

#include <array>
#include <span>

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
    // untested: codes this frame did not look at although the game tests them in other
    // frames; their presses are kept until the end of a frame that tests them and read
    // the device after the press arrived. Such a code keeps that rule from then on.
    void EndFrame(std::span<const int> untested = {});

    // Something the game has not yet seen: a code held, a press kept, or a press or
    // release that arrived after the first read of the last frame that read the device.
    bool Waiting() const;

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
    // Codes tested only in some frames, and the read count when each one's press came.
    std::array<bool, kMaxCodes> sparse_{};
    std::array<unsigned, kMaxCodes> pressedAtRead_{};
    bool readThisFrame_ = false;
    unsigned reads_ = 0;
    // Presses and releases so far, and how many of them the last frame's first read saw.
    unsigned changes_ = 0;
    unsigned changesRead_ = 0;
};
