/*
 * Moves hulls by sweeping their colliders and probing the ground with rays, not by contact forces.
 * FollowGround passes the step through CollideMove, clamps the result to the play area and samples
 * the ground there, so the height belongs to the place actually reached. CollideMove sweeps at
 * most twice through TrySweep, and reports a body met by the first sweep to TankRam. Ray and sweep
 * queries each reuse one static buffer, so a hit has to be copied out before the next query of its
 * kind.
 */
#include "game/tank/TankPhysics.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/tank/TankRam.h"
#include "game/world/MapBuilder.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

namespace {

// The ground ray starts this far above the sampled point and reaches this far down.
constexpr float kRayLift = 6;
// The lift uses up 6 m of this, so ground is found down to 12 m below the sampled point: at height
// 10 the ray runs from 16 to -2.
constexpr float kRayLength = 18;
// Shorter moves than this are not worth a sweep.
constexpr float kMinMove = 0.0001f;

// Scratch buffers of the queries: one thread, and no allocation per step once they have grown.
std::vector<eng::RaycastHit>& GroundHits() {
    static std::vector<eng::RaycastHit> hits;
    return hits;
}

std::vector<eng::RaycastHit>& SweepHits() {
    static std::vector<eng::RaycastHit> hits;
    return hits;
}

}  // namespace

bool TankPhysics::IsGround(const eng::RaycastHit& hit) {
    if (!hit.object) return false;
    const std::string& name = hit.object->Name();
    return name == "Terrain" || name == "Drivable";
}

bool TankPhysics::SampleGround(eng::Scene& scene, Vec3 position, Vec3& normal, float& height,
                               const eng::RigidBody* self) {
    // Defaults are written first, so the outputs are valid on each path that returns false.
    normal = math::kUp;
    height = position.y;
    auto* world = scene.FindSystem<eng::PhysicsWorld>();
    if (!world) return false;
    std::vector<eng::RaycastHit>& hits = GroundHits();
    world->RaycastAll(position + Vec3(0, kRayLift, 0), -math::kUp, kRayLength, hits, eng::QueryTriggers::Include,
                      eng::kAllLayers, self);
    // Hits come nearest first.
    for (const eng::RaycastHit& hit : hits) {
        if (!IsGround(hit)) continue;
        normal = hit.normal;
        height = hit.point.y;
        return true;
    }
    return false;
}

eng::Quat TankPhysics::AlignedRotation(Vec3 normal, float yaw) {
    Vec3 forward = math::HeadingDir(yaw);
    if (math::Dot(normal, normal) > 0) {
        const Vec3 projected = math::ProjectOnPlane(forward, normal);
        // A heading almost parallel to the normal leaves next to nothing after projection; the
        // flat heading is kept then, as normalising a tiny vector gives no usable direction.
        if (math::Length(projected) >= 0.01f) forward = projected;
    }
    return math::LookRotation(math::Normalized(forward), normal);
}

bool TankPhysics::TrySweep(eng::RigidBody& rb, Vec3 dir, float dist, eng::RaycastHit& best) {
    std::vector<eng::RaycastHit>& hits = SweepHits();
    // The terrain is on its own layer and never an obstacle; leaving it out of the sweep gives
    // the same answer at a fraction of the cost.
    const uint32_t mask = eng::kAllLayers & ~eng::LayerBit(MapBuilder::GroundLayer);
    rb.SweepAll(dir, dist, hits, eng::QueryTriggers::Ignore, mask);
    const eng::Transform& own = rb.GetTransform();
    for (const eng::RaycastHit& hit : hits) {
        if (!hit.object || IsGround(hit)) continue;
        const eng::Transform& t = hit.object->GetTransform();
        // Colliders on the hull's own object or its children would otherwise block it at once.
        if (&t == &own || t.IsChildOf(own)) continue;
        best = hit;  // nearest first
        return true;
    }
    return false;
}

void TankPhysics::IgnoreGroundContacts(eng::RigidBody& rb) {
    auto* world = rb.GetScene().FindSystem<eng::PhysicsWorld>();
    auto* own = rb.Get<eng::Collider>();
    if (!world || !own) return;
    // Only ground colliders present at the time of the call are covered, so ground added later
    // needs another call.
    for (eng::Collider* c : rb.GetScene().FindAll<eng::Collider>()) {
        if (c->IsTrigger()) continue;
        const std::string& name = c->Object().Name();
        if (name == "Terrain" || name == "Drivable") world->IgnoreCollision(*own, *c);
    }
}

TankPhysics::GroundStep TankPhysics::FollowGround(eng::Scene& scene, eng::RigidBody* rb, Vec3 from,
                                                  Vec3 step) {
    const Vec3 slid = CollideMove(rb, step);
    GroundStep g;
    g.position = Vec3(math::Clamp(from.x + slid.x, -PlayLimit, PlayLimit), from.y,
                      math::Clamp(from.z + slid.z, -PlayLimit, PlayLimit));
    float height = 0;
    g.onGround = SampleGround(scene, Vec3(g.position.x, from.y + slid.y, g.position.z), g.normal, height, rb);
    g.hoverHeight = g.onGround ? height + Hover : from.y;
    return g;
}

Vec3 TankPhysics::CollideMove(eng::RigidBody* rb, Vec3 step) {
    const float len = math::Length(step);
    if (len < kMinMove || !rb) return step;
    const Vec3 dir = step / len;
    eng::RaycastHit hit;
    // The sweep looks Skin further than the step, so the gap also holds when the step would end
    // just in front of a wall.
    if (!TrySweep(*rb, dir, len + Skin, hit)) return step;

    if (eng::RigidBody* other = hit.collider ? hit.collider->AttachedBody() : nullptr) {
        if (auto* ram = rb->Get<TankRam>()) ram->TryRam(other);
    }

    // With a step of 0.5 and a wall 0.4 ahead this is 0.4 - 0.12 = 0.28. A body already inside the
    // gap stays put and is not pushed back.
    const float d = std::max(hit.distance - Skin, 0.0f);
    const Vec3 first = dir * d;
    Vec3 rest = step - first;
    const Vec3 n = hit.normal;
    const float nn = math::Dot(n, n);
    // Removes the part of the rest that points into the surface; dividing by nn makes this right
    // for a normal of any length. A rest of (0.3, 0, 0.4) against normal (-1, 0, 0) becomes (0, 0,
    // 0.4).
    if (nn > 0) rest -= n * (math::Dot(n, rest) / nn);

    const float r = math::Length(rest);
    if (r <= kMinMove) return first;
    const Vec3 restDir = rest / r;
    eng::RaycastHit second;
    // The slide is swept too, or it could enter a second obstacle in a corner. It stops there
    // without sliding again.
    const float move = TrySweep(*rb, restDir, r + Skin, second) ? std::max(second.distance - Skin, 0.0f) : r;
    return first + restDir * move;
}

}  // namespace game
