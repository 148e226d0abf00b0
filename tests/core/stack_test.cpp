// Stack<T,N>: a full stack drops further pushes silently and keeps what it holds; pops
// come newest first; Clear keeps the storage; a broken precondition is named.
#include <gtest/gtest.h>

#include "core/stack.h"

namespace {

TEST(Stack, FullStackDropsPushesAndPopsNewestFirst)
{
    Stack<STACKELEMENT, 3> stack;
    EXPECT_EQ(stack.capacity, 3);
    EXPECT_EQ(stack.Count(), 0);
    for (int i = 1; i <= 5; ++i) stack.Push({i, 0, i, i, true});
    ASSERT_EQ(stack.Count(), 3);
    EXPECT_EQ(stack.Pop().value, 3);
    EXPECT_EQ(stack.Pop().value, 2);
    stack.Push({9, 1, 9, 18, false});
    EXPECT_EQ(stack.Pop().cell, 18);
    EXPECT_EQ(stack.Pop().value, 1);
    EXPECT_EQ(stack.Count(), 0);
}

TEST(Stack, ClearEmptiesAndKeepsTheStorage)
{
    Stack<STACKELEMENT, 100> stack;
    STACKELEMENT* const storage = stack.base;
    for (int i = 0; i < 100; ++i) stack.Push({i % 9, i / 9, 1 + i % 9, i, i % 2 == 0});
    EXPECT_EQ(stack.Count(), 100);
    stack.Clear();
    EXPECT_EQ(stack.Count(), 0);
    EXPECT_EQ(stack.base, storage);
    EXPECT_EQ(stack.top, storage);
    stack.Push({4, 5, 6, 49, true});
    EXPECT_EQ(stack.At(0).cell, 49);
}

}  // namespace

// Popping an empty stack or reading past its top is the caller's fault: in the builds that
// check preconditions it ends the program with a line naming the broken one, where a
// release build would read before or beyond what the stack holds.
TEST(StackDeathTest, PopOnEmptyAndReadingPastTheTopAreNamed)
{
#if NELOX_ASSERTIONS
    Stack<STACKELEMENT, 3> stack;
    EXPECT_DEATH(stack.Pop(), "precondition broken: Count\\(\\) > 0");
    stack.Push({1, 0, 1, 1, true});
    EXPECT_DEATH(stack.At(1), "precondition broken: i >= 0 && i < Count\\(\\)");
    EXPECT_DEATH(stack.At(-1), "precondition broken");
    EXPECT_EQ(stack.At(0).value, 1);
#else
    GTEST_SKIP() << "preconditions are not checked in this build (NELOX_ASSERTIONS off)";
#endif
}
