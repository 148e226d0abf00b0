// Internal to platform/d3d9: how Direct3DCreate9 makes its object once the version is
// checked. The shipping maker makes the real object; the test seam's fault form
// (d3d9_test_seam.h) puts one in its place that wraps it. Main thread only.
#pragma once

#include "platform/d3d9/d3d9.h"

using Direct3DMaker = IDirect3D9* (*)();

// The real object, with its one reference, on the back end the host options chose.
IDirect3D9* MakeDirect3D();
// From now on Direct3DCreate9 uses maker; null puts MakeDirect3D back.
void SetDirect3DMaker(Direct3DMaker maker);
