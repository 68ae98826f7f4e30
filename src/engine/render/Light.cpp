/*
 * Registers the light with the scene's RenderWorld while it is enabled, and removes it when
 * disabled.
 */
#include "engine/render/Light.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace eng {

void Light::OnEnable() {
    GetScene().System<RenderWorld>().Add(this);
}
void Light::OnDisable() {
    GetScene().System<RenderWorld>().Remove(this);
}

}  // namespace eng
