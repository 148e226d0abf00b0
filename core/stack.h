// Fixed-capacity stack and the undo record it holds.
#pragma once

#include <new>

#include "core/assertions.h"

template <typename T, int N>
class Stack {
public:
    // The storage for all N slots is allocated at once; a failed allocation throws
    // std::bad_alloc out of the constructor, which ends the owner's construction.
    Stack() : base(new T[N]), top(base), capacity(N) {}
    virtual ~Stack() { delete[] base; }
    Stack(const Stack&) = delete;
    Stack& operator=(const Stack&) = delete;

    int Count() const { return static_cast<int>(top - base); }
    // A full stack drops v without a word: the undo history simply stops growing.
    void Push(const T& v)
    {
        if (Count() >= capacity) return;
        *top = v;
        ++top;
    }
    // Callers test Count() first: the stack must not be empty.
    T Pop()
    {
        NELOX_ASSERT(Count() > 0);
        --top;
        return *top;
    }
    void Clear() { top = base; }
    // Read access for the state dump and tests: element i counted from the bottom, one of
    // the Count() elements held.
    const T& At(int i) const
    {
        NELOX_ASSERT(i >= 0 && i < Count());
        return base[i];
    }

    T* base;
    T* top;
    int capacity;
};

struct STACKELEMENT {
    int col;
    int row;
    int value;
    int cell;
    bool placed;
};
