/*
 * Checks where TankCameraFollow puts the camera and how wide its view is, with no gun, with no
 * target, and in the chase, sight and cockpit views. CameraWorld builds a small scene by hand and
 * calls Step itself, so no engine loop runs. The runs with a target last long enough for the
 * smoothed camera to settle, and the result is compared with a position worked out from the tank,
 * sight or muzzle.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "game/tank/TankCameraFollow.h"

namespace game {
namespace {

using eng::Vec3;
namespace math = eng::math;

struct CameraWorld {
    // The scene must stay the first member, because the members below are created from it in
    // declaration order.
    eng::Scene scene;
    eng::SceneObject* tank = scene.Create("PlayerTank");
    eng::SceneObject* sight = scene.Create("Sight", &tank->GetTransform());
    eng::SceneObject* muzzle = scene.Create("Muzzle", &tank->GetTransform());
    eng::Camera* cam = nullptr;
    TankCameraFollow* follow = nullptr;

    CameraWorld() {
        eng::SceneObject* o = scene.Create("MainCamera");
        cam = o->Add<eng::Camera>();
        follow = o->Add<TankCameraFollow>();
        follow->target = tank;
        follow->sight = sight;
        tank->GetTransform().SetPosition({5, 1, -3});
        tank->GetTransform().SetEulerAngles({0, 30, 0});
        sight->GetTransform().SetLocalPosition({0, 0.8f, 3.2f});
        muzzle->GetTransform().SetLocalPosition({0, 0.8f, 3});
    }
    void Run(const std::optional<TankCameraFollow::GunView>& gun, float seconds, float fps = 60) {
        for (int i = 0; i < static_cast<int>(seconds * fps); ++i) follow->Step(gun, 1 / fps);
    }
    Vec3 CamPos() const { return cam->GetTransform().Position(); }
};

TEST(TankCameraFollow, WithoutAGunChasesAlongTheHull) {
    for (float fps : {20.0f, 144.0f}) {
        CameraWorld w;
        w.cam->fieldOfView = 45;
        w.Run(std::nullopt, 3, fps);
        // The pivot is 1.8 m above the tank at (5, 1, -3); the camera settles 12 m behind it,
        // pitched 22 degrees, on the hull's yaw of 30.
        const Vec3 pivot(5, 2.8f, -3);
        const Vec3 expected = pivot + math::Rotate(math::Euler(22, 30, 0), Vec3(0, 0, -12));
        EXPECT_NEAR(math::Distance(w.CamPos(), expected), 0, 0.01f) << fps;
        const Vec3 toPivot = math::Normalized(pivot - w.CamPos());
        EXPECT_GT(math::Dot(w.cam->GetTransform().Forward(), toPivot), 0.9999f) << fps;
        EXPECT_NEAR(w.cam->fieldOfView, 60, 0.01f) << fps;
    }
}

TEST(TankCameraFollow, WithoutATargetNothingMoves) {
    CameraWorld w;
    w.follow->target = nullptr;
    w.cam->fieldOfView = 33;
    w.cam->GetTransform().SetPosition({1, 2, 3});
    w.Run(std::nullopt, 1);
    EXPECT_EQ(w.CamPos(), Vec3(1, 2, 3));
    EXPECT_EQ(w.cam->fieldOfView, 33);
}

TEST(TankCameraFollow, ViewsFromTheGun) {
    CameraWorld w;
    TankCameraFollow::GunView gun;
    gun.muzzle = &w.muzzle->GetTransform();
    gun.sightThreshold = 0.5f;
    // The view follows this yaw, not the hull's 30 degrees.
    gun.lookYaw = -90;
    gun.camPitch = 10;

    // Chase view halfway to the threshold: 9.5 m back, 50 degrees.
    gun.zoom01 = 0.25f;
    w.Run(gun, 3);
    const Vec3 pivot(5, 2.8f, -3);
    EXPECT_NEAR(math::Distance(w.CamPos(), pivot + math::Rotate(math::Euler(10, -90, 0), Vec3(0, 0, -9.5f))),
                0, 0.01f);
    EXPECT_NEAR(w.cam->fieldOfView, 50, 0.01f);

    // The sight view wins over the cockpit view and narrows with the zoom past the threshold.
    gun.sighting = gun.cockpit = true;
    // Halfway from the threshold 0.5 to full zoom, the view has narrowed from 26 to 17 degrees.
    gun.zoom01 = 0.75f;
    w.Run(gun, 2);
    EXPECT_NEAR(math::Distance(w.CamPos(), w.sight->GetTransform().Position()), 0, 0.001f);
    EXPECT_NEAR(w.cam->fieldOfView, 17, 0.01f);

    // The cockpit flag is still true from above, so dropping the sight uncovers that view: 2.2 m
    // behind the muzzle and 0.65 m up.
    gun.sighting = false;
    w.Run(gun, 2);
    const eng::Transform& m = w.muzzle->GetTransform();
    EXPECT_NEAR(math::Distance(w.CamPos(), m.Position() - 2.2f * m.Forward() + Vec3(0, 0.65f, 0)), 0, 0.001f);
    EXPECT_NEAR(w.cam->fieldOfView, 62, 0.01f);

    // With the threshold at 1 the sight keeps 26 degrees at every zoom.
    gun.cockpit = false;
    gun.sighting = true;
    gun.sightThreshold = 1;
    // No zoom range is left past the threshold, so a plain (zoom - threshold) / (1 - threshold)
    // would be 0 / 0.
    gun.zoom01 = 1;
    w.Run(gun, 2);
    EXPECT_NEAR(w.cam->fieldOfView, 26, 0.01f);
}

}  // namespace
}  // namespace game
