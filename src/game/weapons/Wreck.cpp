/*
 * Turns a live tank into a wreck in place, reusing the same object instead of spawning a new one.
 * Behaviour and sound stop first, then the meshes are blackened, the body is handed to physics and
 * removal is scheduled.
 */
#include "game/weapons/Wreck.h"

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TrailRenderer.h"
#include "game/world/Mats.h"

namespace game {
namespace {

// The engine's own parts (body, shape, drawing, sound) stay on; everything else on the root is
// the game's behaviour and stops.
bool IsEngineComponent(eng::Component* c) {
    return dynamic_cast<eng::Collider*>(c) || dynamic_cast<eng::RigidBody*>(c) ||
           dynamic_cast<eng::MeshRenderer*>(c) || dynamic_cast<eng::AudioSource*>(c) ||
           dynamic_cast<eng::AudioListener*>(c) || dynamic_cast<eng::Light*>(c) ||
           dynamic_cast<eng::Camera*>(c) || dynamic_cast<eng::LineRenderer*>(c) ||
           dynamic_cast<eng::TrailRenderer*>(c);
}

}  // namespace

void Wreck::Make(eng::SceneObject& tank) {
    // Covers components on the root only; those on child objects keep their state.
    for (const auto& c : tank.Components())
        if (!IsEngineComponent(c.get())) c->SetEnabled(false);
    // Audio sources stay enabled above, so sounds already playing must be stopped here.
    for (eng::AudioSource* s : tank.GetAllInChildren<eng::AudioSource>(true)) s->Stop();
    for (eng::MeshRenderer* r : tank.GetAllInChildren<eng::MeshRenderer>(true))
        r->SetMaterial(Mats::Lit({0.07f, 0.07f, 0.08f, 1}));
    if (auto* rb = tank.Get<eng::RigidBody>()) {
        // A kinematic body ignores gravity and impacts, and frozen axes would keep the hulk from
        // tipping over.
        rb->SetKinematic(false);
        rb->SetUseGravity(true);
        rb->SetFreezeRotation(false, false, false);
        rb->SetLinearDamping(0.6f);
        rb->SetAngularDamping(0.8f);
    }
    // The removal is delayed, so the object still exists when Make returns.
    tank.GetScene().Destroy(&tank, kLife);
}

}  // namespace game
