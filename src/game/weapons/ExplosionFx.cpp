/*
 * Turns elapsed time into a fraction from 0 to 1 that drives both growth and fading, and destroys
 * the object at 1.
 */
#include "game/weapons/ExplosionFx.h"

#include "engine/core/Scene.h"
#include "engine/render/Light.h"

namespace game {

void ExplosionFx::Update() {
    time += GetTime().DeltaTime();
    const float t = duration > 0 ? eng::math::Clamp01(time / duration) : 1.0f;
    GetTransform().SetLocalScale(eng::Vec3(0.2f + (size - 0.2f) * t));
    if (flash) flash->intensity = kFlashIntensity - kFlashIntensity * t;
    if (t >= 1) GetScene().Destroy(&Object());
}

}  // namespace game
