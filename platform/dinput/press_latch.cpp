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
    pressedAtRead_[code] = reads_;
    ++changes_;
}

void PressLatch::Release(int code)
{
    if (!Valid(code) || !held_[code]) return;
    held_[code] = false;
    ++changes_;
}

bool PressLatch::IsDown(int code) const
{
    return Valid(code) && (held_[code] || latched_[code]);
}

void PressLatch::MarkRead()
{
    ++reads_;
    if (readThisFrame_) return;
    readThisFrame_ = true;
    changesRead_ = changes_;
    for (int code = 0; code < codes_; ++code) claimed_[code] = latched_[code];
}

void PressLatch::EndFrame(std::span<const int> untested)
{
    for (const int code : untested)
        if (Valid(code)) sparse_[code] = true;
    for (int code = 0; code < codes_; ++code) {
        if (sparse_[code]) {
            bool tested = true;
            for (const int skipped : untested) tested = tested && skipped != code;
            // Seen by a test only if the device was read after the press came.
            if (tested && latched_[code] && reads_ != pressedAtRead_[code]) latched_[code] = false;
        } else if (claimed_[code]) {
            latched_[code] = false;
        }
        claimed_[code] = false;
    }
    readThisFrame_ = false;
}

bool PressLatch::Waiting() const
{
    if (changes_ != changesRead_) return true;
    for (int code = 0; code < codes_; ++code)
        if (held_[code] || latched_[code]) return true;
    return false;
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
    sparse_.fill(false);
    readThisFrame_ = false;
    changesRead_ = changes_;
}
