// The bitmap texture loader: file size kept, the colour key turned into transparent
// black for 24-bit and 32-bit files, the source path remembered, broken files refused,
// and nothing that is not a regular file or asks for an outsized bitmap ever waited for
// or decoded.
#include <SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "platform/d3d9/d3d9_query.h"
#include "platform/d3d9/d3d9_recording.h"
#include "platform/d3d9/d3dx9.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/test_device.h"

namespace {

// Opaque blue as alpha, red, green, blue. The alpha byte counts as part of the key, so texels of
// 24-bit files, which store no alpha, have to be treated as opaque to match it.
constexpr D3DCOLOR kBlueKey = 0xFF0000FF;

// Loads files from a scratch directory through a recording device and reads the texels back with
// the query functions. The raw device pointer is borrowed from recording_, so tests do not release
// it.
class TextureLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(recording_.CreateRecording());
        device = recording_.device;
        dir = testbmp::ScratchPath("");  // the directory itself
    }
    // Leaves size and format to the loader, so a test varies only path and key. The texture comes
    // back with a reference the caller must release.
    HRESULT Load(const std::string& path, IDirect3DTexture9** texture, D3DCOLOR key = kBlueKey)
    {
        return D3DXCreateTextureFromFileExA(device, path.c_str(), D3DX_DEFAULT, D3DX_DEFAULT, D3DX_DEFAULT, 0,
                                            D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT, D3DX_DEFAULT, key,
                                            nullptr, nullptr, texture);
    }
    // Gives red, green, blue, alpha. They are widened to int so that a failed comparison prints
    // numbers, not characters.
    static std::array<int, 4> Texel(IDirect3DTexture9* t, int x, int y)
    {
        std::uint8_t c[4] = {};
        EXPECT_TRUE(TextureTexel(t, x, y, c));
        return {c[0], c[1], c[2], c[3]};
    }

    TestDevice recording_;
    IDirect3DDevice9* device = nullptr;
    std::string dir;
};

// 3 x 2: red, key blue, near-blue / green, white, black.
const std::vector<std::uint32_t> kPattern = {0xFFFF0000, 0xFF0000FF, 0xFF0000FE,
                                             0xFF00FF00, 0xFFFFFFFF, 0xFF000000};

TEST_F(TextureLoader, KeyedTexelsBecomeTransparentBlackAtTheFilesSize)
{
    // Three 24-bit pixels take 9 bytes, and bitmap rows are padded to 12; at 32 bits the row is 12
    // bytes with no padding. A loader that ignored the padding would get the second row wrong at
    // 24 bits only.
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
    // The same blue texel that the default key would clear keeps its colour and full alpha.
    EXPECT_EQ(Texel(t, 1, 0), (std::array<int, 4>{0, 0, 255, 255}));
    t->Release();
}

TEST_F(TextureLoader, MissingOrBrokenFilesGiveNoTexture)
{
    const std::string truncated = testbmp::ScratchPath("truncated.bmp");
    std::vector<std::uint8_t> bytes = testbmp::Encode(8, 8, std::vector<std::uint32_t>(64, 0xFF808080), 24);
    // The whole file needs 54 header bytes and 8 rows of 24, 246 in all. Cut to 60, it has a valid
    // header but just two pixels.
    bytes.resize(60);
    ASSERT_TRUE(testbmp::WriteFile(truncated, bytes));
    const std::string text = testbmp::ScratchPath("text.bmp");
    ASSERT_TRUE(testbmp::WriteFile(text, {'h', 'e', 'l', 'l', 'o'}));
    const std::string empty = testbmp::ScratchPath("empty.bmp");
    ASSERT_TRUE(testbmp::WriteFile(empty, {}));

    for (const std::string& path : {testbmp::ScratchPath("missing.bmp"), truncated, text, empty, dir}) {
        // Preset to a dummy non-null value, so the null check proves that the loader cleared it on
        // failure.
        IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_LT(Load(path, &t), 0) << path;
        EXPECT_EQ(t, nullptr) << path;
    }
    IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
    EXPECT_LT(D3DXCreateTextureFromFileExA(nullptr, truncated.c_str(), D3DX_DEFAULT, D3DX_DEFAULT,
                                           D3DX_DEFAULT, 0, D3DFMT_UNKNOWN, D3DPOOL_MANAGED, D3DX_DEFAULT,
                                           D3DX_DEFAULT, kBlueKey, nullptr, nullptr, &t),
              0);
    EXPECT_EQ(t, nullptr) << "no device";
}

// A FIFO has no writer: opened the usual way, the load would wait for one for ever. The
// watchdog plays the writer after a while, so a loader that waits fails here, not by hanging.
TEST_F(TextureLoader, FifosAndDevicesAreRefusedWithoutWaiting)
{
    const std::string fifo = testbmp::ScratchPath("fifo.bmp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Shared between the two threads, hence atomic.
    std::atomic<bool> loaded{false}, hadToWrite{false};
    std::thread watchdog([&] {
        // Long enough that a loader which does not wait has finished well before.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!loaded && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (loaded) return;
        hadToWrite = true;
        // With O_NONBLOCK this open fails at once if nobody is reading, so the watchdog cannot
        // hang either. If the loader is stuck opening the FIFO, the open succeeds and frees it,
        // and the close then gives it end of file.
        const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) close(fd);
    });
    // Reading /dev/zero would go on without end, while /dev/null ends at once. The checks inside
    // are EXPECT, not ASSERT: returning early would destroy a thread not yet joined and end the
    // program.
    for (const std::string& path : {fifo, std::string("/dev/zero"), std::string("/dev/null")}) {
        IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_LT(Load(path, &t), 0) << path;
        EXPECT_EQ(t, nullptr) << path;
    }
    // Set before the join, which would otherwise last until the watchdog's deadline.
    loaded = true;
    watchdog.join();
    EXPECT_FALSE(hadToWrite) << "the loader waited for a writer of the FIFO";
}

// SDL's own allocations, the largest one remembered, passed on to the allocator in use;
// anything above 64 MiB is refused, so a loader that trusts the header fails the test
// rather than the machine.
struct SdlAllocations {
    // Static because SDL takes plain function pointers with no context argument. So only one
    // instance may exist at a time: a second would save these wrappers as the originals and call
    // itself for ever.
    static inline SDL_malloc_func malloc_ = nullptr;
    static inline SDL_calloc_func calloc_ = nullptr;
    static inline SDL_realloc_func realloc_ = nullptr;
    static inline SDL_free_func free_ = nullptr;
    static inline std::atomic<std::size_t> largest{0};

    static void Note(std::size_t size)
    {
        std::size_t seen = largest;
        // A failed exchange reloads seen with the current maximum, so the loop ends once this size
        // is stored or another thread has noted one at least as large.
        while (size > seen && !largest.compare_exchange_weak(seen, size)) {
        }
    }
    static bool Allowed(std::size_t size)
    {
        // Noted before the limit is applied, so a refused request still shows in largest.
        Note(size);
        return size <= std::size_t{64} << 20;
    }
    static void* Malloc(std::size_t size) { return Allowed(size) ? malloc_(size) : nullptr; }
    static void* Calloc(std::size_t n, std::size_t size)
    {
        // The division comes first because n * size could wrap to a small number and pass the
        // limit; a size of 0 is replaced by 1 to avoid dividing by zero.
        return n <= SIZE_MAX / (size ? size : 1) && Allowed(n * size) ? calloc_(n, size) : nullptr;
    }
    static void* Realloc(void* p, std::size_t size) { return Allowed(size) ? realloc_(p, size) : nullptr; }
    static void Free(void* p) { free_(p); }

    SdlAllocations()
    {
        // The originals are saved before the wrappers go in, since the wrappers call through these
        // pointers.
        SDL_GetMemoryFunctions(&malloc_, &calloc_, &realloc_, &free_);
        largest = 0;
        SDL_SetMemoryFunctions(Malloc, Calloc, Realloc, Free);
    }
    // Blocks may outlive the swap in either direction, because the wrappers pass every block to
    // and from the same underlying allocator.
    ~SdlAllocations() { SDL_SetMemoryFunctions(malloc_, calloc_, realloc_, free_); }
};

// A 54-byte file whose header asks for width x height pixels (none follow).
std::vector<std::uint8_t> BareHeader(std::int32_t width, std::int32_t height, std::uint32_t infoSize = 40)
{
    std::vector<std::uint8_t> bytes = testbmp::Encode(1, 1, {0xFF000000}, 24);
    bytes.resize(54);
    // Writes the low byte first, as bitmap headers require: 8193 (0x2001) in four bytes becomes 01
    // 20 00 00.
    auto put = [&](std::size_t at, std::uint32_t v, int size) {
        for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    auto put32 = [&](std::size_t at, std::uint32_t v) { put(at, v, 4); };
    // The info header follows the 14-byte file header, and its size field tells a reader which
    // layout comes next.
    put32(14, infoSize);
    if (infoSize == 12) {
        // The core header: 16-bit sides, then planes and depth.
        put(18, static_cast<std::uint32_t>(width), 2);
        put(20, static_cast<std::uint32_t>(height), 2);
        put(22, 1, 2);
        put(24, 24, 2);
    } else {
        put32(18, static_cast<std::uint32_t>(width));
        // A negative height means rows stored top down; the cast keeps its bits, so -65536 is
        // written as 0xFFFF0000.
        put32(22, static_cast<std::uint32_t>(height));
    }
    return bytes;
}

TEST_F(TextureLoader, OutsizedHeadersAreRefusedBeforeAnyPixelIsDecoded)
{
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // The cases cover different reasons to refuse. 8193 x 1 needs only about 24 KiB, so its side
    // alone must rule it out, while 4096 x 2048 has smaller sides but would take 24 MiB at 24
    // bits.
    const Case cases[] = {
        {"65536 x 65536", BareHeader(65536, 65536)},
        {"65536 x 65536 top down", BareHeader(65536, -65536)},
        {"8193 x 1", BareHeader(8193, 1)},
        {"1 x 8193", BareHeader(1, 8193)},
        {"4096 x 2048", BareHeader(4096, 2048)},
        {"core header 65535 x 65535", BareHeader(65535, 65535, 12)},
    };
    // In place before the first load and restored when the test ends, even if an ASSERT leaves
    // early.
    SdlAllocations allocations;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = testbmp::ScratchPath("huge.bmp");
        ASSERT_TRUE(testbmp::WriteFile(path, c.bytes));
        IDirect3DTexture9* t = reinterpret_cast<IDirect3DTexture9*>(1);
        EXPECT_LT(Load(path, &t), 0);
        EXPECT_EQ(t, nullptr);
    }
    // Without pixel data these files could also fail after a surface was made, so the error codes
    // alone do not show an early refusal. The largest request staying under 1 MiB does.
    EXPECT_LT(SdlAllocations::largest.load(), std::size_t{1} << 20)
        << "a surface of the claimed size was made";
}

TEST_F(TextureLoader, QueriesAnswerNullForNull)
{
    EXPECT_EQ(TextureSourcePath(nullptr), nullptr);
    // Preset to 1, so the zero afterwards must have been written by the failed query.
    int w = 1, h = 1;
    EXPECT_FALSE(TextureSize(nullptr, &w, &h));
    EXPECT_EQ(w, 0);
    std::uint8_t c[4];
    EXPECT_FALSE(TextureTexel(nullptr, 0, 0, c));
}

}  // namespace
