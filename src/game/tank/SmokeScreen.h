#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace eng {
class Scene;
class Transform;
}  // namespace eng

namespace game {

// A cloud of grey puffs that grows for 1.5 s, stands, then thins over the last quarter of its
// 12 s life. While it stands it blocks the computer tanks' sight and fire lines.
class SmokeScreen : public eng::Component {
public:
    static inline std::vector<eng::Ref<SmokeScreen>> active;  // every live screen

    float radius = 6;  // metres, full radius of the cloud
    float life = 12;   // seconds
    double born = 0;   // game clock
    std::vector<eng::Ref<eng::SceneObject>> puffs;
    std::vector<float> puffBase;  // full size of each puff, metres

    static constexpr int kPuffs = 13;
    static constexpr float kGrowTime = 1.5f;   // seconds
    static constexpr float kRiseSpeed = 0.1f;  // m/s of each puff

    // Radius that blocks sight now.
    float EffectiveRadius() const { return effectiveRadius; }

    static SmokeScreen* Deploy(eng::Scene& scene, eng::Vec3 center);
    // Some live screen with an effective radius above 0.1 m has its centre within that radius of
    // the segment a-b.
    static bool Blocks(eng::Vec3 a, eng::Vec3 b);

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    static bool SegmentNear(eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, float r);
    float effectiveRadius = 0;
};

}  // namespace game
