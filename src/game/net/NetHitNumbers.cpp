#include "game/net/NetHitNumbers.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "game/hud/DamageNumbers.h"
#include "game/hud/DamagePopup.h"
#include "game/net/NetTankController.h"
#include "game/tank/Health.h"

namespace game {

using eng::Vec3;

namespace {

constexpr float kRange = 500;         // as far as the server's ray goes
constexpr Vec3 kMiddle{0, 1, 0};      // the middle of a tank above its origin
constexpr Vec3 kNumberLift{0, 2, 0};  // where the number starts, as in battle
constexpr float kDamageSlack = 0.5f;  // the same float sum on two machines

}  // namespace

bool NetHitNumbers::Matches(const Shot& s, const Drop& d) {
    if (std::abs(s.at - d.at) > MatchSeconds) return false;
    const bool sameDamage =
        d.destroyed ? d.amount <= s.damage + kDamageSlack : std::abs(d.amount - s.damage) <= kDamageSlack;
    if (!sameDamage) return false;
    const float len = eng::math::Length(s.dir);
    if (!(len > 0.00001f)) return false;
    const Vec3 n = s.dir / len;
    const Vec3 v = d.middle - s.origin;
    const float along = eng::math::Dot(v, n);
    if (along < 0 || along > kRange + NearMetres) return false;
    return eng::math::Length(v - n * along) <= NearMetres;
}

void NetHitNumbers::OwnShot(Vec3 origin, Vec3 dir, float damage) {
    const Shot s{GetTime().Now(), origin, dir, damage};
    const auto d = std::find_if(drops.begin(), drops.end(), [&](const Drop& x) { return Matches(s, x); });
    if (d != drops.end()) {
        Show(*d);
        drops.erase(d);
        return;
    }
    shots.push_back(s);
}

void NetHitNumbers::Dropped(NetTankController& tank, float amount, bool destroyed) {
    const Drop d{GetTime().Now(), &tank, tank.GetTransform().Position() + kMiddle, amount, destroyed};
    const auto s = std::find_if(shots.begin(), shots.end(), [&](const Shot& x) { return Matches(x, d); });
    if (s != shots.end()) {
        shots.erase(s);
        Show(d);
        return;
    }
    drops.push_back(d);
}

void NetHitNumbers::Update() {
    const double old = GetTime().Now() - MatchSeconds;
    while (!shots.empty() && shots.front().at < old) shots.pop_front();
    while (!drops.empty() && drops.front().at < old) drops.pop_front();
}

void NetHitNumbers::Show(const Drop& d) {
    // Over the tank where it is now (it may have driven on since the hit arrived).
    const Vec3 base = d.tank ? d.tank->GetTransform().Position() : d.middle - kMiddle;
    const Vec3 at = base + kNumberLift;
    DamagePopup::Spawn(GetScene(), at, Health::ShownNumber(d.amount), DamageNumbers::kEnemySide);
}

}  // namespace game
