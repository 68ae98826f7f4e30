#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace eng {
class Camera;
class Transform;
}  // namespace eng

namespace game {

// The battle camera following the player's tank, on the main camera's object. Every frame, after
// all updates, it picks one of three views from the gun's state: the gunner's sight (in the sight
// point, narrowing with the zoom), the cockpit (behind and above the muzzle, along the barrel) or
// the chase view (behind and above the tank, orbiting with the look direction and closing in as
// the zoom grows). Position, rotation and field of view ease toward the view's targets at rates
// that do not depend on the frame rate, so a switch of view is a short glide, never a cut.
class TankCameraFollow : public eng::Component {
public:
    // What the gun tells the camera. Tanks without a traversing gun (artillery, tank destroyers)
    // have none and always get the chase view along the hull.
    struct GunView {
        float zoom01 = 0;          // 0 .. 1
        float sightThreshold = 1;  // zoom at which the sight view begins
        bool sighting = false;
        bool cockpit = false;
        eng::Transform* muzzle = nullptr;
        float lookYaw = 0;   // degrees
        float camPitch = 0;  // degrees
    };

    eng::Ref<eng::SceneObject> target;  // the tank's root
    eng::Ref<eng::SceneObject> sight;   // sight point on the gun
    float distance = 12;                // chase distance at no zoom, m
    float closeDistance = 7;            // chase distance at the sight threshold, m
    float pivotHeight = 1.8f;           // height of the orbit pivot above the tank's origin, m
    float smooth = 10;                  // chase easing rate, 1/s

    // Pitch of the chase view without a gun, degrees.
    static constexpr float kHullPitch = 22;

    // One view step of `dt` seconds with the gun's state (none: no gun). LateUpdate calls it with
    // the frame time.
    void Step(const std::optional<GunView>& gun, float dt);

    void OnCreate() override;
    void LateUpdate() override;

private:
    void EaseFov(float target, float rate, float dt);
    void EasePose(eng::Vec3 pos, eng::Quat rot, float rate, float dt);

    eng::Ref<eng::Camera> cam;
};

}  // namespace game
