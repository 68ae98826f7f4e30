#pragma once

#include <memory>
#include <vector>

#include "engine/core/SceneSystem.h"
#include "engine/physics/PhysicsTypes.h"

namespace eng {

class RigidBody;

// The scene's physics world (Bullet underneath). It steps only in the fixed step, then reports
// contacts through Component::OnContact: every step while two colliders touch, to every enabled
// component of the body's object (or the static collider's object) and of the collider's own
// object when that is a child; Contact::points[0] is the first point of contact. Queries see colliders as
// their transforms are now: moved transforms are re-read before every query and step.
//
// Bad input (zero-length or non-finite directions, NaN positions, non-positive radii) makes a
// query report nothing; a warning is logged once.
class PhysicsWorld : public SceneSystem {
public:
    SystemOrder Order() const override { return SystemOrder::Physics; }
    explicit PhysicsWorld(Scene& scene);
    ~PhysicsWorld() override;

    void FixedStep(float dt) override;
    void FrameEnd() override;

    Vec3 Gravity() const { return gravity; }
    void SetGravity(Vec3 g);

    // Nearest hit of a ray of `maxDistance` metres.
    bool Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit,
                 QueryTriggers triggers = QueryTriggers::Include, uint32_t layerMask = kAllLayers);
    // Every hit of the ray, nearest first, into `hits` (cleared first). A mesh may be hit more
    // than once. With `skip`, that body's colliders (and those that move with it) are not tested:
    // cheaper than testing and dropping them. Returns the number of hits.
    int RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, std::vector<RaycastHit>& hits,
                   QueryTriggers triggers = QueryTriggers::Include, uint32_t layerMask = kAllLayers,
                   const RigidBody* skip = nullptr);
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                       QueryTriggers triggers = QueryTriggers::Include,
                                       uint32_t layerMask = kAllLayers);
    // A sphere of `radius` moved `maxDistance` along `direction`: its nearest hit / every
    // collider it meets (once each, nearest first). Colliders the sphere already overlaps at the
    // start are not reported.
    bool SphereCast(Vec3 origin, float radius, Vec3 direction, float maxDistance, RaycastHit& hit,
                    QueryTriggers triggers = QueryTriggers::Include, uint32_t layerMask = kAllLayers);
    std::vector<RaycastHit> SphereCastAll(Vec3 origin, float radius, Vec3 direction, float maxDistance,
                                          QueryTriggers triggers = QueryTriggers::Include,
                                          uint32_t layerMask = kAllLayers);
    // Colliders whose shape touches or lies inside the sphere (an exact shape test).
    std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                         QueryTriggers triggers = QueryTriggers::Include,
                                         uint32_t layerMask = kAllLayers);

    // Stops the two colliders from colliding with each other (and a body sweep of one from
    // reporting the other). The pair is forgotten when either leaves the world. Inside the
    // simulation the ignore applies to the Bullet objects that hold them: ignoring one collider
    // of a body against another object ignores that whole body against it.
    void IgnoreCollision(Collider& a, Collider& b, bool ignore = true);
    bool IsIgnoring(const Collider& a, const Collider& b) const;

    int ColliderCount() const;
    int BodyCount() const;

    // Called by the components.
    void AddCollider(Collider& c);
    void RemoveCollider(Collider& c);
    void RebuildCollider(Collider& c);
    void AddBody(RigidBody& rb);
    void RemoveBody(RigidBody& rb);
    void ApplyBodySettings(RigidBody& rb);
    int SweepBody(RigidBody& rb, Vec3 direction, float distance, std::vector<RaycastHit>& hits,
                  QueryTriggers triggers, uint32_t layerMask);
    Bounds ColliderBounds(const Collider& c);
    Vec3 BodyVelocity(const RigidBody& rb) const;
    Vec3 BodyAngularVelocity(const RigidBody& rb) const;  // degrees per second
    void SetBodyVelocity(RigidBody& rb, Vec3 v);
    void SetBodyAngularVelocity(RigidBody& rb, Vec3 degreesPerSecond);
    void SetBodyTarget(RigidBody& rb, const Vec3* position, const Quat* rotation);
    bool BodyPose(const RigidBody& rb, Vec3& position, Quat& rotation) const;

    struct Impl;

private:
    Vec3 gravity{0, -9.81f, 0};
    std::unique_ptr<Impl> impl;
};

}  // namespace eng
