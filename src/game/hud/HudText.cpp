#include "game/hud/HudText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/math/Math.h"
#include "game/hangar/Loc.h"

namespace game {

std::string HudText::Countdown(float secondsLeft) {
    const int s = std::max(0, static_cast<int>(std::ceil(secondsLeft)));
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

HudText::Result HudText::SplitResult(const std::string& resultText) {
    const std::string kOver = Loc::T("БОЙ ОКОНЧЕН", "BATTLE OVER", "战斗结束");
    const std::string text = resultText.empty() ? kOver : resultText;
    Result r;
    const size_t nl = text.find('\n');
    r.headline = text.substr(0, nl);
    if (r.headline.empty()) r.headline = kOver;
    if (nl != std::string::npos) r.body = text.substr(nl + 1) + "\n";
    return r;
}

int HudText::ShownHp(float current) {
    return std::max(0, static_cast<int>(std::ceil(current)));
}

int HudText::ShownMax(float maxHealth) {
    return eng::math::RoundHalfEvenToInt(maxHealth);
}

std::string HudText::HpPair(float current, float maxHealth) {
    return fmt::format("{}/{}", ShownHp(current), ShownMax(maxHealth));
}

int HudText::TileSeconds(float cd, float cdTime) {
    return std::max(0, static_cast<int>(std::ceil((1 - cd) * cdTime - 1e-4f)));
}

std::string HudText::Speed(float currentSpeed) {
    return fmt::format("{:.0f}", std::abs(currentSpeed) * 12);
}

}  // namespace game
