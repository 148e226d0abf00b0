// Held state and latched presses of one kind of input; see press_latch.h.
#include "platform/dinput/press_latch.h"

PressLatch::PressLatch(int codes) : codes_(codes < 0 ? 0 : (codes > kMaxCodes ? kMaxCodes : codes)) {}

void PressLatch::Press(int code)
{
    if (!Valid(code) || held_[code]) return;
    held_[code] = true;
    // A press after this frame's first read is not claimed by it: it must last through
    // the whole next frame, so every test of that frame sees it.
    latched_[code] = true;
    claimed_[code] = false;
}

void PressLatch::Release(int code)
{
    if (Valid(code)) held_[code] = false;
}

bool PressLatch::IsDown(int code) const
{
    return Valid(code) && (held_[code] || latched_[code]);
}

void PressLatch::MarkRead()
{
    if (readThisFrame_) return;
    readThisFrame_ = true;
    for (int code = 0; code < codes_; ++code) claimed_[code] = latched_[code];
}

void PressLatch::EndFrame()
{
    for (int code = 0; code < codes_; ++code) {
        if (claimed_[code]) latched_[code] = false;
        claimed_[code] = false;
    }
    readThisFrame_ = false;
}

void PressLatch::DropLatched()
{
    latched_.fill(false);
    claimed_.fill(false);
}

void PressLatch::Reset()
{
    held_.fill(false);
    DropLatched();
    readThisFrame_ = false;
}
