// What the frame loop's message pump costs: one look at an empty queue (every frame does
// this), and a message posted and dispatched through a message map (the music notification).
#include <benchmark/benchmark.h>

#include "platform/win/afx.h"

namespace {

UINT WM_BENCHNOTIFY = RegisterWindowMessageA("BENCHNOTIFY");

class CCountingWnd : public CWnd {
public:
    long handled = 0;

protected:
    LRESULT OnNotify(WPARAM, LPARAM)
    {
        ++handled;
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCountingWnd, CWnd)
ON_REGISTERED_MESSAGE(WM_BENCHNOTIFY, &CCountingWnd::OnNotify)
END_MESSAGE_MAP()

void EmptyQueue(benchmark::State& state)
{
    MSG msg;
    for (auto _ : state) benchmark::DoNotOptimize(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
}
BENCHMARK(EmptyQueue);

void PostAndDispatch(benchmark::State& state)
{
    CCountingWnd window;
    int storage = 0;
    window.Attach(reinterpret_cast<HWND>(&storage));
    MSG msg;
    for (auto _ : state) {
        PostMessageA(window.GetSafeHwnd(), WM_BENCHNOTIFY, 0, 0);
        while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    }
    window.Detach();
    benchmark::DoNotOptimize(window.handled);
}
BENCHMARK(PostAndDispatch);

}  // namespace

BENCHMARK_MAIN();
