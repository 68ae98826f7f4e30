/*
 * Adds a small turn each frame, multiplied on the left so that a tilted object still spins about
 * the world's vertical.
 */
#include "game/world/HangarSpin.h"

#include "engine/core/Scene.h"

namespace game {

void HangarSpin::Update() {
    eng::Transform& t = GetTransform();
    const float degrees = speed * GetTime().UnscaledDeltaTime();
    t.SetRotation(eng::math::AngleAxis(degrees, eng::math::kUp) * t.Rotation());
}

}  // namespace game
