// The thread's message queue without a window system: registered numbers, order, filters,
// posting from other threads (as the music callback does), and the rest's wait.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/afx.h"
#include "platform/win/message_queue.h"

namespace {

HWND FakeHandle(int& storage)
{
    return reinterpret_cast<HWND>(&storage);
}

void Drain()
{
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) ValidateRect(msg.hwnd, nullptr);
}

TEST(RegisteredMessages, OneStableNumberPerNameFromAnyThread)
{
    const UINT graph = RegisterWindowMessageA("GRAPHNOTIFY");
    EXPECT_GE(graph, 0xC000u);
    EXPECT_LE(graph, 0xFFFFu);
    EXPECT_EQ(RegisterWindowMessageA("GRAPHNOTIFY"), graph);
    EXPECT_EQ(RegisterWindowMessageA("graphNotify"), graph);
    EXPECT_EQ(RegisterWindowMessageA(""), 0u);
    EXPECT_EQ(RegisterWindowMessageA(nullptr), 0u);

    // Eight threads register the same sixteen names: every name gets exactly one number.
    std::vector<std::vector<UINT>> seen(8);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &seen] {
            for (int n = 0; n < 16; ++n)
                seen[t].push_back(RegisterWindowMessageA(("PUMPTEST" + std::to_string(n)).c_str()));
        });
    for (auto& thread : threads) thread.join();
    for (int t = 1; t < 8; ++t) EXPECT_EQ(seen[t], seen[0]);
    EXPECT_EQ(std::set<UINT>(seen[0].begin(), seen[0].end()).size(), 16u);
    EXPECT_EQ(std::set<UINT>(seen[0].begin(), seen[0].end()).count(graph), 0u);
}

TEST(MessageQueue, KeepsArrivalOrderWithPaintLastAndHonoursFilters)
{
    Drain();
    int a = 0, b = 0;
    const HWND first = FakeHandle(a), second = FakeHandle(b);
    InvalidateRect(first, nullptr, FALSE);
    PostMessageA(first, WM_USER + 1, 10, 0);
    PostMessageA(second, WM_USER + 2, 20, 0);
    PostMessageA(first, WM_USER + 3, 30, 0);

    MSG msg{};
    ASSERT_TRUE(PeekMessageA(&msg, second, 0, 0, PM_NOREMOVE));  // by window, kept
    EXPECT_EQ(msg.wParam, 20u);
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));  // by range
    EXPECT_EQ(msg.wParam, 30u);

    std::vector<UINT> order;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        order.push_back(msg.message);
        if (msg.message == WM_PAINT) ValidateRect(msg.hwnd, nullptr);
    }
    const std::vector<UINT> expected = {WM_USER + 1, WM_USER + 2, WM_PAINT};
    EXPECT_EQ(order, expected);
}

TEST(MessageQueue, DiscardedWindowsLeaveNothingBehind)
{
    Drain();
    int a = 0;
    const HWND gone = FakeHandle(a);
    PostMessageA(gone, WM_CLOSE, 0, 0);
    InvalidateRect(gone, nullptr, FALSE);
    CWnd window;
    ASSERT_TRUE(window.Attach(gone));
    EXPECT_FALSE(CWnd().Attach(gone));  // one object per handle
    window.Detach();
    // The dialog does this when its window goes away.
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
    DiscardWindowMessages(gone);
    EXPECT_FALSE(PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE));
}

// A window object that counts what reaches it from the pump.
class CCountingWnd : public CWnd {
public:
    std::atomic<int> notified{0};

protected:
    LRESULT OnNotify(WPARAM, LPARAM lParam)
    {
        notified += static_cast<int>(lParam);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

UINT WM_PUMPNOTIFY = RegisterWindowMessageA("PUMPNOTIFY");

BEGIN_MESSAGE_MAP(CCountingWnd, CWnd)
ON_REGISTERED_MESSAGE(WM_PUMPNOTIFY, &CCountingWnd::OnNotify)
END_MESSAGE_MAP()

TEST(MessageQueue, PostsFromOtherThreadsWakeTheWaitingPumpAndAllArrive)
{
    Drain();
    CCountingWnd window;
    int storage = 0;
    ASSERT_TRUE(window.Attach(FakeHandle(storage)));
    constexpr int kThreads = 4, kPosts = 250;
    std::vector<std::thread> posters;
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back([&window] {
            for (int n = 0; n < kPosts; ++n) PostMessageA(window.GetSafeHwnd(), WM_PUMPNOTIFY, 0, 1);
        });
    // The pump as a modal loop runs it: dispatch what is there, else wait for more.
    int rounds = 0;
    while (window.notified < kThreads * kPosts && rounds++ < 100000) {
        MSG msg;
        if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageA(&msg);
        else
            WaitMessage();
    }
    for (auto& poster : posters) poster.join();
    EXPECT_EQ(window.notified, kThreads * kPosts);
    window.Detach();
}

// The rest between frames sleeps until something waits or its deadline: it ends at once
// for a queued message, a window to paint or input the game has not read, wakes for a post
// from another thread, and otherwise never ends early.
TEST(MessageQueue, TheRestsWaitEndsForMessagesPaintInputOrItsDeadline)
{
    using Clock = std::chrono::steady_clock;
    Drain();
    int storage = 0;
    const HWND window = FakeHandle(storage);
    const auto later = [] { return Clock::now() + std::chrono::seconds(30); };

    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(40);
    EXPECT_FALSE(WaitForMessageOrInput(deadline));
    EXPECT_GE(Clock::now(), deadline);
    EXPECT_FALSE(WaitForMessageOrInput(Clock::now() - std::chrono::seconds(1)))
        << "a past deadline only looks";

    PostMessageA(window, WM_USER + 5, 0, 0);
    EXPECT_TRUE(WaitForMessageOrInput(later()));
    Drain();
    InvalidateRect(window, nullptr, FALSE);
    EXPECT_TRUE(WaitForMessageOrInput(later()));
    ValidateRect(window, nullptr);
    SetInputWaitingProbe([] { return true; });
    EXPECT_TRUE(WaitForMessageOrInput(later()));
    SetInputWaitingProbe(nullptr);

    std::thread poster([window] {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        PostMessageA(window, WM_USER + 6, 0, 0);
    });
    EXPECT_TRUE(WaitForMessageOrInput(later()));
    poster.join();
    Drain();
}

TEST(MessageQueue, MessagesForWindowsWithoutObjectsAreDropped)
{
    Drain();
    int storage = 0;
    const HWND nobody = FakeHandle(storage);
    PostMessageA(nobody, WM_CLOSE, 0, 0);
    InvalidateRect(nobody, nullptr, FALSE);
    MSG msg;
    int dispatched = 0;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE) && dispatched < 10) {
        DispatchMessageA(&msg);
        ++dispatched;
    }
    EXPECT_EQ(dispatched, 2);  // the close, then one paint, validated for want of a handler
    EXPECT_EQ(SendMessageA(nobody, WM_CLOSE, 0, 0), 0);
}

}  // namespace
