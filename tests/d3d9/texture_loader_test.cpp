// The bitmap texture loader: file size kept, the colour key turned into transparent
// black for 24-bit and 32-bit files, the source path remembered, broken files refused.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3d9_recording.h"
#include "platform/d3d9/d3dx9.h"
#include "tests/d3d9/bmp_writer.h"

namespace {

constexpr D3DCOLOR kBlueKey = 0xFF0000FF;

class TextureLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        UseRecordingDevice(true);
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        D3DPRESENT_PARAMETERS p;
        std::memset(&p, 0, sizeof p);
        p.Windowed = TRUE;
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, 0, &p, &device), S_OK);
        dir = testbmp::ScratchPath("");  // the directory itself
    }
    void TearDown() override
    {
        device->Release();
        d3d->Release();
        UseRecordingDevice(false);
    }
    HRESULT Load(const std::string& path, IDirect3DTexture9** texture, D3DCOLOR key = kBlueKey)
    {
        return D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                            D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, key,
                                            nullptr, nullptr, texture);
    }
    static std::array<int, 4> Texel(IDirect3DTexture9* t, int x, int y)
    {
        std::uint8_t c[4] = {};
        EXPECT_TRUE(TextureTexel(t, x, y, c));
        return {c[0], c[1], c[2], c[3]};
    }

    IDirect3D9* d3d = nullptr;
    IDirect3DDevice9* device = nullptr;
    std::string dir;
};

// 3 x 2: red, key blue, near-blue / green, white, black.
const std::vector<std::uint32_t> kPattern = {0xFFFF0000, 0xFF0000FF, 0xFF0000FE,
                                             0xFF00FF00, 0xFFFFFFFF, 0xFF000000};

TEST_F(TextureLoader, KeyedTexelsBecomeTransparentBlackAtTheFilesSize)
{
    for (int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        const std::string path = testbmp::ScratchPath("pattern" + std::to_string(bits) + ".bmp");
        ASSERT_TRUE(testbmp::Write(path, 3, 2, kPattern, bits));
        IDirect3DTexture9* t = nullptr;
        ASSERT_EQ(Load(path, &t), S_OK);
        int w = 0, h = 0;
        EXPECT_TRUE(TextureSize(t, &w, &h));
        EXPECT_EQ(w, 3);
        EXPECT_EQ(h, 2);
        EXPECT_EQ(Texel(t, 0, 0), (std::array<int, 4>{255, 0, 0, 255}));
        EXPECT_EQ(Texel(t, 1, 0), (std::array<int, 4>{0, 0, 0, 0}));
        EXPECT_EQ(Texel(t, 2, 0), (std::array<int, 4>{0, 0, 254, 255})) << "only the exact key";
        EXPECT_EQ(Texel(t, 0, 1), (std::array<int, 4>{0, 255, 0, 255}));
        EXPECT_EQ(Texel(t, 2, 1), (std::array<int, 4>{0, 0, 0, 255})) << "real black stays opaque";
        EXPECT_STREQ(TextureSourcePath(t), path.c_str());
        t->Release();
    }
}

TEST_F(TextureLoader, KeyZeroKeysNothing)
{
    const std::string path = testbmp::ScratchPath("nokey.bmp");
    ASSERT_TRUE(testbmp::Write(path, 3, 2, kPattern));
    IDirect3DTexture9* t = nullptr;
    ASSERT_EQ(Load(path, &t, 0), S_OK);
    EXPECT_EQ(Texel(t, 1, 0), (std::array<int, 4>{0, 0, 255, 255}));
    t->Release();
}

TEST_F(TextureLoader, MissingOrBrokenFilesGiveNoTexture)
{
    const std::string truncated = testbmp::ScratchPath("truncated.bmp");
    std::vector<std::uint8_t> bytes = testbmp::Encode(8, 8, std::vector<std::uint32_t>(64, 0xFF808080), 24);
    bytes.resize(60);
    ASSERT_TRUE(testbmp::WriteFile(truncated, bytes));
    const std::string text = testbmp::ScratchPath("text.bmp");
    ASSERT_TRUE(testbmp::WriteFile(text, {'h', 'e', 'l', 'l', 'o'}));
    const std::string empty = testbmp::ScratchPath("empty.bmp");
    ASSERT_TRUE(testbmp::WriteFile(empty, {}));

    for (const std::string& path : {testbmp::ScratchPath("missing.bmp"), truncated, text, empty, dir}) {
        IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_LT(Load(path, &t), 0) << path;
        EXPECT_EQ(t, nullptr) << path;
    }
    IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_LT(D3DXCreateTextureFromFileExA(nullptr, truncated.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                           D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, kBlueKey,
                                           nullptr, nullptr, &t),
              0);
    EXPECT_EQ(t, nullptr) << "no device";
}

TEST_F(TextureLoader, QueriesAnswerNullForNull)
{
    EXPECT_EQ(TextureSourcePath(nullptr), nullptr);
    int w = 1, h = 1;
    EXPECT_FALSE(TextureSize(nullptr, &w, &h));
    EXPECT_EQ(w, 0);
    std::uint8_t c[4];
    EXPECT_FALSE(TextureTexel(nullptr, 0, 0, c));
}

}  // namespace
