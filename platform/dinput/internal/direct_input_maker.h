// Internal to platform/dinput: how DirectInput8Create makes its object once the arguments
// are checked. The shipping maker makes the real object; the test seam's fault form
// (dinput_test_seam.h) puts one in its place that wraps it. Main thread only.
#pragma once

#include "platform/dinput/dinput.h"

using DirectInputMaker = HRESULT (*)(IDirectInput8A** out);

// The real object, with its one reference; *out is not null.
HRESULT MakeDirectInput(IDirectInput8A** out);
// From now on DirectInput8Create uses maker; null puts MakeDirectInput back.
void SetDirectInputMaker(DirectInputMaker maker);
