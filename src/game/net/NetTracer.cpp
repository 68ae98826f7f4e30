/*
 * Builds the line object of a shot in one call, then adds up frame time until `life` is reached
 * and has the scene destroy the object.
 */
#include "game/net/NetTracer.h"

#include "engine/core/Scene.h"
#include "engine/render/LineRenderer.h"
#include "game/world/Mats.h"

namespace game {

eng::SceneObject* NetTracer::Spawn(eng::Scene& scene, eng::Vec3 origin, eng::Vec3 dir) {
    eng::SceneObject* o = scene.Create("Tracer");
    auto* line = o->Add<eng::LineRenderer>();
    const float len = eng::math::Length(dir);
    // Dividing by the length makes dir's own length irrelevant: (0, 0, 2) gets a factor of 100.
    // The threshold avoids dividing by zero.
    const eng::Vec3 end = len > 0.00001f ? origin + dir * (200.0f / len) : origin;
    line->SetPositions({origin, end});
    line->SetWidth(0.08f);
    const eng::Color c(1, 0.8f, 0.3f, 1);
    line->SetColor(c);
    line->SetMaterial(Mats::Emissive(c, 2));
    o->Add<NetTracer>();
    return o;
}

void NetTracer::Update() {
    t += GetTime().DeltaTime();
    if (t >= life) GetScene().Destroy(&Object());
}

}  // namespace game
