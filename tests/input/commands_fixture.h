// A started game whose keyboard and mouse come from the scripted input source, frames of
// the two command polls, and a stand-in music graph that records the volume it is given.
#pragma once

#include <algorithm>
#include <iterator>
#include <string>

#include "platform/dinput/dinput.h"
#include "platform/dinput/dinput_frame.h"
#include "platform/dinput/dinput_script.h"
#include "platform/dshow/dshow.h"
#include "render/scene_layout.h"
#include "tests/support/game_fixture.h"

// Just enough of a filter graph for the mute toggle and the release: it hands out its
// IBasicAudio and remembers the last volume and how often it was released.
class FakeMusicGraph : public IGraphBuilder, public IBasicAudio {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        if (riid == IID_IBasicAudio) {
            *object = static_cast<IBasicAudio*>(this);
            ++references;
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++references; }
    ULONG Release() override { return --references; }
    HRESULT RenderFile(LPCWSTR, LPCWSTR) override { return S_OK; }
    HRESULT put_Volume(LONG value) override
    {
        volume = value;
        return S_OK;
    }
    HRESULT get_Volume(LONG* value) override
    {
        *value = volume;
        return S_OK;
    }

    int references = 1;  // the game's one reference
    LONG volume = 0;
};

inline constexpr const char* kEmptyBoard =
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . ."
    ". . . . . . . . .";

class CommandsTest : public GameFixture {
protected:
    void SetUp() override
    {
        GameFixture::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(game().keyboard.Init(nullptr));
        ASSERT_TRUE(game().mouse.Init(nullptr));
    }

    void TearDown() override
    {
        // The stand-in graph lives on this test's stack; the game must not outlive it holding it.
        game().graphBuilder = nullptr;
        GameFixture::TearDown();
    }

    // The command steps of one frame of the loop, then the frame boundary of the input layer.
    void Frame()
    {
        game().PollKeyboardCommands();
        game().PollMouseButtons();
        DInputEndFrame();
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) Frame();
    }

    void TapKey(int dik)
    {
        ScriptSetKey(dik, true);
        Frame();
        ScriptSetKey(dik, false);
        Frame();
    }

    // Press and release with the cursor at (x, y) in client pixels.
    void Click(int button, int x, int y)
    {
        game().mousePos = {x, y};
        ScriptSetButton(button, true);
        Frame();
        ScriptSetButton(button, false);
        Frame();
    }
    void LeftClick(int x, int y) { Click(0, x, y); }
    void RightClick(int x, int y) { Click(1, x, y); }

    // The digits whose tile shows its highlighted image, e.g. "4"; '?' for a tile whose
    // image is neither its normal nor its highlighted one.
    std::string HighlightedTiles()
    {
        std::string result;
        for (int digit = 1; digit <= 9; ++digit) {
            const char* path = TextureSourcePath(game().scenery[TileSlot(digit)].texture);
            const std::string p = path ? path : "";
            const std::string n = std::to_string(digit);
            if (p.ends_with("over/Over" + n + ".bmp"))
                result += n;
            else if (!p.ends_with("up/Taste" + n + ".bmp"))
                result += '?';
        }
        return result;
    }

    void UseFakeMusic()
    {
        game().graphBuilder = &music_;
        game().musicMuted = false;
    }
    FakeMusicGraph& Music() { return music_; }

private:
    FakeMusicGraph music_;
};
