/*
 * Assembles the boss robot from a model template. Build hangs the model under a new root, strips
 * the model's own physics, scales it to a fixed height and gives the root a capsule, a rigid body,
 * health, a health bar and a BossMech. ComputeBounds runs twice, before scaling to find the factor
 * and after it to size the capsule, place the muzzle and find the feet, so the order of these
 * steps matters.
 */
#include "game/world/RobotBossFactory.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/ai/AnimController.h"
#include "game/ai/BossMech.h"
#include "game/hangar/Loc.h"
#include "game/hud/HealthBar.h"
#include "game/tank/Health.h"
#include "game/world/Mats.h"

namespace game {

using eng::Vec3;

namespace {

std::string Lower(const std::string& s) {
    std::string out = s;
    // Culture-independent: only ASCII letters change.
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

}  // namespace

eng::Bounds RobotBossFactory::ComputeBounds(const std::vector<eng::MeshRenderer*>& renderers,
                                            Vec3 fallbackCenter) {
    bool any = false;
    eng::Bounds b;
    for (const eng::MeshRenderer* r : renderers) {
        if (!r) continue;
        const eng::Transform& t = r->GetTransform();
        eng::Bounds local;
        if (const auto& mesh = r->GetMesh()) local = mesh->GetBounds();
        // All eight corners are transformed because a rotated part can have its extreme at any of
        // them. The bits of i choose the corner: i = 5 means max x, min y, max z.
        for (int i = 0; i < 8; ++i) {
            const Vec3 c((i & 1) ? local.max.x : local.min.x, (i & 2) ? local.max.y : local.min.y,
                         (i & 4) ? local.max.z : local.min.z);
            const Vec3 w = t.TransformPoint(c);
            if (!any) {
                b.min = b.max = w;
                any = true;
            } else {
                b.min = glm::min(b.min, w);
                b.max = glm::max(b.max, w);
            }
        }
    }
    // With nothing to measure, a cube of side 1 around the fallback point keeps the size above
    // zero.
    if (!any) {
        b.min = fallbackCenter - Vec3(0.5f);
        b.max = fallbackCenter + Vec3(0.5f);
    }
    return b;
}

// Four materials are shared among all parts. The old material's name decides and the first match
// wins, so "redglass" turns red, not dark; no material or no match gives grey.
void RobotBossFactory::FixMaterials(const std::vector<eng::MeshRenderer*>& renderers) {
    const auto red = Mats::Lit(eng::Color{0.55f, 0.07f, 0.07f, 1});
    const auto brown = Mats::Lit(eng::Color{0.3f, 0.2f, 0.12f, 1});
    const auto dark = Mats::Lit(eng::Color{0.06f, 0.06f, 0.07f, 1});
    const auto grey = Mats::Lit(eng::Color{0.42f, 0.44f, 0.47f, 1});
    for (eng::MeshRenderer* r : renderers) {
        if (!r) continue;
        const std::string n = r->GetMaterial() ? Lower(r->GetMaterial()->Name()) : std::string();
        if (Contains(n, "red"))
            r->SetMaterial(red);
        else if (Contains(n, "broun") || Contains(n, "brown"))
            r->SetMaterial(brown);
        else if (Contains(n, "glass") || Contains(n, "black"))
            r->SetMaterial(dark);
        else
            r->SetMaterial(grey);
        // A renderer of this engine has one material slot, so "every slot" is that one.
    }
}

eng::SceneObject* RobotBossFactory::Build(eng::Scene& scene, Vec3 pos, Team team, float maxHealth) {
    // Both failure checks come before the root is created, so a failed call leaves no half-built
    // boss; callers have to expect nullptr.
    if (!scene.GetTemplates().Has(TemplateName)) {
        eng::Log::Warn("{}", MissingWarning);
        return nullptr;
    }
    eng::SceneObject* visual = scene.GetTemplates().Instantiate(TemplateName, scene);
    if (!visual) {
        eng::Log::Warn("{}", MissingWarning);
        return nullptr;
    }
    eng::SceneObject* root = scene.Create("RobotBoss");
    eng::Transform& rt = root->GetTransform();
    rt.SetPosition(pos);
    visual->SetName("Visual");
    eng::Transform& vt = visual->GetTransform();
    vt.SetParent(&rt, false);
    vt.SetLocalPosition(Vec3(0));
    vt.SetLocalRotation(eng::Quat(1, 0, 0, 0));
    // The measuring below needs scale 1: s later replaces this scale instead of multiplying it.
    vt.SetLocalScale(Vec3(1));

    for (eng::RigidBody* b : visual->GetAllInChildren<eng::RigidBody>(true)) scene.DestroyNow(b);
    for (eng::Collider* c : visual->GetAllInChildren<eng::Collider>(true)) scene.DestroyNow(c);

    const std::vector<eng::MeshRenderer*> renderers = visual->GetAllInChildren<eng::MeshRenderer>(true);
    eng::Bounds b = ComputeBounds(renderers, rt.Position());
    // A model 2 m high gets TargetHeight / 2; the floor of 0.01 avoids a division by zero for a
    // flat one.
    const float s = TargetHeight / std::max(2 * b.Extents().y, 0.01f);
    vt.SetLocalScale(Vec3(s));
    FixMaterials(renderers);
    b = ComputeBounds(renderers, rt.Position());
    const float y0 = rt.Position().y;
    const Vec3 c = b.Center(), e = b.Extents();

    auto* capsule = root->Add<eng::CapsuleCollider>(std::max(e.x, e.z), 2 * e.y, 1);
    capsule->SetCenter(Vec3(0, c.y - y0, 0));
    auto* body = root->Add<eng::RigidBody>();
    body->SetMass(12000);
    body->SetUseGravity(false);
    body->SetLinearDamping(2);
    body->SetAngularDamping(10);
    // Locks tilting about X and Z, so the boss stays upright; turning about Y stays free.
    body->SetFreezeRotation(true, false, true);
    body->SetContinuousCollision(true);
    auto* health = root->Add<Health>();
    health->Init(team, maxHealth);
    auto* bar = root->Add<HealthBar>();
    bar->health = health;
    bar->label = Loc::T("БОСС-МЕХ «Splinter»", "BOSS MECH «Splinter»", "首领机甲「Splinter」");
    bar->heightOffset = 6.2f;
    bar->width = 110;

    eng::SceneObject* muzzle = scene.Create("Muzzle", &rt);
    // 0.4 of the half height above the centre is 70 percent of the way up the model. Subtracting
    // the root's position makes the point local, as the root is neither turned nor scaled here.
    muzzle->GetTransform().SetLocalPosition(Vec3(c.x - pos.x, c.y - y0 + 0.4f * e.y, c.z - pos.z));

    auto* mech = root->Add<BossMech>();
    mech->model = visual;
    mech->muzzle = muzzle;
    mech->anim = visual->GetInChildren<AnimController>();
    // How far the model's lowest point lies below the root: root at 10 and lowest point at 9.5
    // give 0.5, and a model that starts above the root gives a negative value.
    mech->footClearance = y0 - (c.y - e.y);
    return root;
}

}  // namespace game
