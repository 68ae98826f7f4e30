/*
 * Makes smoke clouds that grow, shrink and remove themselves, and tells whether a line between two
 * points passes through one. Start enters the cloud in the shared `active` list and builds its
 * puffs, Update sets effectiveRadius, and OnDestroy takes the cloud off the list. Blocks tests one
 * sphere of effectiveRadius per cloud; the puffs are only what is drawn.
 */
#include "game/tank/SmokeScreen.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/world/Mats.h"

namespace game {

SmokeScreen* SmokeScreen::Deploy(eng::Scene& scene, eng::Vec3 center) {
    eng::SceneObject* o = scene.Create("SmokeScreen");
    o->GetTransform().SetPosition(center);
    return o->Add<SmokeScreen>();
}

bool SmokeScreen::SegmentNear(eng::Vec3 a, eng::Vec3 b, eng::Vec3 c, float r) {
    const eng::Vec3 d = b - a;
    const float len2 = eng::math::Dot(d, d);
    // t is the place on the segment nearest c, clamped so that a cloud beyond either end does not
    // count. From (0,0,0) to (10,0,0) with c = (14,3,0), t is 1.4, cut to 1: the distance is 5,
    // not 3. A segment of almost no length is treated as the point a.
    const float t = len2 <= 0.00001f ? 0.0f : std::clamp(eng::math::Dot(c - a, d) / len2, 0.0f, 1.0f);
    const eng::Vec3 off = a + t * d - c;
    return eng::math::Dot(off, off) < r * r;
}

bool SmokeScreen::Blocks(eng::Vec3 a, eng::Vec3 b) {
    for (const auto& ref : active) {
        const SmokeScreen* s = ref.Get();
        if (!s || s->effectiveRadius <= 0.1f) continue;
        if (SegmentNear(a, b, s->GetTransform().Position(), s->effectiveRadius)) return true;
    }
    return false;
}

void SmokeScreen::Start() {
    born = GetTime().Now();
    std::erase_if(active, [](const eng::Ref<SmokeScreen>& r) { return !r; });
    active.emplace_back(this);
    for (int i = 0; i < kPuffs; ++i) {
        const float jitter = eng::Random::Range(-0.4f, 0.4f);
        // The first puff sits in the middle so that the ring of others leaves no hole.
        const float dist = i > 0 ? radius * eng::Random::Range(0.2f, 0.9f) : 0.0f;
        const float height = eng::Random::Range(0.3f, 1.7f);
        const float angle = static_cast<float>(i) / kPuffs * 2 * eng::math::kPi + jitter;
        eng::SceneObject* p = eng::CreatePrimitive(GetScene(), eng::PrimitiveType::Sphere, "Smoke", false);
        p->GetTransform().SetParent(&GetTransform(), false);
        p->GetTransform().SetLocalPosition({dist * std::cos(angle), height, dist * std::sin(angle)});
        // puffBase and puffs are matched by index in Update, so each pass must add to both.
        puffBase.push_back(radius * eng::Random::Range(0.42f, 0.72f));
        p->GetTransform().SetLocalScale(eng::Vec3(0.2f));
        const float g = eng::Random::Range(0.7f, 0.82f);
        p->Get<eng::MeshRenderer>()->SetMaterial(Mats::Lit({g, g, g + 0.02f, 1}));
        puffs.emplace_back(p);
    }
}

void SmokeScreen::Update() {
    const float t = static_cast<float>(GetTime().Now() - born);
    const float grow = std::clamp(t / kGrowTime, 0.0f, 1.0f);
    // A life of 0 or less counts as fully aged, which avoids the division; the check at the end
    // then destroys the cloud in its first update.
    const float age = life > 0 ? t / life : 1.0f;
    // Full for three quarters of the life, then falling evenly to 0: an age of 0.9 gives 0.4.
    const float fade = age <= 0.75f ? 1.0f : std::clamp(4 * (1 - age), 0.0f, 1.0f);
    // Fading takes away at most half the radius, so a fully grown cloud still blocks until it is
    // destroyed.
    effectiveRadius = grow * radius * (0.5f + 0.5f * fade);
    const float dt = GetTime().DeltaTime();
    for (size_t i = 0; i < puffs.size(); ++i) {
        eng::SceneObject* p = puffs[i].Get();
        if (!p) continue;
        // The floor keeps the scale above zero while `grow` is still 0.
        const float s = std::max(0.05f, (0.6f + 0.4f * fade) * grow * puffBase[i]);
        eng::Transform& pt = p->GetTransform();
        pt.SetLocalScale({s, 0.6f * s, s});
        pt.SetLocalPosition(pt.LocalPosition() + eng::Vec3(0, kRiseSpeed * dt, 0));
    }
    if (t >= life) GetScene().Destroy(&Object());
}

void SmokeScreen::OnDestroy() {
    std::erase_if(active, [this](const eng::Ref<SmokeScreen>& r) { return !r || r.Get() == this; });
}

}  // namespace game
