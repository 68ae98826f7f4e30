/*
 * Turns a handful of running values into joint angles every frame. Start looks up the joints and
 * their built positions, which Pose then relies on. Update first advances walk weight, phase,
 * recoil and fall, then derives the angles from them and hands each joint to Pose. Angles are
 * computed afresh, not added to the last pose, and the fall fades the limb swing out.
 */
#include "game/ai/MechAnimator.h"

#include <cmath>
#include <string_view>

#include "engine/core/Scene.h"
#include "game/tank/Health.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

namespace {

// Indexed by Joint, so the order has to match the enum.
constexpr std::array<std::string_view, MechAnimator::JointCount> kNames{
    "Hips", "Torso", "HipL", "HipR", "KneeL", "KneeR", "AnkleL", "AnkleR", "ShoulderL", "ShoulderR"};

eng::Transform* FindDeep(eng::Transform& t, std::string_view name) {
    if (t.Object().Name() == name) return &t;
    for (eng::Transform* c : t.Children())
        if (eng::Transform* found = FindDeep(*c, name)) return found;
    return nullptr;
}

float Smooth(float t) {
    t = math::Clamp(t, 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

}  // namespace

void MechAnimator::Start() {
    for (size_t i = 0; i < kNames.size(); ++i) {
        if (eng::Transform* t = FindDeep(GetTransform(), kNames[i])) {
            joints[i] = &t->Object();
            // Pose adds its lift to this position; adding it to the current one would make the
            // hips drift.
            rest[i] = t->LocalPosition();
        }
    }
    health = GetInParent<Health>();
}

void MechAnimator::Pose(Joint j, float pitch, float roll, float lift) {
    eng::SceneObject* o = joints[j].Get();
    if (!o) return;
    o->GetTransform().SetLocalRotation(math::Euler(pitch, 0, roll));
    o->GetTransform().SetLocalPosition(rest[j] + Vec3(0, lift, 0));
}

void MechAnimator::Update() {
    const float dt = GetTime().DeltaTime();
    const Health* h = health.Get();
    if (h && h->current <= 0) {
        // Falls whatever the game clock does: the boss's death usually ends the battle.
        fall = std::min(1.0f, fall + GetTime().UnscaledDeltaTime() / std::max(fallSeconds, 0.01f));
    }
    clock += dt;
    const bool run = GetBool("Run") && fall <= 0;
    // At a blendRate of 4 a full change between idle and walking takes a quarter of a second.
    walk = math::Clamp(walk + (run ? 1.0f : -1.0f) * blendRate * dt, 0.0f, 1.0f);
    if (walk > 0) phase = std::fmod(phase + 2 * math::kPi * stepRate * dt, 2 * math::kPi);
    const bool fire = GetBool("Fire");
    // Only the change from false to true kicks, so a Fire held for several frames gives one
    // recoil.
    if (fire && !lastFire) recoil = 1;
    lastFire = fire;
    recoil = std::max(0.0f, recoil - dt / std::max(recoilSeconds, 0.01f));

    // Walk: the left thigh leads at phase 0, the right half a cycle later. A knee bends while its
    // leg swings forward and straightens under load; the foot stays roughly level.
    const float s = std::sin(phase), c = std::cos(phase);
    const float thighL = -stride * s * walk, thighR = stride * s * walk;
    const float kneeL = 40 * std::max(0.0f, c) * walk, kneeR = 40 * std::max(0.0f, -c) * walk;
    const float bob = -0.12f * std::abs(c) * walk + 0.03f * std::sin(clock * 1.3f) * (1 - walk);
    const float sway = 3 * s * walk + 1.5f * std::sin(clock * 0.7f) * (1 - walk);

    // Falling: forward onto the knees, the body tipping over them.
    const float f = Smooth(fall);
    const float kneel = 80 * f;
    Pose(Hips, 70 * f, sway * (1 - f), bob - 1.8f * f);
    Pose(Torso, -8 * recoil * (1 - f) + 10 * f, 0, 0);
    Pose(HipL, thighL * (1 - f) - kneel, 0, 0);
    Pose(HipR, thighR * (1 - f) - kneel, 0, 0);
    Pose(KneeL, kneeL * (1 - f) + 95 * f, 0, 0);
    Pose(KneeR, kneeR * (1 - f) + 95 * f, 0, 0);
    // The ankle takes back half of thigh plus knee: at phase 0 the left knee is at 40, so the
    // ankle gets -20. Fully fallen, -80, 95 and -15 cancel out.
    Pose(AnkleL, -0.5f * (thighL + kneeL) * (1 - f) - 15 * f, 0, 0);
    Pose(AnkleR, -0.5f * (thighR + kneeR) * (1 - f) - 15 * f, 0, 0);
    const float arm = -25 * recoil;  // guns kick up
    // Each arm follows the opposite thigh at 0.6 of its swing, 18 degrees for a stride of 30.
    Pose(ShoulderL, (0.6f * thighR + arm) * (1 - f) - 60 * f, -20 * f, 0);
    Pose(ShoulderR, (0.6f * thighL + arm) * (1 - f) - 60 * f, 20 * f, 0);
}

}  // namespace game
