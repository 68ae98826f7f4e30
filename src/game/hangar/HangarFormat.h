#pragma once

#include <string>

namespace game {

// The number formats of the hangar's texts.
class HangarFormat {
public:
    // Rounded to a whole number, halves away from zero: 27.5 -> "28".
    static std::string Whole(double v);
    // At most one decimal, no trailing ".0": 32 -> "32", 32.46 -> "32.5".
    static std::string UpToOneDecimal(double v);
    // Exactly two decimals: 2.5 -> "2.50".
    static std::string TwoDecimals(double v);
};

}  // namespace game
