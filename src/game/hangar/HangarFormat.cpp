/*
 * Rounds with std::round before printing, so halves follow that function and not the formatter's
 * own rounding.
 */
#include "game/hangar/HangarFormat.h"

#include <fmt/format.h>

#include <cmath>

namespace game {

std::string HangarFormat::Whole(double v) {
    const double r = std::round(v);
    return fmt::format("{:.0f}", r == 0 ? 0.0 : r);  // no "-0"
}

std::string HangarFormat::UpToOneDecimal(double v) {
    const double tenths = std::round(v * 10);
    // 32.04 gives 320 tenths, a multiple of 10, and prints as "32"; 32.46 gives 325 and keeps its
    // decimal.
    if (std::fmod(tenths, 10) == 0) return Whole(tenths / 10);
    return fmt::format("{:.1f}", tenths / 10);
}

std::string HangarFormat::TwoDecimals(double v) {
    const double r = std::round(v * 100) / 100;
    return fmt::format("{:.2f}", r == 0 ? 0.0 : r);
}

}  // namespace game
