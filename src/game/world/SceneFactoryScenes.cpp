// The scene-level builders of SceneFactory: the battle environment, the battle camera, the
// hangar island and the game's icon.
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "game/hangar/GarageData.h"
#include "game/tank/TankCameraFollow.h"
#include "game/tank/TankRig.h"
#include "game/tank/TankStats.h"
#include "game/world/HangarSpin.h"
#include "game/world/MapBuilder.h"
#include "game/world/Mats.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace game {

using eng::Color;
using eng::PrimitiveType;
using eng::Scene;
using eng::SceneObject;
using eng::Vec3;
namespace math = eng::math;

namespace {

// The hangar's look: the showroom tank's paint (body, turret), its sun, ambient light and sky.
constexpr Color kShowroomBody{0.22f, 0.3f, 0.16f};
// BuildIconScene reads this group of constants, while ShowHangarTank and BuildHangar write the
// same numbers out. A change to the hangar's look has to be made in both places for the icon to
// keep matching it.
constexpr Color kShowroomTurret{0.24f, 0.32f, 0.18f};
constexpr Color kHangarSun{1, 0.97f, 0.88f};
constexpr Color kHangarAmbient{0.5f, 0.52f, 0.58f};
constexpr Color kHangarSky{0.45f, 0.72f, 0.96f};
// The icon's camera: its field of view (degrees) and distance from the tank (metres).
constexpr float kIconFieldOfView = 30;
// At 30 degrees and 12.5 m the view spans 2 * 12.5 * tan(15) = about 6.7 m at the target, so the
// two values have to change together to keep the tank's size in the picture.
constexpr float kIconCameraDistance = 12.5f;

// Removes the whole object that holds each light, not just the component. It has to run before
// MakeSun, or the new sun would go too.
void DestroyEveryLight(Scene& scene) {
    for (eng::Light* light : scene.FindAll<eng::Light>()) scene.DestroyNow(&light->Object());
}

eng::Light* MakeSun(Scene& scene, Color color, float intensity, Vec3 euler) {
    SceneObject* sun = scene.Create("Sun");
    sun->GetTransform().SetEulerAngles(euler);
    auto* light = sun->Add<eng::Light>();
    light->type = eng::Light::Type::Directional;
    light->color = color;
    light->intensity = intensity;
    return light;
}

// The main camera, made when missing, with the listener all positional sound is heard from.
eng::Camera* MainCameraWithListener(Scene& scene) {
    eng::Camera* camera = eng::Camera::Main(scene);
    if (!camera) {
        SceneObject* o = scene.Create("MainCamera");
        o->SetTag("MainCamera");
        camera = o->Add<eng::Camera>();
    }
    // The check keeps a reused camera from getting a second listener.
    if (!camera->Get<eng::AudioListener>()) camera->Object().Add<eng::AudioListener>();
    return camera;
}

}  // namespace

void SceneFactory::BuildEnvironment(Scene& scene) {
    DestroyEveryLight(scene);
    MapBuilder::Build(scene);
    eng::Light* sun = MakeSun(scene, Color{1, 0.96f, 0.84f}, 1.1f, Vec3(50, -30, 0));
    // Works on the sun made just above, so it has to follow MakeSun.
    Weather::Apply(scene, sun);
}

void SceneFactory::BuildCamera(Scene& scene, eng::Transform* tank, eng::Transform* sight) {
    eng::Camera* camera = MainCameraWithListener(scene);
    camera->fieldOfView = 60;
    // An existing follower is reused. Both its references are rewritten even when null, so none
    // from an earlier battle stays behind.
    auto* follow = camera->Get<TankCameraFollow>();
    if (!follow) follow = camera->Object().Add<TankCameraFollow>();
    follow->SetEnabled(true);
    follow->target = tank ? &tank->Object() : nullptr;
    follow->sight = sight ? &sight->Object() : nullptr;
}

// The factor s multiplies offsets and sizes alike, so the tree grows from pos without coming
// apart. At s = 1 the 2.6 m trunk spans -0.1 to 2.5, its foot slightly in the ground and its top
// inside the lowest crown, which starts at 1.3.
void SceneFactory::BuildTree(Scene& scene, Vec3 pos, float s) {
    SceneObject* tree = scene.Create("Tree");
    tree->GetTransform().SetPosition(pos);
    eng::Transform* t = &tree->GetTransform();
    Part(PrimitiveType::Cylinder, *t, Vec3(0, 1.2f, 0) * s, Vec3(0.42f, 1.3f, 0.42f) * s, Vec3(0),
         Color{0.36f, 0.25f, 0.14f}, "Trunk");
    Part(PrimitiveType::Sphere, *t, Vec3(0, 2.7f, 0) * s, Vec3(2.6f, 2.8f, 2.6f) * s, Vec3(0),
         Color{0.16f, 0.4f, 0.15f}, "Leaves1");
    Part(PrimitiveType::Sphere, *t, Vec3(0.7f, 3.5f, 0.3f) * s, Vec3(1.8f, 2, 1.8f) * s, Vec3(0),
         Color{0.2f, 0.46f, 0.18f}, "Leaves2");
    Part(PrimitiveType::Sphere, *t, Vec3(-0.6f, 3.3f, -0.3f) * s, Vec3(1.7f, 1.9f, 1.7f) * s, Vec3(0),
         Color{0.2f, 0.46f, 0.18f}, "Leaves3");
}

void SceneFactory::BuildCloud(Scene& scene, Vec3 pos) {
    SceneObject* cloud = scene.Create("Cloud");
    cloud->GetTransform().SetPosition(pos);
    eng::Transform* t = &cloud->GetTransform();
    const Color white{0.97f, 0.98f, 1};
    // The puffs overlap into one shape: the middle one reaches x = 4.5 and the right one starts at
    // 4.5 - 3.25 = 1.25, for a total width of 15.5 m.
    Part(PrimitiveType::Sphere, *t, Vec3(0), Vec3(9, 3.4f, 6), Vec3(0), white, "C1");
    Part(PrimitiveType::Sphere, *t, Vec3(4.5f, -0.3f, 0.5f), Vec3(6.5f, 2.8f, 5), Vec3(0), white, "C2");
    Part(PrimitiveType::Sphere, *t, Vec3(-4.5f, -0.2f, -0.5f), Vec3(6.5f, 2.8f, 5), Vec3(0), white, "C3");
}

SceneObject* SceneFactory::ShowHangarTank(Scene& scene) {
    float heading = 0;
    if (SceneObject* old = scene.FindObject("HangarTank")) {
        heading = old->GetTransform().EulerAngles().y;  // the new model keeps turning from there
        // Destroyed at once rather than at the end of the frame, so the old and the new tank don't
        // stand on the pad together, and only after its heading has been read.
        scene.DestroyNow(old);
    }
    // The showroom tank shows the selected tank's silhouette, always in the hangar's green.
    const TankStats& selected = *TankStats::All[GarageData::SelectedIndex()];
    const TankRig rig =
        BuildT34(scene, Vec3(0), "HangarTank", Color{0.22f, 0.3f, 0.16f}, Color{0.24f, 0.32f, 0.18f}, true,
                 selected.wheeled, selected.doubleBarrel, selected.artillery, selected.tankDestroyer);
    SceneObject* showroom = rig.root.Get();
    // A kinematic body isn't pushed by forces or contacts, so physics leaves the pose set below
    // alone.
    showroom->Get<eng::RigidBody>()->SetKinematic(true);
    showroom->GetTransform().SetPositionAndRotation(Vec3(0, 0.4f, 0), math::Euler(0, heading, 0));
    showroom->Add<HangarSpin>();
    return showroom;
}

void SceneFactory::BuildHangar(Scene& scene) {
    DestroyEveryLight(scene);
    eng::RenderSettings& settings = scene.System<eng::RenderSettings>();
    settings.fog = false;

    struct Slab {
        const char* name;
        Vec3 position, scale;
        Color color;
    };
    const Slab island[] = {
        {"HangarGrass", Vec3(0, -0.55f, 0), Vec3(30, 0.5f, 30), Color{0.34f, 0.56f, 0.26f}},
        {"HangarSoil", Vec3(0, -2.4f, 0), Vec3(28, 2.4f, 28), Color{0.34f, 0.25f, 0.16f}},
        // The pad's top would share y = 0 with the soil's and flicker against it: 2 mm higher.
        {"HangarPad", Vec3(0, -0.278f, 0), Vec3(9, 0.28f, 9), Color{0.5f, 0.5f, 0.53f}},
    };
    // A cylinder's half height equals its y scale, so each top is position.y + scale.y: the pad's
    // is -0.278 + 0.28 = 0.002.
    for (const Slab& slab : island) {
        SceneObject* o = eng::CreatePrimitive(scene, PrimitiveType::Cylinder, slab.name);
        o->GetTransform().SetPosition(slab.position);
        o->GetTransform().SetLocalScale(slab.scale);
        o->Get<eng::MeshRenderer>()->SetMaterial(Mats::Lit(slab.color));
    }
    for (int i = 0; i < 11; ++i) {
        // The trees stand 360 / 11 = 32.7 degrees apart. The radius cycles through 11.5, 12.9 and
        // 14.3 and the size from 0.9 to 1.44 in steps of 0.18; with periods 3 and 4, no two of the
        // eleven trees share both.
        const float a = i / 11.0f * 2 * math::kPi + 0.35f;
        const float r = 11.5f + 1.4f * (i % 3);
        BuildTree(scene, Vec3(r * std::cos(a), 0, r * std::sin(a)), 0.9f + 0.18f * (i % 4));
    }
    for (int i = 0; i < 9; ++i) {
        // Heights cycle through -7, -10 and -13. Even the highest cloud tops out at -7 + 1.7 =
        // -5.3, beneath the soil's bottom at -4.8.
        const float a = i / 9.0f * 2 * math::kPi;
        BuildCloud(scene, Vec3(42 * std::cos(a), -7.0f - 3 * (i % 3), 42 * std::sin(a)));
    }
    ShowHangarTank(scene);

    MakeSun(scene, Color{1, 0.97f, 0.88f}, 1.2f, Vec3(45, 40, 0));
    settings.ambientLight = Color{0.5f, 0.52f, 0.58f};

    eng::Camera* camera = MainCameraWithListener(scene);
    // The hangar camera stands still.
    for (TankCameraFollow* follow : camera->Object().GetAll<TankCameraFollow>()) scene.DestroyNow(follow);
    eng::Transform& ct = camera->GetTransform();
    ct.SetPosition(Vec3(5.2f, 3.5f, -8));
    // Aims from the position just set, so the two lines can't be swapped.
    ct.SetRotation(math::LookRotation(Vec3(0, 0.6f, 0) - ct.Position()));
    camera->fieldOfView = 46;
    camera->clear = eng::Camera::Clear::SolidColor;
    camera->background = Color{0.45f, 0.72f, 0.96f};
}

// Clears neither lights nor cameras, so it expects a scene holding none. The camera is made here
// without MainCameraWithListener, which is what keeps a listener out.
void SceneFactory::BuildIconScene(Scene& scene) {
    eng::RenderSettings& settings = scene.System<eng::RenderSettings>();
    settings.fog = false;
    settings.ambientLight = kHangarAmbient;
    const TankRig rig = BuildT34(scene, Vec3(0), "IconTank", kShowroomBody, kShowroomTurret, true, false, false,
                                 false, false);
    rig.root.Get()->Get<eng::RigidBody>()->SetKinematic(true);
    MakeSun(scene, kHangarSun, 1.2f, Vec3(45, 40, 0));

    // Seen from the front left and above, the gun towards the lower left, filling the square.
    SceneObject* o = scene.Create("IconCamera");
    o->SetTag("MainCamera");
    auto* camera = o->Add<eng::Camera>();
    camera->fieldOfView = kIconFieldOfView;
    camera->clear = eng::Camera::Clear::SolidColor;
    camera->background = kHangarSky;
    const Vec3 target(0, 0, -0.25f);
    // Normalising makes the distance exactly kIconCameraDistance whatever the direction's length:
    // here the camera lands near (-6.94, 5.55, 8.54).
    o->GetTransform().SetPosition(target + math::Normalized(Vec3(-0.75f, 0.6f, 0.95f)) * kIconCameraDistance);
    o->GetTransform().SetRotation(math::LookRotation(target - o->GetTransform().Position()));
}

}  // namespace game
