// The difficulty levels and their timing.
#pragma once

#include <cstdint>

enum class TLevel : std::int32_t { Beginner = 1, Intermediate = 2, Expert = 3 };

struct TLevelTiming {
    int Interval;       // milliseconds between two steps of the water
    double StartDelay;  // seconds before the water starts to run
};

constexpr TLevelTiming LevelTiming(TLevel level)
{
    switch (level) {
    case TLevel::Beginner: return {200, 25.0};
    case TLevel::Intermediate: return {150, 20.0};
    default: return {100, 15.0};
    }
}
