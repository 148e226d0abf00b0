// The test bitmaps now live in the test support library; this name stays for the tests
// and benchmarks that still include it.
#pragma once

#include "tests/support/bitmap_file.h"
