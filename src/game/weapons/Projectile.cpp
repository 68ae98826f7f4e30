/*
 * Carries a shell from muzzle to its single hit. Fire and FireArc build the object, launch it and
 * set a lifetime. From then on a direct shell is resolved by whichever comes first, the path sweep
 * in FixedUpdate or a contact, both ending in DirectHit; an arc shell waits for a contact and goes
 * to ExplodeArc. The dead flag is what keeps the two routes from resolving a hit twice. Damage can
 * end the battle and destroy the shell in mid-call, so the code holds a token and checks it before
 * touching members again.
 */
#include "game/weapons/Projectile.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/hangar/Loc.h"
#include "game/hud/DamagePopup.h"
#include "game/tank/Health.h"
#include "game/tank/HitZone.h"
#include "game/tank/ModularArmor.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankDamage.h"
#include "game/tank/TankModules.h"
#include "game/weapons/AreaDamage.h"
#include "game/weapons/Barrel.h"
#include "game/weapons/Crater.h"
#include "game/weapons/Debris.h"
#include "game/weapons/Destructible.h"
#include "game/weapons/Explosion.h"
#include "game/weapons/ShotEvents.h"
#include "game/weapons/Sparks.h"
#include "game/world/Mats.h"

namespace game {
namespace {

constexpr float kTrackBreakChance = 0.5f;
constexpr float kModuleHitChance = 0.3f;     // on a penetration
constexpr float kCrewHitChance = 0.25f;      // on a penetration
constexpr float kSplashModuleChance = 0.4f;  // per tank caught in an HE splash
const eng::Color kWordGrey{0.85f, 0.85f, 0.9f, 1};
const eng::Color kReactiveColor{1, 0.7f, 0.2f, 1};
const eng::Vec3 kWordLift{0, 1.5f, 0};

eng::SceneObject* MakeShell(eng::Scene& scene, const char* name, float scale, eng::Vec3 pos, eng::Quat rot,
                            eng::Color color, float trailTime, float trailWidth) {
    eng::SceneObject* o = eng::CreatePrimitive(scene, eng::PrimitiveType::Sphere, name, true);
    o->GetTransform().SetPositionAndRotation(pos, rot);
    o->GetTransform().SetLocalScale(eng::Vec3(scale));
    auto glow = Mats::Emissive(color, 2);
    o->Get<eng::MeshRenderer>()->SetMaterial(glow);
    auto* trail = o->Add<eng::TrailRenderer>();
    trail->SetMaterial(glow);
    trail->SetColor(color);
    trail->time = trailTime;
    trail->startWidth = trailWidth;
    trail->endWidth = 0;
    trail->minVertexDistance = 0.05f;
    return o;
}

// A direct shell flies without continuous collision: its path sweep finds every hit, and the
// physics' look-ahead contacts would turn it aside off ground it never touches.
void Launch(eng::SceneObject& o, eng::Vec3 velocity, bool continuous) {
    auto* rb = o.Get<eng::RigidBody>();
    if (!rb) rb = o.Add<eng::RigidBody>();
    rb->SetUseGravity(true);
    rb->SetContinuousCollision(continuous);
    rb->SetVelocity(velocity);
}

// The shell never collides with the tank that fired it.
void IgnoreOwner(eng::SceneObject& shell, eng::SceneObject* owner) {
    // This covers physical contacts only; the path sweep filters the owner through Skipped.
    if (!owner) return;
    auto* own = shell.Get<eng::Collider>();
    if (!own) return;
    auto& world = shell.GetScene().System<eng::PhysicsWorld>();
    for (eng::Collider* c : owner->GetAllInChildren<eng::Collider>(true)) world.IgnoreCollision(*own, *c);
}

template <typename T>
T* Find(eng::Collider* c) {
    return c ? c->Object().GetInParent<T>() : nullptr;
}

// A scene without ShotEvents simply gets no report.
void ReportFired(eng::Scene& scene, eng::SceneObject* owner, Team team, ShellType shell, bool arc) {
    if (const auto* events = scene.FindSystem<ShotEvents>()) events->Fired({owner, team, shell, arc});
}

}  // namespace

Projectile* Projectile::Fire(eng::Transform& muzzle, Team team, eng::SceneObject* owner, float damage,
                             float speed, eng::Color color, float spreadDeg, ShellType shell) {
    eng::Scene& scene = muzzle.Object().GetScene();
    eng::Quat rot = muzzle.Rotation();
    if (spreadDeg > 0) {
        // Pitch and yaw are drawn separately, so the spread is a square rather than a cone: a
        // corner lies about 1.4 times spreadDeg off the axis.
        const float p = eng::Random::Range(-spreadDeg, spreadDeg);
        const float y = eng::Random::Range(-spreadDeg, spreadDeg);
        rot = eng::math::Euler(p, y, 0) * rot;  // in world axes, on top of the muzzle
    }
    const eng::Vec3 start = muzzle.Position();
    // Aims at a trail about 12 m long, within limits: speed 300 gives 0.04 s, while speed 100
    // would give 0.12 and is cut to 0.08.
    const float trailTime = std::clamp(speed > 0 ? 12 / speed : 0.08f, 0.02f, 0.08f);
    eng::SceneObject* o = MakeShell(scene, "Projectile", 0.16f, start, rot, color, trailTime, 0.14f);
    Launch(*o, (rot * eng::math::kForward) * speed, false);
    auto* p = o->Add<Projectile>();
    p->ownerGo = owner;
    p->team = team;
    p->damage = damage;
    p->shell = shell;
    // The first sweep starts here, so a target right at the muzzle is not jumped over.
    p->lastPos = start;
    IgnoreOwner(*o, owner);
    scene.Destroy(o, kDirectLife);
    ReportFired(scene, owner, team, shell, false);
    return p;
}

Projectile* Projectile::FireArc(eng::Scene& scene, eng::Vec3 pos, eng::Vec3 velocity, Team team,
                                eng::SceneObject* owner, float directDamage, float radius, eng::Color color) {
    eng::SceneObject* o = MakeShell(scene, "ArcShell", 0.45f, pos, eng::Quat(1, 0, 0, 0), color, 0.5f, 0.28f);
    Launch(*o, velocity, true);
    auto* p = o->Add<Projectile>();
    p->ownerGo = owner;
    p->team = team;
    p->damage = directDamage;
    // Must stay above 0: that is what marks an arc shell, and ExplodeArc divides by it.
    p->heRadius = std::max(radius, 0.5f);
    p->lastPos = pos;
    IgnoreOwner(*o, owner);
    scene.Destroy(o, kArcLife);
    ReportFired(scene, owner, team, ShellType::AP, true);
    return p;
}

// A head-on shell meets a normal pointing back at it, so the raw angle is 180 and the result
// min(180, 0) = 0. A vector of no length also gives 0, which counts as head-on and never
// ricochets.
float Projectile::Obliquity(eng::Vec3 normal, eng::Vec3 direction) {
    const float lengths = eng::math::Length(normal) * eng::math::Length(direction);
    float f = 0;
    if (lengths >= 1e-15f) {
        // Rounding can push the quotient just past 1, where acos returns NaN.
        const float c = std::clamp(eng::math::Dot(normal, direction) / lengths, -1.0f, 1.0f);
        f = std::acos(c) * eng::math::kRad2Deg;
    }
    return std::min(f, 180 - f);
}

bool Projectile::IsMantlet(eng::Vec3 local) {
    return local.z > 1.5f && local.y > 0.3f && local.y < 1.2f && std::abs(local.x) < 0.6f;
}

// Passes over the shell itself, any other shell, and the firing tank with all its parts. Once the
// owner is gone, only the first two apply.
bool Projectile::Skipped(const eng::Collider& c) const {
    const eng::SceneObject& o = c.Object();
    if (&o == &Object() || o.Get<Projectile>()) return true;
    eng::SceneObject* owner = ownerGo.Get();
    return owner && (&o == owner || o.GetTransform().IsChildOf(owner->GetTransform()));
}

void Projectile::FixedUpdate() {
    if (dead || heRadius > 0) return;
    const eng::Vec3 now = GetTransform().Position();
    // The path flown since the last step and the one about to be flown: a shell covers metres in
    // a step, and once the physics has carried it into what it strikes, it pushes it out the
    // shortest way, often through a side face it never crossed, so the face and the angle are
    // taken from the path before that.
    const auto* body = Object().Get<eng::RigidBody>();
    const eng::Vec3 ahead = body ? body->Velocity() * GetTime().FixedDeltaTime() : eng::Vec3{0};
    // At 300 m/s and a step of 0.02 s this spans 6 m behind and 6 m ahead. The part ahead is swept
    // again in the next step, so a change of velocity in between leaves no gap.
    const eng::Vec3 d = now + ahead - lastPos;
    const float len = eng::math::Length(d);
    // Too short to give a direction. lastPos stays put, so small moves add up until they can be
    // swept.
    if (len <= 0.0001f) return;
    const eng::Vec3 dir = d / len;
    // RaycastAll reports nearest first.
    std::vector<eng::RaycastHit> hits;
    GetScene().System<eng::PhysicsWorld>().RaycastAll(lastPos, dir, len, hits, eng::QueryTriggers::Include);
    for (const eng::RaycastHit& h : hits) {
        // Only the nearest collider that counts is resolved; anything behind it is left alone.
        if (!h.collider || Skipped(*h.collider)) continue;
        DirectHit(h.collider, h.point, h.normal, dir);
        return;
    }
    lastPos = now;
}

void Projectile::OnContact(const eng::Contact& contact) {
    if (dead || !contact.otherCollider) return;
    // Trigger volumes are the path sweep's business; the physics reports them as overlaps only.
    if (contact.otherCollider->IsTrigger() || (contact.ownCollider && contact.ownCollider->IsTrigger()))
        return;
    if (Skipped(*contact.otherCollider)) return;
    const bool any = !contact.points.empty();
    const eng::Vec3 point = any ? contact.points[0].point : GetTransform().Position();
    // With no contact point, a normal facing straight back makes the hit head-on.
    const eng::Vec3 normal = any ? contact.points[0].normal : -GetTransform().Forward();
    if (heRadius > 0)
        ExplodeArc(contact.otherCollider, point);
    else
        DirectHit(contact.otherCollider, point, normal, GetTransform().Forward());
}

void Projectile::End(eng::Vec3 point, eng::Vec3 normal) {
    dead = true;
    Sparks::Spawn(GetScene(), point, normal);
    GetScene().Destroy(&Object());
}

// The order of the checks decides the outcome. Barrels and high explosive come first because they
// blast whatever was struck. Scenery, the ground and friends then stop the shell, and a track
// absorbs it without loss of hit points. Only a hit on an enemy hull goes on to the angle, the
// mantlet and the reactive armour, in that order, and what passes all three penetrates.
void Projectile::DirectHit(eng::Collider* collider, eng::Vec3 point, eng::Vec3 normal, eng::Vec3 direction) {
    if (dead) return;
    eng::Scene& scene = GetScene();
    // Outlives this component, so it can still be asked after a call that may have destroyed the
    // shell.
    auto self = Token();

    if (Barrel* barrel = Find<Barrel>(collider)) {
        Sparks::Spawn(scene, point, normal);
        // Set before the barrel goes off, so nothing its blast triggers can resolve this shell
        // again.
        dead = true;
        barrel->Explode();
        if (self->alive) scene.Destroy(&Object());
        return;
    }
    if (shell == ShellType::HE) {
        dead = true;
        Splash(collider, point, normal);
        if (self->alive) scene.Destroy(&Object());
        return;
    }
    if (Destructible* part = Find<Destructible>(collider)) {
        part->Take(damage * ShellInfo::DamageMul(shell));
        End(point, normal);
        return;
    }
    HitZone* zone = collider ? collider->Object().Get<HitZone>() : nullptr;
    Health* health = Find<Health>(collider);
    if (!health || health->team == team) {
        End(point, normal);  // scenery, the ground, or a friend: the shell just stops
        return;
    }
    if (zone && zone->tank) {
        ShotReport report(scene, ownerGo.Get(), team, *health, ShotResult::TrackHit);
        if (eng::Random::Value() < kTrackBreakChance) {
            TankDamage& tracks = *zone->tank;
            const TrackSide side = zone->side;
            // Asked before BreakTrack, so only a track that was still whole is reported as broken.
            report.TrackBroken(!tracks.Broken(side));
            tracks.BreakTrack(side);
        }
        report.Send();
        End(point, normal);
        return;
    }
    const float obliquity = Obliquity(normal, direction);
    const bool mantlet = IsMantlet(health->GetTransform().InverseTransformPoint(point));
    if (obliquity > ShellInfo::RicochetAngle(shell)) {
        DamagePopup::SpawnText(scene, point + kWordLift, Loc::T("Рикошет", "Ricochet", "跳弹"), kWordGrey);
        ShotReport(scene, ownerGo.Get(), team, *health, ShotResult::Ricochet).Send();
        End(point, normal);
        return;
    }
    if (mantlet && eng::Random::Value() < ShellInfo::MantletBlock(shell)) {
        DamagePopup::SpawnText(scene, point + kWordLift, Loc::T("Не пробил", "No penetration", "未击穿"), kWordGrey);
        ShotReport(scene, ownerGo.Get(), team, *health, ShotResult::NoPenetration).Send();
        End(point, normal);
        return;
    }
    // Asked last, so a shell already stopped by its angle or the mantlet never reaches TryBlock.
    if (ModularArmor* armor = Find<ModularArmor>(collider); armor && armor->TryBlock()) {
        DamagePopup::SpawnText(scene, point + kWordLift, Loc::T("Динамзащита!", "Reactive armour!", "反应装甲!"), kReactiveColor);
        Explosion::SpawnAt(scene, point, kReactiveColor, 1.6f);
        ShotReport(scene, ownerGo.Get(), team, *health, ShotResult::ReactiveBlock).Send();
        End(point, normal);
        return;
    }
    // Looked up before the damage, as the kill may take the tank away; the references then turn
    // empty instead of dangling.
    eng::Ref<TankModules> modules = Find<TankModules>(collider);
    eng::Ref<TankCrew> crew = health->Object().Get<TankCrew>();
    ShotReport report(scene, ownerGo.Get(), team, *health, ShotResult::Penetration);
    health->TakeDamage(damage * ShellInfo::DamageMul(shell));
    if (!self->alive) return;  // the kill ended the battle and cleared the scene
    if (modules && eng::Random::Value() < kModuleHitChance) {
        report.Module(modules->HitRandom());
        if (!self->alive) return;
    }
    if (crew && eng::Random::Value() < kCrewHitChance) report.CrewKnockedOut(crew->HurtRandom());
    report.Send();
    End(point, normal);
}

void Projectile::Splash(eng::Collider* collider, eng::Vec3 point, eng::Vec3 normal) {
    eng::Scene& scene = GetScene();
    // The floor also keeps the division by r below well defined.
    const float r = std::max(ShellInfo::Splash(shell), 0.5f);
    Explosion::SpawnAt(scene, point, {1, 0.55f, 0.18f, 1}, r * 2.4f);
    Sparks::Spawn(scene, point, normal);
    Explosion::Boom(scene, point, 0.7f);
    const float blast = damage * ShellInfo::DamageMul(shell);
    const AreaDamage caught(scene, point, r, *this);
    Destructible::DamageArea(scene, point, r, blast);
    Crater::Spawn(scene, point, r * 0.9f);

    const eng::Ref<Health> direct = Find<Health>(collider);
    caught.Apply(AreaDamage::Rules::Sparing(team), [&](Health& h, eng::Collider& via, float dist) {
        // The tank struck takes the full blast, others 0.7 of it at the centre down to 0.25 at the
        // edge: with r = 4 and a distance of 2 the factor is 0.475.
        float factor = &h == direct.Get() ? 1 : 0.7f - 0.45f * std::min(dist / r, 1.0f);
        if (auto* armor = h.Object().Get<ModularArmor>()) factor *= armor->SplashMul();
        const eng::Ref<TankModules> modules = Find<TankModules>(&via);
        ShotReport report(scene, ownerGo.Get(), team, h, ShotResult::Blast, &h == direct.Get());
        h.TakeDamage(blast * factor);
        if (modules && eng::Random::Value() < kSplashModuleChance) report.Module(modules->HitRandom());
        report.Send();
    });
}

void Projectile::ExplodeArc(eng::Collider* collider, eng::Vec3 point) {
    if (dead) return;
    // Several contacts can arrive before the object is removed; the flag lets only the first
    // explode.
    dead = true;
    eng::Scene& scene = GetScene();
    auto self = Token();
    Explosion::SpawnAt(scene, point, {1, 0.6f, 0.2f, 1}, heRadius * 3);
    Debris::Spawn(scene, point, eng::Random::Range(7, 12), {0.35f, 0.33f, 0.3f, 1});
    Explosion::Boom(scene, point, 0.95f);
    const AreaDamage caught(scene, point, heRadius, *this);
    Destructible::DamageArea(scene, point, heRadius, damage);
    Crater::Spawn(scene, point, heRadius * 0.8f);

    // Only an enemy counts as a direct hit; the dead are not passed over (TakeDamage ignores them).
    const eng::Ref<Health> direct = Find<Health>(collider);
    caught.Apply(AreaDamage::Rules::Sparing(team).AlsoDead(), [&](Health& h, eng::Collider& via, float dist) {
        // Steeper than Splash: a near miss takes half at the centre and 0.05 at the edge. With
        // heRadius 6 and a distance of 3 that is 0.275 of the damage.
        float amount =
            &h == direct.Get() ? damage : damage * (0.5f - 0.45f * eng::math::Clamp01(dist / heRadius));
        if (auto* armor = h.Object().Get<ModularArmor>()) amount *= armor->SplashMul();
        const eng::Ref<TankModules> modules = Find<TankModules>(&via);
        ShotReport report(scene, ownerGo.Get(), team, h, ShotResult::Blast, &h == direct.Get());
        h.TakeDamage(amount);
        // No roll here, unlike in Splash: a tank with modules has one hit each time.
        if (modules) report.Module(modules->HitRandom());
        report.Send();
    });
    // If the damage above ended the battle, the shell is already gone and must not be destroyed
    // again.
    if (!self->alive) return;
    scene.Destroy(&Object());
}

}  // namespace game
