/*
 * Lays a scorch disc and a ring of mounds under one root object on the terrain. A static list
 * holds the craters in the order they were created: Spawn makes room at its front, then OnCreate
 * appends the new one and OnDestroy takes it out again.
 */
#include "game/weapons/Crater.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/MapBuilder.h"
#include "game/world/Mats.h"

namespace game {

void Crater::Prune() {
    std::erase_if(active, [](const eng::Ref<Crater>& c) { return !c; });
}

void Crater::OnCreate() {
    Prune();
    // The search keeps a crater from being listed twice, which would make it count double against
    // the limit.
    if (std::find(active.begin(), active.end(), this) == active.end()) active.emplace_back(this);
}

void Crater::OnDestroy() {
    std::erase_if(active, [this](const eng::Ref<Crater>& c) { return !c || c.Get() == this; });
}

Crater* Crater::Spawn(eng::Scene& scene, eng::Vec3 pos, float r) {
    Prune();
    // Leaves room for one more: with a limit of 22 the loop stops at 21. Prune has just dropped
    // the empty references, so the front one points at a crater.
    while (static_cast<int>(active.size()) > MaxCraters - 1) {
        Crater* oldest = active.front().Get();
        active.erase(active.begin());
        scene.DestroyNow(&oldest->Object());
    }
    eng::SceneObject* root = scene.Create("Crater");
    root->GetTransform().SetPosition({pos.x, MapBuilder::Height(pos.x, pos.z), pos.z});
    auto* crater = root->Add<Crater>();

    auto part = [&](eng::PrimitiveType type, const char* name, eng::Vec3 local, eng::Vec3 scale,
                    eng::Color c) {
        eng::SceneObject* o = eng::CreatePrimitive(scene, type, name, false);
        o->GetTransform().SetParent(&root->GetTransform(), false);
        o->GetTransform().SetLocalPosition(local);
        o->GetTransform().SetLocalScale(scale);
        o->Get<eng::MeshRenderer>()->SetMaterial(Mats::Lit(c));
    };
    part(eng::PrimitiveType::Cylinder, "Scorch", {0, 0.05f, 0}, {2 * r, 0.04f, 2 * r},
         {0.12f, 0.1f, 0.09f, 1});
    const int n = eng::Random::Range(4, 7);
    for (int i = 0; i < n; ++i) {
        const float a = eng::Random::Range(-0.3f, 0.3f);
        const float k = eng::Random::Range(0.7f, 1.0f);
        const float s = eng::Random::Range(0.3f, 0.5f) * r;
        // Equal steps plus a jitter: with 4 mounds they stand about 1.57 rad apart, each shifted
        // by up to 0.3.
        const float angle = static_cast<float>(i) / n * 2 * eng::math::kPi + a;
        part(eng::PrimitiveType::Sphere, "CraterMound",
             {k * r * std::cos(angle), 0.2f * s, k * r * std::sin(angle)}, {s, 0.5f * s, s},
             {0.28f, 0.22f, 0.15f, 1});
    }
    return crater;
}

}  // namespace game
