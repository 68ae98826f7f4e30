/*
 * Lists the component in its scene's RenderWorld while it is enabled, so drawing finds it.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace eng {

void MeshRenderer::OnEnable() {
    GetScene().System<RenderWorld>().Add(this);
}
void MeshRenderer::OnDisable() {
    GetScene().System<RenderWorld>().Remove(this);
}

}  // namespace eng
