/*
 * Puts an airstrike and two drones into the scene, each as an object with one component. A static
 * factory creates the object and fills the fields after Add, Start builds the visible parts and
 * sets the timing, and Update does the work of each frame. The airstrike and the kamikaze drone
 * stand still while GameState says no battle is running, but the recon drone circles regardless.
 * Both weapons hurt tanks through AreaDamage with rules that spare their own side, and scenery
 * through Destructible.
 */
#include "game/flow/Strikes.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/flow/TankRegistry.h"
#include "game/sound/Sfx.h"
#include "game/tank/Health.h"
#include "game/tank/TankModules.h"
#include "game/weapons/AreaDamage.h"
#include "game/weapons/Crater.h"
#include "game/weapons/Debris.h"
#include "game/weapons/Destructible.h"
#include "game/weapons/Explosion.h"
#include "game/world/MapBuilder.h"
#include "game/world/Mats.h"
#include "game/world/SceneFactory.h"

namespace game {

using eng::Color;
using eng::Vec3;
namespace math = eng::math;

namespace {

// Sets four glowing discs at 45, 135, 225 and 315 degrees around the body, as offsets from t. With
// r = 1 the first lies at about (0.71, y, 0.71).
void Rotors(eng::Transform& t, float r, float y, Vec3 scale, Color glow, float intensity) {
    for (int i = 0; i < 4; ++i) {
        const float a = i * math::kPi / 2 + math::kPi / 4;
        eng::SceneObject* o =
            SceneFactory::Part(eng::PrimitiveType::Cylinder, t, Vec3(r * std::cos(a), y, r * std::sin(a)),
                               scale, Vec3(0), Color{}, "Rotor");
        o->Get<eng::MeshRenderer>()->SetMaterial(Mats::Emissive(glow, intensity));
    }
}

}  // namespace

// --- airstrike -------------------------------------------------------------------------------

Airstrike* Airstrike::Call(eng::Scene& scene, Vec3 center, Team friendly) {
    eng::SceneObject* o = scene.Create("Airstrike");
    o->GetTransform().SetPosition(center);
    auto* a = o->Add<Airstrike>();
    a->friendly = friendly;
    return a;
}

void Airstrike::Start() {
    const Vec3 c = GetTransform().Position();
    eng::SceneObject* m =
        eng::CreatePrimitive(GetScene(), eng::PrimitiveType::Cylinder, "AirstrikeMarker", false);
    m->GetTransform().SetPosition(Vec3(c.x, MapBuilder::Height(c.x, c.z) + 0.1f, c.z));
    m->GetTransform().SetLocalScale(Vec3(26, 0.05f, 26));
    m->Get<eng::MeshRenderer>()->SetMaterial(Mats::Emissive(Color{1, 0.3f, 0.1f, 1}, 1.5f));
    marker = m;
    GetScene().System<eng::AudioSystem>().PlayClipAtPoint(Sfx::Shot(), c, 0.6f);
    // The clock t starts at 0, so the first bomb falls once the warning time has passed.
    nextDrop = delay;
    // Leaves room for all bombs plus 3 seconds: 2.2 + 8 x 0.18 + 3 = 6.64 with the defaults. The
    // marker is a separate object, which Update removes.
    GetScene().Destroy(&Object(), delay + bombs * kInterval + 3);
}

void Airstrike::Update() {
    if (!GameState::IsPlaying()) return;
    t += GetTime().DeltaTime();
    eng::SceneObject* m = marker.Get();
    if (dropped < bombs && m) {
        // Triangle wave between 0 and 1 that repeats every third of a second: p is 0 at t = 0, 1
        // at t = 1/6 and 0 again at t = 1/3.
        const float p = 1 - std::abs(std::fmod(6 * t, 2.0f) - 1);
        m->Get<eng::MeshRenderer>()->GetMaterial()->SetColor(Color{1, 0.2f + 0.6f * p, 0.1f + 0.1f * p, 1});
    }
    // At most one bomb falls per frame, and the next is timed from the actual drop. A long frame
    // therefore delays the rest instead of releasing several at once.
    if (dropped < bombs && t >= nextDrop) {
        const Vec3 c = GetTransform().Position();
        const eng::Vec2 u = eng::Random::InsideUnitCircle();
        // The unit-circle point is scaled to the radius, its second coordinate serving as z. Each
        // bomb then takes the terrain height at its own spot.
        const float x = c.x + radius * u.x, z = c.z + radius * u.y;
        DropAt(Vec3(x, MapBuilder::Height(x, z) + 0.2f, z));
        dropped += 1;
        nextDrop = t + kInterval;
        if (dropped >= bombs && m) {
            GetScene().Destroy(m);
            marker.Reset();
        }
    }
}

void Airstrike::DropAt(Vec3 p) {
    eng::Scene& scene = GetScene();
    // 2.2 x 2.4 = 5.28 with the default spread.
    const float reach = 2.2f * spread;
    Explosion::SpawnAt(scene, p, Color{1, 0.6f, 0.2f, 1}, 3.5f * spread);
    Debris::Spawn(scene, p, eng::Random::Range(6, 11), Color{0.35f, 0.33f, 0.3f, 1});
    Explosion::Boom(scene, p, 1);
    Destructible::DamageArea(scene, p, reach, 0.7f * bombDamage);
    Crater::Spawn(scene, p, 1.6f * spread);
    const float blow = bombDamage;
    AreaDamage(scene, p, reach, *this)
        .Apply(AreaDamage::Rules::Sparing(friendly), [blow, reach](Health& h, eng::Collider& via, float d) {
            // Looked up before the damage, since a killing hit may remove the object. The weak
            // reference then reads null and the module hit is skipped.
            const eng::Ref<TankModules> modules = via.Object().GetInParent<TankModules>();
            // Linear falloff: a bomb of 420 deals 420 at its point, 273 at half reach and 126 at
            // the rim. The clamp keeps a distance beyond reach from lowering it further.
            h.TakeDamage(blow * (1 - 0.7f * math::Clamp(d / reach, 0, 1)));
            if (modules) modules->HitRandom();
        });
}

// --- recon drone -----------------------------------------------------------------------------

ReconDrone* ReconDrone::Spawn(eng::Scene& scene, Vec3 center, float life) {
    eng::SceneObject* o = scene.Create("ReconDrone");
    o->GetTransform().SetPosition(center + Vec3(0, 30, 0));
    auto* d = o->Add<ReconDrone>();
    d->center = center;
    d->life = life;
    return d;
}

void ReconDrone::Start() {
    eng::Transform& tr = GetTransform();
    SceneFactory::Part(eng::PrimitiveType::Box, tr, Vec3(0), Vec3(1.2f, 0.3f, 1.2f), Vec3(0),
                       Color{0.15f, 0.16f, 0.18f, 1}, "DroneBody");
    Rotors(tr, 1, 0.2f, Vec3(0.9f, 0.04f, 0.9f), Color{0.3f, 0.8f, 1, 1}, 1.2f);
    GetScene().Destroy(&Object(), life);
}

void ReconDrone::Update() {
    t += GetTime().DeltaTime();
    // Computed from t rather than added up, so the circle cannot drift. A lap takes about 10.5
    // seconds, and the yaw turns at the same rate to keep one side towards the centre.
    GetTransform().SetPositionAndRotation(center + Vec3(22 * std::cos(0.6f * t), 30, 22 * std::sin(0.6f * t)),
                                          math::Euler(0, -0.6f * t * math::kRad2Deg, 0));
}

// --- kamikaze drone --------------------------------------------------------------------------

KamikazeDrone* KamikazeDrone::Launch(eng::Scene& scene, Vec3 from, Team friendly, float damage) {
    eng::SceneObject* o = scene.Create("KamikazeDrone");
    o->GetTransform().SetPosition(from + Vec3(0, 3, 0));
    auto* d = o->Add<KamikazeDrone>();
    d->friendly = friendly;
    d->damage = damage;
    return d;
}

void KamikazeDrone::Start() {
    born = GetTime().Now();
    eng::Transform& tr = GetTransform();
    SceneFactory::Part(eng::PrimitiveType::Box, tr, Vec3(0), Vec3(0.8f, 0.25f, 0.8f), Vec3(0),
                       Color{0.2f, 0.05f, 0.05f, 1}, "DroneBody");
    Rotors(tr, 0.7f, 0.15f, Vec3(0.6f, 0.03f, 0.6f), Color{1, 0.4f, 0.2f, 1}, 1.4f);
    Retarget();
}

// Clears both references and sets them again as a pair, so they name the same tank or nothing.
// Distances are compared squared. The first candidate is accepted through the null test, so best
// needs no large starting value, and of equal distances the earlier registered wins.
void KamikazeDrone::Retarget() {
    target.Reset();
    targetH.Reset();
    const Vec3 p = GetTransform().Position();
    float best = 0;
    for (const eng::Ref<Health>& ref : TankRegistry::Tanks()) {
        Health* h = ref.Get();
        if (!h || h->current <= 0 || h->team == friendly) continue;
        const Vec3 d = h->GetTransform().Position() - p;
        const float d2 = glm::dot(d, d);
        if (!targetH || d2 < best) {
            best = d2;
            target = &h->Object();
            targetH = h;
        }
    }
}

void KamikazeDrone::Update() {
    if (exploded || !GameManager::Instance() || !GameState::IsPlaying()) return;
    const double now = GetTime().Now();
    const float dt = GetTime().DeltaTime();
    eng::Transform& tr = GetTransform();
    if (now - born > life) {
        // Running out of time passes no direct victim, so whoever is near takes splash damage
        // only.
        Detonate(tr.Position(), nullptr);
        return;
    }
    // Checked every frame because the target may die or vanish in flight. With nobody left, the
    // drone bobs and spins in place and searches again next frame.
    if (!targetH || targetH->current <= 0 || !target) {
        Retarget();
        if (!targetH) {
            tr.SetPosition(tr.Position() + Vec3(0, 0.4f * std::sin(3 * static_cast<float>(now)) * dt, 0));
            tr.SetRotation(math::AngleAxis(120 * dt, math::kUp) * tr.Rotation());
            return;
        }
    }
    const Vec3 aim = target->GetTransform().Position() + Vec3(0, 1, 0);
    const Vec3 p = tr.Position();
    if (math::Distance(p, aim) < kContact) {
        Detonate(aim, targetH.Get());
        return;
    }
    // MoveTowards stops at the aim point, so even a long frame cannot carry the drone past it. The
    // contact test of the next update then sets it off.
    const Vec3 next = math::MoveTowards(p, aim, speed * dt);
    const Vec3 dir = aim - p;
    if (math::Length(dir) > 1e-4f)
        tr.SetPositionAndRotation(
            next, math::Slerp(tr.Rotation(), math::LookRotation(math::Normalized(dir)), 8 * dt));
    else
        tr.SetPosition(next);
}

void KamikazeDrone::Detonate(Vec3 at, Health* direct) {
    if (exploded) return;
    exploded = true;
    eng::Scene& scene = GetScene();
    Explosion::SpawnAt(scene, at, Color{1, 0.6f, 0.2f, 1}, 4);
    Explosion::Boom(scene, at, 0.9f);
    // Everything is taken before the direct hit, whose death may clear the battle.
    const AreaDamage caught(scene, at, kSplash, *this);
    // The direct victim is left out of the splash so that it is not hurt twice. With the default
    // damage it takes 700 and the others 210 each.
    const AreaDamage::Rules rules = AreaDamage::Rules::Sparing(friendly).Skipping(direct);
    const float blow = damage;
    // Held across the damage calls to tell afterwards whether this component still exists. Until
    // that test only locals are used, which is why damage was copied to blow.
    auto self = Token();
    if (direct && direct->current > 0 && direct->team != friendly) direct->TakeDamage(blow);
    caught.Apply(rules, [blow](Health& h, eng::Collider&, float) { h.TakeDamage(0.3f * blow); });
    if (!self->alive) return;  // the battle was cleared by a kill
    Destructible::DamageArea(scene, at, 5, 0.5f * blow);
    scene.Destroy(&Object());
}

}  // namespace game
