#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {

namespace physics_detail {
struct BodyEntry;
}

// A simulated body. Every enabled collider on its object and on descendants (down to the next
// RigidBody) forms its shape. Dynamic bodies are moved by the world and write their pose into the
// transform after every physics step; kinematic bodies are moved by the game, either directly
// through the transform (a teleport) or with MovePosition / MoveRotation (applied at the next
// physics step, so the body sweeps the way and pushes dynamic bodies it meets).
//
// Units: mass in kg, velocities in m/s, angular velocity in degrees per second about world axes,
// damping as a fraction of velocity lost per second (0..1).
class RigidBody : public Component {
public:
    float Mass() const { return mass; }
    void SetMass(float kg);
    float LinearDamping() const { return linearDamping; }
    void SetLinearDamping(float d);
    float AngularDamping() const { return angularDamping; }
    void SetAngularDamping(float d);
    bool UseGravity() const { return useGravity; }
    void SetUseGravity(bool on);
    bool IsKinematic() const { return kinematic; }
    void SetKinematic(bool on);
    // Freezing an axis stops rotation about that world axis.
    void SetFreezeRotation(bool x, bool y, bool z);
    bool RotationFrozen(int axis) const { return freeze[axis]; }
    // In the object's local space; the default is the object's origin.
    Vec3 CenterOfMass() const { return centerOfMass; }
    void SetCenterOfMass(Vec3 local);
    // Interpolated bodies show a pose blended between the last two physics steps in frames
    // between steps; the physics itself is unaffected.
    bool Interpolate() const { return interpolate; }
    void SetInterpolate(bool on) { interpolate = on; }
    // Continuous collision detection: fast small bodies are stopped at the first thing in their
    // path instead of passing through it between two steps. Bullet does this only for a body made
    // of one convex collider centred on its centre of mass (a shell); on others it has no effect.
    bool ContinuousCollision() const { return continuous; }
    void SetContinuousCollision(bool on);

    Vec3 Velocity() const;
    void SetVelocity(Vec3 v);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 degreesPerSecond);

    // Pose targets for the next physics step (kinematic bodies; a dynamic body is teleported).
    void MovePosition(Vec3 p);
    void MoveRotation(Quat q);
    // The body's pose in the physics world (its object's pose once the step has run).
    Vec3 Position() const;
    Quat Rotation() const;

    // Sweeps every non-trigger collider of this body `distance` metres along `direction` and puts
    // every hit, nearest first, in `hits` (cleared first). The body's own colliders and pairs set
    // to ignore each other are never reported; a collider is reported once, at its nearest hit.
    // Returns the number of hits; 0 for a zero direction or distance.
    int SweepAll(Vec3 direction, float distance, std::vector<RaycastHit>& hits,
                 QueryTriggers triggers = QueryTriggers::Ignore, uint32_t layerMask = kAllLayers);

    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsWorld;
    void Changed();

    float mass = 1;
    float linearDamping = 0;
    float angularDamping = 0.05f;
    bool useGravity = true;
    bool kinematic = false;
    bool freeze[3] = {false, false, false};
    bool interpolate = false;
    bool continuous = false;
    Vec3 centerOfMass{0};
    Vec3 velocity{0};                            // kept while out of the world
    Vec3 angularVelocity{0};                     // degrees per second
    physics_detail::BodyEntry* entry = nullptr;  // owned by the world
};

}  // namespace eng
