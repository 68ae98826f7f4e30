#include "game/flow/TankRegistry.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Transform.h"
#include "game/tank/Health.h"

namespace game {
namespace {

std::vector<eng::Ref<Health>>& List() {
    static std::vector<eng::Ref<Health>> tanks;
    return tanks;
}

// The holders' addresses, in step with List(): a reference reads null as soon as its holder is
// being destroyed, so Unregister (called from the holder's OnDestroy) finds it by address.
std::vector<const Health*>& Keys() {
    static std::vector<const Health*> keys;
    return keys;
}

void EraseAt(size_t i) {
    List().erase(List().begin() + static_cast<std::ptrdiff_t>(i));
    Keys().erase(Keys().begin() + static_cast<std::ptrdiff_t>(i));
}

// Walks the list from the last entry to the first, dropping dead references on the way; the
// removal never disturbs the entries still to be visited (they are all at lower indices).
template <typename Fn>
void ScanBackwards(Fn&& fn) {
    auto& tanks = List();
    for (size_t i = tanks.size(); i-- > 0;) {
        Health* h = tanks[i].Get();
        if (!h) {
            EraseAt(i);
            continue;
        }
        fn(*h);
    }
}

}  // namespace

const std::vector<eng::Ref<Health>>& TankRegistry::Tanks() {
    return List();
}

void TankRegistry::Register(Health* h) {
    if (!h) return;
    auto& keys = Keys();
    auto it = std::find(keys.begin(), keys.end(), h);
    if (it != keys.end()) {
        const size_t i = static_cast<size_t>(it - keys.begin());
        if (List()[i]) return;
        EraseAt(i);  // a stale entry whose address has been reused by a new holder
    }
    keys.push_back(h);
    List().emplace_back(h);
}

void TankRegistry::Unregister(Health* h) {
    auto& keys = Keys();
    auto it = std::find(keys.begin(), keys.end(), h);
    if (it != keys.end()) EraseAt(static_cast<size_t>(it - keys.begin()));
}

void TankRegistry::Clear() {
    List().clear();
    Keys().clear();
}

Health* TankRegistry::NearestEnemy(Team myTeam, eng::Vec3 pos) {
    Health* best = nullptr;
    float bestDistance = std::numeric_limits<float>::max();
    ScanBackwards([&](Health& h) {
        if (h.team == myTeam || h.current <= 0) return;
        const eng::Vec3 d = h.GetTransform().Position() - pos;
        const float dist = d.x * d.x + d.y * d.y + d.z * d.z;
        if (dist < bestDistance) {
            best = &h;
            bestDistance = dist;
        }
    });
    return best;
}

eng::Vec3 TankRegistry::Separation(const Health* self, eng::Vec3 pos, float radius) {
    eng::Vec3 sum(0);
    ScanBackwards([&](Health& h) {
        if (&h == self || h.current <= 0) return;
        const eng::Vec3 other = h.GetTransform().Position();
        const float dx = pos.x - other.x, dz = pos.z - other.z;
        const float dist = std::sqrt(dx * dx + dz * dz);
        if (dist > 0.01f && dist < radius) {
            const float w = 1 - dist / radius;
            sum.x += dx / dist * w;
            sum.z += dz / dist * w;
        }
    });
    return sum;
}

int TankRegistry::CountAlive(Team team) {
    int n = 0;
    ScanBackwards([&](Health& h) {
        if (h.team == team && h.current > 0) ++n;
    });
    return n;
}

}  // namespace game
