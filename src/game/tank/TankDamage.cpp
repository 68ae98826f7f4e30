/*
 * Moves each track between attached and broken. BreakTrack remembers the box's local pose and
 * turns the box into loose debris; RepairInstant builds a replacement and restores that pose.
 * StartRepair only notes the time, and Update calls RepairInstant once repairTime has passed. The
 * broken flags, not the box references, decide whether a track counts as off.
 */
#include "game/tank/TankDamage.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameState.h"
#include "game/world/Mats.h"

namespace game {

namespace {
constexpr float kTrackMass = 25;      // kg, of a shot-off track
constexpr float kFlySideways = 1.5f;  // m/s along the tank's right
constexpr float kFlyUp = 0.4f;        // m/s
constexpr float kTumble = 1.5f;       // radians per second, at most
const eng::Color kTrackColor{0.1f, 0.1f, 0.1f, 1};
}  // namespace

float TankDamage::RepairProgress() const {
    if (!repairing || repairTime <= 0) return 0;
    return std::clamp(static_cast<float>(GetTime().Now() - repairStart) / repairTime, 0.0f, 1.0f);
}

void TankDamage::BreakTrack(TrackSide side) {
    const int i = Index(side);
    if (broken[i]) return;
    // Set before the box is looked up, so a tank without a track box still counts as broken; its
    // pose then stays unknown.
    broken[i] = true;
    eng::SceneObject* found = Track(side).Get();
    Track(side).Reset();
    if (!found) return;
    eng::SceneObject& box = *found;
    eng::Transform* t = &box.GetTransform();
    // Must be read before the box is unparented, since the local pose is relative to the tank only
    // until then.
    lastPose[i] = {true, t->LocalPosition(), t->LocalRotation(), t->LocalScale()};
    // The loose box is debris now: a shell that meets it hits nothing of the tank.
    if (auto* zone = box.Get<HitZone>()) box.GetScene().DestroyNow(zone);
    t->SetParent(nullptr, true);
    auto* rb = box.Get<eng::RigidBody>();
    if (!rb) rb = box.Add<eng::RigidBody>();
    rb->SetMass(kTrackMass);
    rb->SetVelocity(t->Right() * kFlySideways + eng::Vec3(0, kFlyUp, 0));
    // kTumble is in radians, so the conversion yields at most about 86 degrees per second around a
    // random axis.
    rb->SetAngularVelocity(eng::Random::InsideUnitSphere() * (kTumble * eng::math::kRad2Deg));
    box.GetScene().Destroy(&box, kLooseTrackLife);
}

// Creates and links the box but does not store it; the caller has to put it into leftTrack or
// rightTrack.
eng::SceneObject* TankDamage::BuildTrack(eng::Transform& parent, TrackSide side, TankDamage& damage) {
    const bool right = side == TrackSide::Right;
    eng::SceneObject* o = eng::CreatePrimitive(parent.Object().GetScene(), eng::PrimitiveType::Box,
                                               right ? "TrackRight" : "TrackLeft", true);
    eng::Transform& t = o->GetTransform();
    t.SetParent(&parent, false);
    t.SetLocalPosition({right ? 1.12f : -1.12f, -0.18f, 0});
    t.SetLocalScale({0.5f, 0.5f, 4.3f});
    if (auto* mr = o->Get<eng::MeshRenderer>()) mr->SetMaterial(Mats::Lit(kTrackColor));
    auto* zone = o->Add<HitZone>();
    zone->tank = &damage;
    zone->side = side;
    return o;
}

void TankDamage::RepairInstant() {
    for (TrackSide side : {TrackSide::Left, TrackSide::Right}) {
        const int i = Index(side);
        if (!broken[i]) continue;
        broken[i] = false;
        eng::SceneObject* o = BuildTrack(GetTransform(), side, *this);
        // BuildTrack used the standard place and size; a saved pose overrides them. Without one
        // the standard values stay.
        if (lastPose[i].known) {
            // Put it back where this model had it.
            eng::Transform& t = o->GetTransform();
            t.SetLocalPosition(lastPose[i].position);
            t.SetLocalRotation(lastPose[i].rotation);
            t.SetLocalScale(lastPose[i].scale);
        }
        Track(side) = o;
    }
    // Also ends a timed repair still running, so an instant repair leaves no timer behind.
    repairing = false;
}

void TankDamage::StartRepair() {
    // A call during a repair does not restart the clock. One timer serves both tracks: with a 10 s
    // repair begun at 2 s, a second track lost at 9 s also returns at 12 s.
    if (!AnyBroken() || repairing) return;
    repairing = true;
    repairStart = GetTime().Now();
}

void TankDamage::Update() {
    if (!GameState::IsPlaying()) return;
    if (repairing && GetTime().Now() - repairStart >= repairTime) RepairInstant();
}

}  // namespace game
