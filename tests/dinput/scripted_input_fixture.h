// A scripted run with the window focused, no input held and no failure pending; the
// state of the input stand-in is put back afterwards through its one reset, whatever the
// test did, and every DirectInput object made during the test must be gone by then.
#pragma once

#include <gtest/gtest.h>

#include "platform/dinput/dinput_script.h"
#include "platform/dinput/dinput_test_seam.h"
#include "platform/win/host.h"
#include "platform/win/win_script.h"

class ScriptedInput : public testing::Test {
protected:
    void SetUp() override
    {
        ChooseHost({.scripted = true});
        ResetScriptSeams();
        ResetDInputTestSeam();
        liveBefore_ = DInputLiveObjects();
    }
    // After the derived fixtures' members are gone, so their devices count as released.
    ~ScriptedInput() override
    {
        EXPECT_EQ(DInputLiveObjects(), liveBefore_) << "an object was leaked or released twice";
        ResetDInputTestSeam();
        ResetScriptSeams();
        ChooseHost(HostOptions{});
    }

    int liveBefore_ = 0;
};
