// Decibels to the device level, the conversion at the stand-in's edge.
#include <gtest/gtest.h>

#include "platform/dshow/internal/audio_output.h"

namespace {

TEST(DeviceVolume, HundredthsOfADecibelToDeviceLevel)
{
    struct Case {
        long hundredthsDb;
        int level;
    };
    const Case cases[] = {
        {0, 128},    {-600, 64},   // -6 dB is half the amplitude
        {-2000, 13}, {-4800, 1},   // the quietest step
        {-4900, 0},  {-10000, 0},  // below it, and silence
        {-20000, 0}, {500, 128},   // clamped at both ends
    };
    for (const Case& c : cases) EXPECT_EQ(VolumeLevelFor(c.hundredthsDb), c.level) << c.hundredthsDb;
}

}  // namespace
