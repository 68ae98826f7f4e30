#pragma once

#include "engine/math/Math.h"

namespace eng {
class RigidBody;
class Scene;
struct RaycastHit;
}  // namespace eng

namespace game {

// Ground contact and sliding moves shared by everything that drives: the player's tank, the
// computer tanks, the convoy truck and the networked tank. Only objects named "Terrain" or
// "Drivable" are ground; everything else with a collider is an obstacle.
class TankPhysics {
public:
    // Height of a hull's origin above the ground it stands on, metres.
    static constexpr float Hover = 0.5f;
    // Gap kept between a moving body and the obstacle it stops at, metres.
    static constexpr float Skin = 0.12f;
    // Half the side of the square that nothing driving can leave, metres.
    static constexpr float PlayLimit = 83.5f;

    // One step over the ground of a body moved by position targets.
    struct GroundStep {
        eng::Vec3 position;  // after the slide, clamped to the play area, at the old height
        float hoverHeight;   // Hover above the ground there; the old height where there is none
        eng::Vec3 normal;    // of that ground; straight up where there is none
        bool onGround;       // ground was found
    };
    // Moves the body at `from` by `step` as far as CollideMove lets it, keeps it inside the play
    // area and finds the height it should hover at. Off every ground a body keeps its height
    // (it neither climbs nor drops); falling is left to the caller.
    static GroundStep FollowGround(eng::Scene& scene, eng::RigidBody* rb, eng::Vec3 from, eng::Vec3 step);

    // Ground under `position`: a ray from 6 m above it, 18 m down, triggers included. On a hit,
    // normal and height are the nearest ground hit's and the result is true; otherwise normal is
    // straight up, height is position.y and the result is false. `self`, the body standing there,
    // is never ground: the ray leaves it out.
    static bool SampleGround(eng::Scene& scene, eng::Vec3 position, eng::Vec3& normal, float& height,
                             const eng::RigidBody* self = nullptr);
    // Attitude of a hull heading `yaw` degrees standing on a surface with `normal`.
    static eng::Quat AlignedRotation(eng::Vec3 normal, float yaw);
    // The part of the displacement `step` the body can make without entering an obstacle, with
    // the rest slid along the obstacle's surface; it stops Skin short of what it meets. Meeting
    // another rigid body rams it when this body carries a TankRam.
    static eng::Vec3 CollideMove(eng::RigidBody* rb, eng::Vec3 step);
    // Stops the physics world from pushing the body out of the ground it hovers over: a hull
    // tilted to the slope dips into a curved terrain at its ends, and the contact would shove it
    // back every step. The driving code keeps it on the ground instead.
    static void IgnoreGroundContacts(eng::RigidBody& rb);

private:
    // Nearest obstacle met by sweeping the body's colliders `dist` metres along the unit `dir`.
    static bool TrySweep(eng::RigidBody& rb, eng::Vec3 dir, float dist, eng::RaycastHit& best);
    static bool IsGround(const eng::RaycastHit& hit);
};

}  // namespace game
