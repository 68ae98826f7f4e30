/*
 * Assembles a convoy truck from primitive parts and drives it straight towards its destination,
 * one physics step at a time. FixedUpdate takes the direct bearing, lets Avoid bend it around
 * obstacles found by Blocked, and sets the step length from WaitingForEscort and Cautious. The
 * body is placed on the ground by TankPhysics rather than by gravity. Reaching the destination
 * ends the drive for good and calls OnArrived once.
 */
#include "game/flow/ConvoyTruck.h"

#include <cmath>
#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/SettingsData.h"
#include "game/hangar/Loc.h"
#include "game/hud/HealthBar.h"
#include "game/tank/Health.h"
#include "game/tank/TankPhysics.h"
#include "game/world/SceneFactory.h"

namespace game {

using eng::Color;
using eng::Vec3;
namespace math = eng::math;

ConvoyTruck* ConvoyTruck::Build(eng::Scene& scene, Vec3 pos, Vec3 dest, float hp) {
    eng::SceneObject* root = scene.Create("ConvoyTruck");
    eng::Transform& t = root->GetTransform();
    t.SetPosition(pos);
    const auto box = eng::PrimitiveType::Box;
    SceneFactory::Part(box, t, Vec3(0, 0.6f, 1.4f), Vec3(2, 1.2f, 1.4f), Vec3(0), Color{0.3f, 0.45f, 0.3f, 1},
                       "Cab");
    SceneFactory::Part(box, t, Vec3(0, 0.7f, -0.7f), Vec3(2.2f, 1.5f, 3.2f), Vec3(0),
                       Color{0.36f, 0.34f, 0.26f, 1}, "Bed");
    SceneFactory::Part(box, t, Vec3(0, 1.5f, -0.7f), Vec3(2.25f, 0.2f, 3.25f), Vec3(0),
                       Color{0.5f, 0.48f, 0.4f, 1}, "Tarp");
    for (float x : {1.1f, -1.1f})
        for (float z : {1.3f, -0.1f, -1.5f})
            SceneFactory::Part(eng::PrimitiveType::Cylinder, t, Vec3(x, 0, z), Vec3(0.9f, 0.2f, 0.9f),
                               Vec3(0, 0, 90), Color{0.12f, 0.12f, 0.12f, 1}, "Wheel");
    root->Add<eng::BoxCollider>(Vec3(2.4f, 1.6f, 5))->SetCenter(Vec3(0, 0.7f, 0));
    auto* body = root->Add<eng::RigidBody>();
    body->SetMass(40);
    body->SetUseGravity(false);
    body->SetInterpolate(true);
    auto* health = root->Add<Health>();
    health->Init(Team::Player, hp);
    auto* bar = root->Add<HealthBar>();
    bar->health = health;
    bar->label = Loc::T("Конвой", "Convoy", "车队");
    // Added after the rigid body, which OnCreate looks up on the same object.
    auto* truck = root->Add<ConvoyTruck>();
    truck->destination = dest;
    return truck;
}

void ConvoyTruck::OnCreate() {
    // Read once here, so a later change of the setting does not affect this truck.
    difficulty = SettingsData::AIDifficulty;
    rb = Get<eng::RigidBody>();
    if (eng::RigidBody* body = rb.Get()) {
        body->SetUseGravity(false);
        body->SetKinematic(false);
        TankPhysics::IgnoreGroundContacts(*body);
    }
}

// Sweeps a sphere from 0.7 m above the body's position, the height of the box collider's centre.
// Triggers, the truck's own parts and objects named "Terrain" or "Drivable" do not count; anything
// else hit does, tanks included.
bool ConvoyTruck::Blocked(Vec3 dir, float dist) const {
    const eng::RigidBody* body = rb.Get();
    const Vec3 from = (body ? body->Position() : GetTransform().Position()) + Vec3(0, 0.7f, 0);
    const eng::Transform& self = GetTransform();
    for (const eng::RaycastHit& h : GetScene().System<eng::PhysicsWorld>().SphereCastAll(
             from, kProbeRadius, dir, dist, eng::QueryTriggers::Ignore)) {
        if (!h.object) continue;
        const eng::Transform& ht = h.object->GetTransform();
        if (&ht == &self || ht.IsChildOf(self)) continue;
        const std::string& n = h.object->Name();
        if (n == "Terrain" || n == "Drivable") continue;
        return true;
    }
    return false;
}

// Tries headings 25, 50 and then 75 degrees off the wanted one and takes the smallest angle with a
// free side. If both sides are blocked at 25 and only the left is free at 50, it goes left and
// remembers that side.
Vec3 ConvoyTruck::Avoid(Vec3 desired) {
    if (!Blocked(desired, kProbe)) return desired;
    for (float a : {25.0f, 50.0f, 75.0f}) {
        // Negative turns about the vertical go to the left.
        const Vec3 left = math::Rotate(math::AngleAxis(-a, math::kUp), desired);
        const Vec3 right = math::Rotate(math::AngleAxis(a, math::kUp), desired);
        const bool lb = Blocked(left, kProbe);
        const bool rbk = Blocked(right, kProbe);
        if (lb && !rbk) {
            preferLeft = false;
            return right;
        }
        if (rbk && !lb) {
            preferLeft = true;
            return left;
        }
        // With both sides free the last forced choice decides, so the truck does not swap sides
        // from step to step while passing an obstacle.
        if (!lb && !rbk) return preferLeft ? left : right;
    }
    // Boxed in on all seven headings, it keeps the direct course and probes again next step.
    return desired;
}

// True while the nearest living opponent is closer than cautionRange, measured flat, without
// height. Never true at Easy.
bool ConvoyTruck::Cautious() const {
    if (difficulty == Difficulty::Easy) return false;
    const eng::RigidBody* body = rb.Get();
    const Vec3 pos = body ? body->Position() : GetTransform().Position();
    const Health* h = Get<Health>();
    const Health* enemy = TankRegistry::NearestEnemy(h ? h->team : Team::Player, pos);
    if (!enemy) return false;
    const Vec3 e = enemy->GetTransform().Position();
    return std::hypot(e.x - pos.x, e.z - pos.z) < cautionRange;
}

bool ConvoyTruck::WaitingForEscort() const {
    if (difficulty == Difficulty::Easy) return false;
    const GameManager* gm = GameManager::Instance();
    const Health* player = gm ? gm->PlayerHealth() : nullptr;
    // Without a living player there is no escort to wait for; waiting anyway would leave the truck
    // standing.
    if (!player || player->current <= 0) return false;
    const eng::RigidBody* body = rb.Get();
    const Vec3 pos = body ? body->Position() : GetTransform().Position();
    const Vec3 p = player->GetTransform().Position();
    return std::hypot(p.x - pos.x, p.z - pos.z) > escortRange;
}

void ConvoyTruck::FixedUpdate() {
    if (arrived || !GameManager::Instance() || !GameState::IsPlaying()) return;
    eng::RigidBody* body = rb.Get();
    if (!body) return;
    const Vec3 pos = body->Position();
    const float dx = destination.x - pos.x, dz = destination.z - pos.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    if (d < arriveRadius) {
        // Set before the callback, so the check at the top keeps later steps from reporting the
        // arrival again.
        arrived = true;
        if (OnArrived) OnArrived();
        return;
    }
    // The arrival check above has already returned for a d below arriveRadius, which with a
    // positive radius keeps zero out of this division.
    const Vec3 desired(dx / d, 0, dz / d);
    const bool cautious = Cautious();
    const Vec3 heading = Avoid(desired);
    const float dt = GetTime().FixedDeltaTime();

    // Clears whatever speed contacts gave the body, so that it travels only by the moves below.
    body->SetVelocity(Vec3(0));
    body->SetAngularVelocity(Vec3(0));
    // Waiting outranks caution: it makes the step zero, while the ground height and the turn are
    // still updated. Otherwise the step is speed times dt, cut to cautionShare near an enemy.
    const TankPhysics::GroundStep g =
        TankPhysics::FollowGround(GetScene(), body, pos, heading * ((WaitingForEscort() ? 0.0f : cautious ? cautionShare : 1.0f) * speed * dt));
    body->MovePosition(Vec3(g.position.x, g.hoverHeight, g.position.z));
    const float yaw = math::Heading(heading.x, heading.z);
    // The hull turns at a limited rate, whereas the step above follows the new heading at once, so
    // the truck may briefly move at an angle to its nose.
    body->MoveRotation(
        math::RotateTowards(body->Rotation(), TankPhysics::AlignedRotation(g.normal, yaw), kTurnRate * dt));
}

}  // namespace game
