// The difficulty levels and their timing.
#pragma once

#include <cstdint>

enum class TLevel : std::int32_t { Beginner = 1, Intermediate = 2, Expert = 3 };

struct TLevelTiming {
    int Interval;       // milliseconds between two steps of the water
    double StartDelay;  // seconds before the water starts to run
};

// How slowly a game runs beside its level's own timing, for a player who
// needs more time (one who plays by ear, say): the start delay and every
// step of the water take longer by the factor, while the water takes the
// same number of steps.  The value is the factor in halves.
enum class TPace : std::int32_t { Normal = 2, Slower = 3, Slowest = 4 };

inline constexpr TPace AllPaces[] = {TPace::Normal, TPace::Slower, TPace::Slowest};

constexpr TLevelTiming LevelTiming(TLevel level)
{
    switch (level) {
    case TLevel::Beginner: return {200, 25.0};
    case TLevel::Intermediate: return {150, 20.0};
    default: return {100, 15.0};
    }
}

// The level's timing at the pace: at the normal pace the level's own.
constexpr TLevelTiming PacedTiming(TLevel level, TPace pace)
{
    const int halves = static_cast<int>(pace);
    const TLevelTiming own = LevelTiming(level);
    return {own.Interval * halves / 2, own.StartDelay * halves / 2};
}
