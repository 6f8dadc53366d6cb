// The program's one random generator: a linear congruential generator on a
// 32-bit state.  Every draw sets state = state * 22695477 + 1 (mod 2^32) and
// yields (state >> 16) & 0x7FFF, a value from 0 to 32767.
#pragma once

#include <cstdint>

class TRandomGenerator {
public:
    std::uint32_t State = 0;

    // Sets the state to the seed, then makes and discards one draw.
    void Seed(std::uint32_t seed)
    {
        State = seed;
        Next();
    }

    int Next()
    {
        State = State * 22695477u + 1u;
        return int((State >> 16) & 0x7FFFu);
    }
};

// The generator every part of the game draws from.
TRandomGenerator& ProgramRandom();

// One draw of the program's generator; callers write Rand() % n.
inline int Rand() { return ProgramRandom().Next(); }

// Seeds the program's generator (start-up seeds it with the current time).
inline void Randomize(std::uint32_t seed) { ProgramRandom().Seed(seed); }
