#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace game {

// A scorch disc with a ring of mounds left on the ground by a blast. Craters never expire; the
// oldest goes when a new one would exceed MaxCraters.
class Crater : public eng::Component {
public:
    static constexpr int MaxCraters = 22;
    // Every live crater, oldest first.
    static inline std::vector<eng::Ref<Crater>> active;

    // A crater of radius `r` on the terrain under `pos` (whatever the height of the blast).
    static Crater* Spawn(eng::Scene& scene, eng::Vec3 pos, float r);

    void OnCreate() override;
    void OnDestroy() override;

private:
    static void Prune();
};

}  // namespace game
