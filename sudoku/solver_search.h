// What the two searches behind CSolver hand back: the completions they found, counted up
// to a limit, and the lexicographically smallest of them in reading order.
#pragma once

#include <cstdint>

struct Completions {
    int limit = 1;
    int found = 0;
    uint8_t smallest[81] = {};  // digits 1-9 where the board was open, 0 elsewhere
    // smallest is the smallest of all: the search branched on the first open cell in reading
    // order, digits ascending, so the first completion it found is; or it looked only for
    // completions smaller than the one it held and found no more.
    bool smallestOfAll = false;

    bool Full() const { return found >= limit; }
    // Counts values (81 digits, 0 for cells that stay empty) and keeps it if smaller.
    void Add(const uint8_t values[81])
    {
        bool smaller = found == 0;
        for (int i = 0; i < 81 && !smaller; ++i) {
            if (values[i] != smallest[i]) {
                smaller = values[i] < smallest[i];
                break;
            }
        }
        if (smaller)
            for (int i = 0; i < 81; ++i) smallest[i] = values[i];
        ++found;
    }
};
