/*
 * Formats numbers as text for display, independent of any state.
 */
#include "engine/gui/NumberFormat.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace eng {

std::string NumberFormat::Thousands(int64_t value) {
    // Work on the unsigned magnitude so INT64_MIN has no overflow.
    const bool negative = value < 0;
    // Unsigned subtraction wraps modulo 2^64, which yields the magnitude for every negative value.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    const std::string digits = fmt::format("{}", magnitude);
    std::string out;
    out.reserve(digits.size() + digits.size() / 3 + 1);
    if (negative) out.push_back('-');
    for (size_t i = 0; i < digits.size(); ++i) {
        // A space goes in wherever a multiple of three digits remains: in 12500 that is at i = 2,
        // with three left.
        if (i > 0 && (digits.size() - i) % 3 == 0) out.push_back(' ');
        out.push_back(digits[i]);
    }
    return out;
}

std::string NumberFormat::Fixed(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 9);
    // A small negative can round to zero and keep its sign: -0.04 with one decimal gives "-0.0".
    std::string out = fmt::format("{:.{}f}", value, decimals);
    // "-0.0" reads wrong on a counter.
    if (out.front() == '-' && out.find_first_not_of("-0.") == std::string::npos) out.erase(0, 1);
    return out;
}

std::string NumberFormat::MinutesSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    // The cap keeps the cast within int64_t's range.
    const int64_t whole = static_cast<int64_t>(std::min(seconds, 1e15));
    return fmt::format("{}:{:02}", whole / 60, whole % 60);
}

}  // namespace eng
