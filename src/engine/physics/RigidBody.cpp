/*
 * Keeps a body's settings and velocities and passes changes on to the scene's PhysicsWorld, which
 * owns the record behind `entry`. Enabling adds the component to the world and disabling removes
 * it. Setters store the value first, then have the world apply it, so the fields stay current
 * without a world. Velocity and pose reads go the other way: the world answers when it can,
 * otherwise the stored field or the transform does.
 */
#include "engine/physics/RigidBody.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/physics/PhysicsWorld.h"

namespace eng {

namespace {
bool Finite(Vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

void RigidBody::OnEnable() {
    GetScene().System<PhysicsWorld>().AddBody(*this);
}

void RigidBody::OnDisable() {
    if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->RemoveBody(*this);
}

// Does nothing while the world holds no record of this body; the setter's new value simply stays
// in its field.
void RigidBody::Changed() {
    if (!entry) return;
    if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->ApplyBodySettings(*this);
}

void RigidBody::SetMass(float kg) {
    // NaN compares false with everything, so `kg <= 0` alone would let it through. A refused mass
    // leaves the old one in force.
    if (!std::isfinite(kg) || kg <= 0) {
        Log::WarnOnce("physics.mass", "physics: refused a non-positive mass on '{}'", Object().Name());
        return;
    }
    mass = kg;
    Changed();
}

void RigidBody::SetLinearDamping(float d) {
    if (!std::isfinite(d)) return;
    // Out-of-range input is pulled in rather than refused: 1.5 becomes 1 and -0.2 becomes 0. NaN
    // would pass through the clamp unchanged, hence the test before it.
    linearDamping = std::clamp(d, 0.0f, 1.0f);
    Changed();
}

void RigidBody::SetAngularDamping(float d) {
    if (!std::isfinite(d)) return;
    angularDamping = std::clamp(d, 0.0f, 1.0f);
    Changed();
}

void RigidBody::SetUseGravity(bool on) {
    if (useGravity == on) return;
    useGravity = on;
    Changed();
}

void RigidBody::SetKinematic(bool on) {
    if (kinematic == on) return;
    kinematic = on;
    Changed();
}

void RigidBody::SetFreezeRotation(bool x, bool y, bool z) {
    freeze[0] = x;
    freeze[1] = y;
    freeze[2] = z;
    Changed();
}

void RigidBody::SetCenterOfMass(Vec3 local) {
    if (!Finite(local)) return;
    centerOfMass = local;
    Changed();
}

void RigidBody::SetContinuousCollision(bool on) {
    if (continuous == on) return;
    continuous = on;
    Changed();
}

Vec3 RigidBody::Velocity() const {
    // With a world present its answer is used even while this body is disabled; the field serves
    // only a scene without one.
    auto* world = GetScene().FindSystem<PhysicsWorld>();
    return world ? world->BodyVelocity(*this) : velocity;
}

void RigidBody::SetVelocity(Vec3 v) {
    if (!Finite(v)) {
        Log::WarnOnce("physics.nan.velocity", "physics: refused a non-finite velocity on '{}'",
                      Object().Name());
        return;
    }
    velocity = v;
    if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->SetBodyVelocity(*this, v);
}

Vec3 RigidBody::AngularVelocity() const {
    auto* world = GetScene().FindSystem<PhysicsWorld>();
    return world ? world->BodyAngularVelocity(*this) : angularVelocity;
}

void RigidBody::SetAngularVelocity(Vec3 degreesPerSecond) {
    if (!Finite(degreesPerSecond)) {
        Log::WarnOnce("physics.nan.velocity", "physics: refused a non-finite velocity on '{}'",
                      Object().Name());
        return;
    }
    angularVelocity = degreesPerSecond;
    if (auto* world = GetScene().FindSystem<PhysicsWorld>())
        world->SetBodyAngularVelocity(*this, degreesPerSecond);
}

void RigidBody::MovePosition(Vec3 p) {
    if (!Finite(p)) {
        Log::WarnOnce("physics.nan.target", "physics: refused a non-finite position target on '{}'",
                      Object().Name());
        return;
    }
    // The null rotation makes this a position target alone. The pointer is to a parameter, so it
    // is valid only during the call.
    if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->SetBodyTarget(*this, &p, nullptr);
}

void RigidBody::MoveRotation(Quat q) {
    // A squared length under 1e-12 (length under 1e-6) gives no usable rotation, so all zeros is
    // refused. (0, 0, 0, 0.5) has 0.25 and passes, without being normalised here.
    if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z) || !std::isfinite(q.w) ||
        glm::dot(q, q) < 1e-12f) {
        Log::WarnOnce("physics.nan.target", "physics: refused a non-finite rotation target on '{}'",
                      Object().Name());
        return;
    }
    if (auto* world = GetScene().FindSystem<PhysicsWorld>()) world->SetBodyTarget(*this, nullptr, &q);
}

Vec3 RigidBody::Position() const {
    Vec3 p;
    Quat q;
    auto* world = GetScene().FindSystem<PhysicsWorld>();
    // `p` is read only after BodyPose has returned true; on false the transform answers instead.
    return world && world->BodyPose(*this, p, q) ? p : GetTransform().Position();
}

Quat RigidBody::Rotation() const {
    Vec3 p;
    Quat q;
    auto* world = GetScene().FindSystem<PhysicsWorld>();
    return world && world->BodyPose(*this, p, q) ? q : GetTransform().Rotation();
}

int RigidBody::SweepAll(Vec3 direction, float distance, std::vector<RaycastHit>& hits, QueryTriggers triggers,
                        uint32_t layerMask) {
    // Cleared before the world is looked up, so a scene without one leaves no hits from an earlier
    // call.
    hits.clear();
    auto* world = GetScene().FindSystem<PhysicsWorld>();
    return world ? world->SweepBody(*this, direction, distance, hits, triggers, layerMask) : 0;
}

}  // namespace eng
