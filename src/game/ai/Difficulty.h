#pragma once

#include <cstdint>

namespace game {

// How well the computer tanks of both sides fight. Easy: they aim level and park at stopRange.
// Normal: the gun elevates onto the target's centre, with a small aim error that shrinks while
// the target stands still; the hunt's quarry flees. Hard: Normal, plus lead on a moving target,
// circling inside stopRange and backing away when badly hurt.
enum class Difficulty : int32_t { Easy = 0, Normal = 1, Hard = 2 };

// A stored value outside the three levels reads as Normal.
inline Difficulty DifficultyFromInt(int32_t v) {
    return v >= 0 && v <= 2 ? static_cast<Difficulty>(v) : Difficulty::Normal;
}

}  // namespace game
