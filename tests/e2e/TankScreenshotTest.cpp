// The tank models and a drive up a slope in the game's window (SDL, GL ES 3.0): every variant
// side by side, then the player's tank climbing on a seeded map under the chase camera. Both
// pictures are written as PNG files for a look by eye; the checks are on what a player would see.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CaptureWindow.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/tank/TankController.h"
#include "game/tank/TankRig.h"
#include "game/tank/TankStats.h"
#include "game/weapons/TurretController.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace game {
namespace {

using eng::Vec3;
namespace math = eng::math;

constexpr int kWidth = 960, kHeight = 540;

class TankScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        platform = e2e::OpenCaptureWindow(kWidth, kHeight, error);
        ASSERT_TRUE(platform) << error;
        sim = std::make_unique<eng::Sim>(1.0f / 60, platform.get());
    }
    void TearDown() override { sim.reset(); }

    std::string Save(const std::string& name) {
        const std::string png = (std::filesystem::temp_directory_path() /
                                 ("bronya-" + name + "-" + std::to_string(::getpid()) + ".png"))
                                    .string();
        EXPECT_TRUE(platform->Screenshot(png));
        RecordProperty(name, png);
        std::printf("screenshot: %s\n", png.c_str());
        return png;
    }
    // Pixels of the captured frame in a rectangle (origin bottom left) that are close to `c`.
    int Near(int x0, int y0, int w, int h, eng::Color c, int tolerance) const {
        const auto& f = platform->LastFrame();
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const uint8_t* p = &f[(static_cast<size_t>(y) * platform->LastFrameWidth() + x) * 4];
                n += std::abs(p[0] - c.r * 255) < tolerance && std::abs(p[1] - c.g * 255) < tolerance &&
                     std::abs(p[2] - c.b * 255) < tolerance;
            }
        return n;
    }

    std::unique_ptr<eng::SdlPlatform> platform;
    std::unique_ptr<eng::Sim> sim;
};

TEST_F(TankScreenshot, EveryVariantSideBySide) {
    eng::Scene& scene = sim->GetScene();
    eng::SceneObject* sun = scene.Create("Sun");
    sun->GetTransform().SetEulerAngles({45, 40, 0});
    sun->Add<eng::Light>()->type = eng::Light::Type::Directional;
    struct Variant {
        bool wheeled, doubleBarrel, artillery, tankDestroyer;
    };
    const Variant variants[] = {
        {false, false, false, false}, {true, false, false, false}, {false, true, false, false},
        {false, false, false, true},  {false, false, true, false},
    };
    for (int i = 0; i < 5; ++i) {
        const Variant& v = variants[i];
        const TankRig rig = SceneFactory::BuildT34(
            scene, Vec3(-11 + 5.5f * i, 0, 0), "Tank", eng::Color{0.2f, 0.3f, 0.16f},
            eng::Color{0.22f, 0.32f, 0.18f}, true, v.wheeled, v.doubleBarrel, v.artillery, v.tankDestroyer);
        rig.root->GetTransform().SetEulerAngles({0, -60, 0});
    }
    eng::SceneObject* cam = scene.Create("MainCamera");
    cam->SetTag("MainCamera");
    eng::Camera* camera = cam->Add<eng::Camera>();
    camera->clear = eng::Camera::Clear::SolidColor;
    camera->background = eng::Color{0.45f, 0.72f, 0.96f};
    camera->fieldOfView = 40;
    cam->GetTransform().SetPosition({0, 9, -20});
    cam->GetTransform().SetRotation(math::LookRotation(Vec3(0, 0.5f, 0) - Vec3(0, 9, -20)));
    sim->Step(3);
    Save("tank-variants");
    // Five hulls in their green across the middle of the picture, the red stars on the three turrets.
    for (int i = 0; i < 5; ++i)
        EXPECT_GT(
            Near(i * kWidth / 5, kHeight / 4, kWidth / 5, kHeight / 2, eng::Color{0.2f, 0.3f, 0.16f}, 60),
            500)
            << i;
    EXPECT_GT(Near(0, 0, kWidth, kHeight, eng::Color{0.65f, 0.06f, 0.06f}, 60), 30);
}

TEST_F(TankScreenshot, ClimbingASlopeOnTheBattleMap) {
    eng::Scene& scene = sim->GetScene();
    Weather::Current = WeatherKind::Clear;
    eng::Random::Seed(20260611);
    SceneFactory::BuildEnvironment(scene);
    // The steepest way up from the centre.
    float bestYaw = 0, bestRise = -1e9f;
    for (int a = 0; a < 360; a += 10) {
        const Vec3 d = math::HeadingDir(static_cast<float>(a)) * 25.0f;
        const float rise = MapBuilder::Height(d.x, d.z) - MapBuilder::Height(0, 0);
        if (rise > bestRise) bestRise = rise, bestYaw = static_cast<float>(a);
    }
    ASSERT_GT(bestRise, 0.5f);
    const TankRig rig =
        SceneFactory::BuildPlayer(scene, Vec3(0, MapBuilder::Height(0, 0) + 0.8f, 0), TankStats::T34);
    rig.root->GetTransform().SetEulerAngles({0, bestYaw, 0});
    TankStats::T34.ApplyTo(*rig.root, 0);
    SceneFactory::BuildCamera(scene, &rig.root->GetTransform(), &rig.sight->GetTransform());
    Weather::ApplyCamera(eng::Camera::Main(scene));
    auto* body = rig.root->Get<eng::RigidBody>();

    sim->Step(30);  // the window system's first events (mapping, focus) arrive first
    const float startY = body->Position().y;
    // Held every frame: a late focus event from the window system releases every key.
    for (int frame = 0; frame < 360; ++frame) {
        sim->PressKey('w');
        sim->Step();
    }
    Save("tank-slope");
    sim->ReleaseKey('w');
    const Vec3 end = body->Position();
    EXPECT_GT(end.y - startY, 0.5f) << "the tank climbed";
    EXPECT_GT((body->Rotation() * math::kForward).y, 0.02f) << "the nose points up the slope";
    EXPECT_NEAR(end.y, MapBuilder::Height(end.x, end.z) + 0.5f, 0.15f);
    // The chase camera sits above the tank and behind where it looks: along the gun's aim when it
    // has a turret, else along the hull.
    const Vec3 cam = eng::Camera::Main(scene)->GetTransform().Position();
    const auto* turret = rig.root->Get<TurretController>();
    const float lookYaw = turret ? turret->LookYaw() : rig.root->Get<TankController>()->Yaw();
    EXPECT_LT(math::Dot(cam - end, math::HeadingDir(lookYaw)), -5);
    EXPECT_GT(cam.y, end.y + 2);
}

}  // namespace
}  // namespace game
