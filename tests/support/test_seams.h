// The one call that puts back every piece of module state a test may change, so a test
// starts from what a fresh run has whatever the test before it did. Fixtures call it in
// SetUp and TearDown; a test never resets a stand-in by hand.
#pragma once

// The win stand-in's script seams (cursor, focus, file answers, message box log) and its
// timer; DirectInput's faults and latches; Direct3D's faults, the OpenGL device's seam and
// the recording device's log; the game's command press flags, frame-rate sample and frame
// hooks. The host choice (and with it the recording device) is the fixture's to save and
// restore.
void ResetTestSeams();
