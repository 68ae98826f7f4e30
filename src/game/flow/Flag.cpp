/*
 * Runs the flag through three states by distance alone: lying free, carried, and captured for
 * good. Start builds the pole and cloth on the flag's own transform and places it at homePos.
 * After that each Update either looks for a tank to take the flag or moves it along with its
 * carrier and tests for the capture. The carried flag and the two carrier references change
 * together, and dropReturnAt is pending only while the flag lies dropped.
 */
#include "game/flow/Flag.h"

#include "engine/core/Scene.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/flow/TankRegistry.h"
#include "game/tank/Health.h"
#include "game/world/MapBuilder.h"
#include "game/world/Mats.h"
#include "game/world/SceneFactory.h"

namespace game {

using eng::Vec3;

namespace {

float FlatDist2(Vec3 a, Vec3 b) {
    const float dx = a.x - b.x, dz = a.z - b.z;
    return dx * dx + dz * dz;
}

}  // namespace

void Flag::Start() {
    eng::Transform& t = GetTransform();
    SceneFactory::Part(eng::PrimitiveType::Cylinder, t, Vec3(0, 1.6f, 0), Vec3(0.12f, 1.6f, 0.12f), Vec3(0),
                       eng::Color{0.8f, 0.8f, 0.8f, 1}, "FlagPole");
    eng::SceneObject* cloth = SceneFactory::Part(eng::PrimitiveType::Box, t, Vec3(0.7f, 2.7f, 0),
                                                 Vec3(1.4f, 0.9f, 0.06f), Vec3(0), eng::Color{}, "FlagCloth");
    cloth->Get<eng::MeshRenderer>()->SetMaterial(Mats::Emissive(eng::Color{0.95f, 0.85f, 0.2f, 1}, 1.4f));
    t.SetPosition(homePos);
}

void Flag::Update() {
    if (captured || !GameManager::Instance() || !GameState::IsPlaying()) return;
    const double now = GetTime().Now();
    eng::Transform& t = GetTransform();

    if (!carried) {
        // The return comes before the pickup search, so on the step it expires tanks are measured
        // against the home position.
        if (dropReturnAt > 0 && now >= dropReturnAt) {
            t.SetPosition(homePos);
            dropReturnAt = -1;
        }
        const Vec3 here = t.Position();
        // The first tank in registry order that is close enough takes the flag, not the nearest
        // one.
        for (const eng::Ref<Health>& ref : TankRegistry::Tanks()) {
            Health* h = ref.Get();
            if (!h || h->current <= 0 || h->team != Team::Player) continue;
            if (FlatDist2(h->GetTransform().Position(), here) >= pickupRadius * pickupRadius) continue;
            carrier = &h->Object();
            carrierH = h;
            carried = true;
            dropReturnAt = -1;
            break;
        }
        return;
    }

    Health* h = carrierH.Get();
    if (!carrier || !h || h->current <= 0) {
        // Dropped where it is, set down on the ground.
        const Vec3 p = t.Position();
        t.SetPosition(Vec3(p.x, MapBuilder::Height(p.x, p.z) + 1.3f, p.z));
        carrier.Reset();
        carrierH.Reset();
        carried = false;
        dropReturnAt = now + returnDelay;
        return;
    }
    const Vec3 cp = carrier->GetTransform().Position();
    t.SetPosition(cp + Vec3(0, 2.6f, 0));
    if (FlatDist2(cp, captureBase) < captureRadius * captureRadius) {
        // Set before the callback: the test at the top of Update then stops all further work, so
        // OnCaptured fires once.
        captured = true;
        if (OnCaptured) OnCaptured();
    }
}

}  // namespace game
