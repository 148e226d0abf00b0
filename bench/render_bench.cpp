// The game's worst frame drawn headless and unpaced on OpenGL: 21 scenery quads, the
// playfield, 81 stones and the target (104 draws) at 894 x 567, each with a bitmap of the
// size it has on screen. Prints the median and 99th percentile frame time, the average
// with the renderer waited for at the end, and the allocations made while drawing (goal:
// none).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/d3d9/d3d9_capture.h"
#include "platform/win/afx.h"
#include "platform/win/host.h"
#include "platform/win/window.h"
#include "render/quad_object.h"
#include "render/render_device.h"
#include "render/scene_layout.h"
#include "tests/support/bitmap_file.h"
#include "tests/support/scratch_dir.h"

// --- every allocation of the program is counted
namespace {
std::atomic<long> allocations{0};
// Out of line, so the compiler does not pair a visible malloc with operator delete.
[[gnu::noinline]] void* Allocate(std::size_t size)
{
    return std::malloc(size ? size : 1);
}
[[gnu::noinline]] void Free(void* p)
{
    std::free(p);
}
}  // namespace
void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size)
{
    return operator new(size);
}
void operator delete(void* p) noexcept
{
    Free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    Free(p);
}
void operator delete[](void* p) noexcept
{
    Free(p);
}
void operator delete[](void* p, std::size_t) noexcept
{
    Free(p);
}

namespace {

constexpr float kHalf = kViewHalfExtent;

// A bitmap with the quad's on-screen pixel size, a pattern and a keyed border.
std::string Bitmap(const std::string& dir, int index, float worldW, float worldH)
{
    const int w = std::max(1, static_cast<int>(worldW / (2 * kHalf) * kClientWidth));
    const int h = std::max(1, static_cast<int>(worldH / (2 * kHalf) * kClientHeight));
    std::vector<std::uint32_t> argb(static_cast<std::size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            argb[static_cast<std::size_t>(y) * w + x] =
                (x < 2 || y < 2) ? 0xFF0000FF
                                 : 0xFF000000 | ((x * 7 + index * 40) & 0xff) << 16 | (y * 5 & 0xff) << 8;
    const std::string path = dir + "/q" + std::to_string(index) + ".bmp";
    testbmp::Write(path, w, h, argb);
    return path;
}

void Place(Class_3D_Object& o, IDirect3DDevice9* device, const VertexRef* refs, const std::string& bitmap,
           float sx, float sy, float tx, float ty, bool blend)
{
    o.BuildQuad(device, kQuadPositionTemplate, kQuadTexCoordTemplate, refs);
    o.LoadTexture(bitmap.c_str());
    o.alphaBlend = blend;
    D3DXMATRIX m;
    D3DXMatrixMultiply(&o.scaling, &o.scaling, D3DXMatrixScaling(&m, sx, sy, 0.0f));
    D3DXMatrixMultiply(&o.translation, &o.translation, D3DXMatrixTranslation(&m, tx, ty, 0.0f));
}

const VertexRef* List(QuadList q)
{
    return q == kTileQuad ? tileQuad : q == kBackgroundQuad ? backgroundQuad : panelQuad;
}

}  // namespace

int main(int argc, char** argv)
{
    const int frames = argc > 1 ? std::max(100, std::atoi(argv[1])) : 2000;
    // The same frame over and over: measure drawing it, not skipping it.
    ChooseHost({.headless = true, .paced = false, .frameSkip = false});
    CWnd window;
    window.m_hWnd = CreateMainWindow("render bench", kClientWidth, kClientHeight);
    auto render = std::make_unique<CRenderDevice>();
    if (!window.m_hWnd || !render->InitDevice(&window)) {
        std::fprintf(stderr, "render_bench: no OpenGL device\n");
        return 1;
    }
    render->SetupCamera();

    const ScratchDir scratch("render-bench");  // the quads' bitmaps, removed at the end
    const std::string dir = scratch.string();
    std::vector<std::unique_ptr<Class_3D_Object>> quads;
    auto add = [&](const SceneSlot& s, int index) {
        quads.push_back(std::make_unique<Class_3D_Object>());
        const QuadSize size = kQuadListSize[s.quad];
        Place(*quads.back(), render->device, List(s.quad),
              Bitmap(dir, index, size.width * s.scaleX, size.height * s.scaleY), s.scaleX, s.scaleY,
              s.moveX + (s.secondMove ? kPanelHiddenOffset : 0.0f), s.moveY, s.alphaBlend);
    };
    for (int i = 0; i < kSceneSlotCount; ++i) add(kSceneSlots[i], i);
    add(kPlayfieldSlot, 21);
    for (int cell = 0; cell < 81; ++cell) {
        const SceneSlot stone = {
            "", kTileQuad, kStoneScaleX, kStoneScaleY, kColX[cell % 9], kRowY[cell / 9], false, false};
        add(stone, 22 + cell % 9);
    }
    add(kTargetSlot, 40);

    auto frame = [&] {
        render->BeginFrame();
        for (auto& q : quads) q->Render();
        render->PresentFrame();
    };
    for (int i = 0; i < 100; ++i) frame();  // warm up: caches, the renderer's threads
    std::uint8_t pixel[4];
    ReadLastFramePixel(0, 0, pixel);

    using clock = std::chrono::steady_clock;
    std::vector<double> ms(frames);
    const long allocationsBefore = allocations;
    const clock::time_point start = clock::now();
    for (int i = 0; i < frames; ++i) {
        const clock::time_point t0 = clock::now();
        frame();
        ms[i] = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    }
    ReadLastFramePixel(0, 0, pixel);  // waits for the renderer
    const double total = std::chrono::duration<double, std::milli>(clock::now() - start).count();
    const long allocated = allocations - allocationsBefore;

    std::sort(ms.begin(), ms.end());
    std::printf("render_bench: %zu quads, %d x %d, %d frames headless unpaced\n", quads.size(), kClientWidth,
                kClientHeight, frames);
    std::printf("  frame time median %.3f ms, p99 %.3f ms, max %.3f ms\n", ms[frames / 2],
                ms[static_cast<std::size_t>(frames * 0.99)], ms.back());
    std::printf("  average with the renderer waited for: %.3f ms (%.0f frames/s)\n", total / frames,
                frames * 1000.0 / total);
    std::printf("  allocations while drawing: %ld (%.2f per frame)\n", allocated,
                static_cast<double>(allocated) / frames);

    quads.clear();
    render.reset();
    DestroyMainWindow(window.m_hWnd);
    for (int i = 0; i <= 40; ++i) std::remove((dir + "/q" + std::to_string(i) + ".bmp").c_str());
    std::remove(dir.c_str());
    return allocated == 0 ? 0 : 2;
}
