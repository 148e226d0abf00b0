// The generator's random numbers: xoshiro256** seeded through SplitMix64. Both are fixed by
// their definitions, so a seed gives the same numbers on every machine and library.
#pragma once

#include <cstdint>

class PuzzleRandom {
public:
    explicit PuzzleRandom(uint64_t seed)
    {
        for (uint64_t& word : s_) word = SplitMix(seed);
    }

    uint64_t Next()
    {
        const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }

    // Uniform enough in 0 .. n - 1 (n small): the high half of a 64 x 64-bit product.
    int Below(int n)
    {
        __extension__ typedef unsigned __int128 Wide;
        return static_cast<int>((static_cast<Wide>(Next()) * static_cast<uint64_t>(n)) >> 64);
    }

    template <typename T>
    void Shuffle(T* items, int n)
    {
        for (int i = n - 1; i > 0; --i) {
            const int j = Below(i + 1);
            const T t = items[i];
            items[i] = items[j];
            items[j] = t;
        }
    }

    // One step of SplitMix64 on state: also what derives a stream's seed from its name.
    static uint64_t SplitMix(uint64_t& state)
    {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    uint64_t s_[4];
};
