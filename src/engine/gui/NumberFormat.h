#pragma once

#include <cstdint>
#include <string>

namespace eng {

// The number formats the game's screens show, built on fmt.
class NumberFormat {
public:
    // Groups of three digits separated by a space: 12500 -> "12 500", -1234567 -> "-1 234 567".
    static std::string Thousands(int64_t value);
    // Fixed decimals, rounded to nearest: Fixed(2.25f, 1) -> "2.2" or "2.3" by the binary value;
    // negative zero prints as "0.0". `decimals` is clamped to 0..9.
    static std::string Fixed(double value, int decimals);
    static std::string OneDecimal(double value) { return Fixed(value, 1); }
    // Whole seconds, truncated, as minutes and two-digit seconds: 125.7 -> "2:05", 3600 -> "60:00".
    // Negative and non-finite values show as "0:00".
    static std::string MinutesSeconds(double seconds);
};

}  // namespace eng
