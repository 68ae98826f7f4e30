#pragma once

#include <array>

#include "engine/core/Ref.h"
#include "game/ai/AnimController.h"

namespace eng {
class SceneObject;
}

namespace game {

class Health;

// The boss mech's animation: reads the parameters BossMech sets and poses the model's joint
// pivots (found by name under its object). "Run": a walk cycle, legs swinging with knees bent
// on the forward stroke, hips bobbing, arms swinging against the legs; idle otherwise, a slow
// sway. "Fire": a recoil of the arms and a lean back, started by each shot. Once the boss's
// hit points are gone the mech falls forward onto its knees and face, also behind the end
// screen (that part runs on unscaled time). Joints the model lacks are left out.
class MechAnimator : public AnimController {
public:
    float stepRate = 0.9f;      // full strides (left and right) per second while running
    float stride = 30;          // degrees each thigh swings either way
    float blendRate = 4;        // per second, between idle and the walk cycle
    float recoilSeconds = 0.45f;
    float fallSeconds = 1.6f;

    enum Joint { Hips, Torso, HipL, HipR, KneeL, KneeR, AnkleL, AnkleR, ShoulderL, ShoulderR, JointCount };

    float Phase() const { return phase; }            // of the walk cycle, radians
    float WalkWeight() const { return walk; }        // 0 idle .. 1 running
    float Recoil() const { return recoil; }          // 1 at a shot, down to 0
    float Fallen() const { return fall; }            // 0 standing .. 1 lying
    eng::SceneObject* JointObject(Joint j) const { return joints[j].Get(); }

    void Start() override;
    void Update() override;

private:
    void Pose(Joint j, float pitch, float roll, float lift);

    std::array<eng::Ref<eng::SceneObject>, JointCount> joints;
    std::array<eng::Vec3, JointCount> rest{};  // local positions as built
    eng::Ref<Health> health;
    float phase = 0, walk = 0, recoil = 0, fall = 0, clock = 0;
    bool lastFire = false;
};

}  // namespace game
