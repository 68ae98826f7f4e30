/*
 * Creates the visible and audible sides of a blast, which callers combine as they need. SpawnAt
 * builds a glowing sphere with a point light and hands both to ExplosionFx, which animates them
 * and removes the object, so callers need not keep the result.
 */
#include "game/weapons/Explosion.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/sound/Sfx.h"
#include "game/weapons/ExplosionFx.h"
#include "game/world/Mats.h"

namespace game {

eng::SceneObject* Explosion::SpawnAt(eng::Scene& scene, eng::Vec3 pos, eng::Color color, float size) {
    eng::SceneObject* o = eng::CreatePrimitive(scene, eng::PrimitiveType::Sphere, "Explosion", false);
    o->GetTransform().SetPosition(pos);
    // Matches the size ExplosionFx grows from, so the first update causes no jump.
    o->GetTransform().SetLocalScale(eng::Vec3(0.2f));
    o->Get<eng::MeshRenderer>()->SetMaterial(Mats::Emissive(color, 3));
    auto* light = o->Add<eng::Light>();
    light->type = eng::Light::Type::Point;
    light->color = color;
    light->range = size * 4;
    light->intensity = ExplosionFx::kFlashIntensity;
    auto* fx = o->Add<ExplosionFx>();
    fx->size = size;
    fx->flash = light;
    return o;
}

void Explosion::Boom(eng::Scene& scene, eng::Vec3 pos, float volume) {
    scene.System<eng::AudioSystem>().PlayClipAtPoint(Sfx::Boom(), pos, volume);
}

}  // namespace game
