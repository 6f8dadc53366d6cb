// The program's random generator: a linear congruential generator on a
// 32-bit state.  Every draw sets state = state * 22695477 + 1 (mod 2^32) and
// yields (state >> 16) & 0x7FFF, a value from 0 to 32767.  The program makes
// one at start-up and hands it to whatever draws from it.
#pragma once

#include <cstdint>

class TRandomGenerator {
public:
    TRandomGenerator() = default;
    explicit TRandomGenerator(std::uint32_t seed) { Seed(seed); }
    // Not copied by mistake: a copy would repeat the same numbers.
    TRandomGenerator(const TRandomGenerator&) = delete;
    TRandomGenerator& operator=(const TRandomGenerator&) = delete;

    // Sets the state to the seed, then makes and discards one draw.
    void Seed(std::uint32_t seed)
    {
        State = seed;
        Next();
    }

    // One draw; callers write Next() % n.
    int Next()
    {
        State = State * 22695477u + 1u;
        return int((State >> 16) & 0x7FFFu);
    }

    std::uint32_t GetState() const { return State; }

private:
    std::uint32_t State = 0;
};
