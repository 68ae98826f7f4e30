// The artillery gun's two views in the game's window (SDL, GL ES 3.0) on a seeded battle map: the
// bird's-eye sight over its marker with the predicted arc, and a tank destroyer's gun camera on
// an enemy tank, against the chase view of the same scene. Both pictures are written as PNG files
// for a look by eye; the checks are on what a player would see.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "CaptureWindow.h"
#include "GameWindow.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/tank/TankRig.h"
#include "game/tank/TankStats.h"
#include "game/weapons/ArtilleryController.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace game {
namespace {

using eng::Vec3;
namespace math = eng::math;

constexpr int kWidth = 960, kHeight = 540;

class ArtilleryScreenshot : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        platform = e2e::OpenCaptureWindow(kWidth, kHeight, error);
        ASSERT_TRUE(platform) << error;
        sim = std::make_unique<eng::Sim>(1.0f / 60, platform.get());
        TankRegistry::Clear();
    }
    void TearDown() override {
        sim.reset();
        TankRegistry::Clear();
    }

    // The player's tank of `stats` at the centre of the seeded map with the battle camera.
    ArtilleryController* Build(const TankStats& stats) {
        eng::Scene& scene = sim->GetScene();
        Weather::Current = WeatherKind::Clear;
        eng::Random::Seed(20260611);
        SceneFactory::BuildEnvironment(scene);
        rig = SceneFactory::BuildPlayer(scene, Vec3(0, MapBuilder::Height(0, 0) + 0.8f, 0), stats);
        stats.ApplyTo(*rig.root, 0);
        SceneFactory::BuildCamera(scene, &rig.root->GetTransform(), nullptr);
        Weather::ApplyCamera(eng::Camera::Main(scene));
        return rig.root->Get<ArtilleryController>();
    }
    void ToggleSight() {
        sim->PressMouse(eng::MouseButton::Right);
        sim->Step();
        sim->ReleaseMouse(eng::MouseButton::Right);
    }
    std::string Save(const std::string& name) {
        const std::string png = (std::filesystem::temp_directory_path() /
                                 ("bronya-" + name + "-" + std::to_string(::getpid()) + ".png"))
                                    .string();
        EXPECT_TRUE(platform->Screenshot(png));
        RecordProperty(name, png);
        std::printf("screenshot: %s\n", png.c_str());
        return png;
    }
    // Pixels of the captured frame in a square of side 2r about (x, y) (origin bottom left)
    // that pass `test` on their 0..255 channels.
    template <class Test>
    int Count(int x, int y, int r, Test test) const {
        const auto& f = platform->LastFrame();
        int n = 0;
        for (int py = std::max(0, y - r); py < std::min(kHeight, y + r); ++py)
            for (int px = std::max(0, x - r); px < std::min(kWidth, x + r); ++px) {
                const uint8_t* p = &f[(static_cast<size_t>(py) * platform->LastFrameWidth() + px) * 4];
                n += test(p[0], p[1], p[2]);
            }
        return n;
    }
    Vec3 Screen(Vec3 world) const { return eng::Camera::Main(sim->GetScene())->WorldToScreenPoint(world); }

    std::unique_ptr<eng::SdlPlatform> platform;
    std::unique_ptr<eng::Sim> sim;
    TankRig rig;
};

// The marker disc glows near white (its red emission saturates), the arc yellow.
bool MarkerGlow(int r, int g, int b) {
    return r > 240 && g > 200 && b > 150;
}
bool ArcYellow(int r, int g, int b) {
    return r > 200 && g > 150 && b < g - 60;
}

TEST_F(ArtilleryScreenshot, BirdsEyeSightWithMarkerAndArc) {
    ArtilleryController* arty = Build(TankStats::KJ456);
    ASSERT_TRUE(arty);
    sim->Step();
    ToggleSight();
    arty->aimPoint = Vec3(8, 0, 60);
    sim->StepSeconds(2);
    Save("artillery-birdseye");

    ASSERT_TRUE(arty->BirdsEye());
    ASSERT_TRUE(arty->solved);
    const Vec3 m = Screen(arty->aimPoint);
    EXPECT_NEAR(m.x, kWidth / 2, kWidth / 10) << "the camera looks down on the marker";
    EXPECT_GT(Count(static_cast<int>(m.x), static_cast<int>(m.y), 12, MarkerGlow), 400);

    // The arc is drawn where its points project; take one on the way down, in view.
    const auto& pts = arty->arc->Positions();
    ASSERT_GT(pts.size(), 10u);
    const Vec3 p = Screen(pts[pts.size() * 3 / 4]);
    ASSERT_GT(p.z, 0);
    EXPECT_GT(Count(static_cast<int>(p.x), static_cast<int>(p.y), 6, ArcYellow), 4);
}

TEST_F(ArtilleryScreenshot, TankDestroyerGunCameraMagnifiesTheEnemy) {
    ArtilleryController* arty = Build(TankStats::SU15);
    ASSERT_TRUE(arty);
    // Face the way the ground stays lowest over the next 30 m, with an enemy tank at its end.
    constexpr float kRange = 30;
    float bestYaw = 0, bestRise = 1e9f;
    for (int a = 0; a < 360; a += 10) {
        float rise = -1e9f;
        for (float d = 3; d <= kRange; d += 1) {
            const Vec3 p = math::HeadingDir(static_cast<float>(a)) * d;
            rise = std::max(rise, MapBuilder::Height(p.x, p.z) - MapBuilder::Height(0, 0));
        }
        if (rise < bestRise) bestRise = rise, bestYaw = static_cast<float>(a);
    }
    rig.root->GetTransform().SetEulerAngles({0, bestYaw, 0});
    const Vec3 ahead = math::HeadingDir(bestYaw) * kRange;
    SceneFactory::BuildEnemy(sim->GetScene(),
                             Vec3(ahead.x, MapBuilder::Height(ahead.x, ahead.z) + 0.6f, ahead.z));
    // The enemy's grey: dark, with no channel standing out (grass and bushes are green).
    const auto enemyGrey = [](int r, int g, int b) {
        return r < 110 && g < 110 && b < 120 && std::abs(r - g) < 14 && std::abs(g - b) < 18;
    };
    sim->StepSeconds(1.5);
    EXPECT_NEAR(arty->gunElevation, 0, 0.5f) << "the gun stays level without look input";
    Save("tankdestroyer-chase");
    const int chase = Count(kWidth / 2, kHeight / 2, 120, enemyGrey);

    ToggleSight();
    sim->StepSeconds(1.5);
    Save("tankdestroyer-scope");
    EXPECT_NEAR(eng::Camera::Main(sim->GetScene())->fieldOfView, 14, 0.5f);
    const int scoped = Count(kWidth / 2, kHeight / 2, 120, enemyGrey);
    EXPECT_GT(scoped, 3 * chase + 500) << "the enemy fills much more of the middle of the picture";
}

// A battle in the window with the battle screen drawn over it, the player in an artillery tank
// (`tankIndex` 4) or a tank destroyer (8). Pixel rows of `Count` here are GUI rows (top left).
class ArtilleryBattleScreenshot : public e2e::GameWindowTest {
protected:
    static constexpr int kW = 1280, kH = 720;
    ArtilleryBattleScreenshot() : GameWindowTest(kW, kH, "arty") {}
    void SetUp() override {
        // By day: the dark sky of a night battle must not decide what the scope shows.
        Weather::Forced = WeatherKind::Clear;
        GameWindowTest::SetUp();
    }
    void TearDown() override {
        Weather::Forced.reset();
        GameWindowTest::TearDown();
    }
    ArtilleryController* Battle(int tankIndex) {
        GarageData::Selected = tankIndex;
        GameManager::Instance()->RequestBattle(GameManager::GameMode::TeamBattle);
        sim->Step();
        eng::Transform* t = GameManager::Instance()->PlayerTransform();
        return t ? t->Object().Get<ArtilleryController>() : nullptr;
    }
    void ToggleSight() {
        sim->PressMouse(eng::MouseButton::Right);
        sim->Step();
        sim->ReleaseMouse(eng::MouseButton::Right);
    }
    void Save(const std::string& name) {
        const std::string png = (std::filesystem::temp_directory_path() /
                                 ("bronya-" + name + "-" + std::to_string(::getpid()) + ".png"))
                                    .string();
        EXPECT_TRUE(platform->Screenshot(png));
        std::printf("screenshot: %s\n", png.c_str());
    }
    template <class Test>
    int Count(int x0, int y0, int w, int h, Test test) const {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x) {
                const uint8_t* p = &platform->LastFrame()[(static_cast<size_t>(kH - 1 - y) * kW + x) * 4];
                n += test(p[0], p[1], p[2]);
            }
        return n;
    }
};

bool White(int r, int g, int b) {
    return std::min({r, g, b}) >= 200;
}
bool ReadyGreen(int r, int g, int b) {
    return g > 180 && r < 120 && b < 120;
}
bool Black(int r, int g, int b) {
    return std::max({r, g, b}) < 30;
}

TEST_F(ArtilleryBattleScreenshot, OverheadSightCaptionGaugeAndTheGunCameraScope) {
    ArtilleryController* arty = Battle(4);
    ASSERT_TRUE(arty);
    ToggleSight();
    arty->aimPoint = Vec3(5, 0, 50);
    sim->StepSeconds(1.5);
    Save("artillery-battle-birdseye");
    ASSERT_TRUE(arty->BirdsEye());
    EXPECT_GT(Count(kW / 2 - 210, 40, 420, 26, White), 300) << "the overhead-sight caption";
    EXPECT_GT(Count(kW / 2 - 180, kH - 128, 360, 26, ReadyGreen), 5000) << "the gauge of a loaded gun";
    sim->PressMouse();
    sim->Step();
    sim->ReleaseMouse();
    sim->Step(5);
    EXPECT_LT(arty->ReloadProgress(), 1);
    EXPECT_LT(Count(kW / 2 - 180, kH - 128, 360, 26, ReadyGreen), 100) << "reloading, no longer green";

    // A fresh battle in a tank destroyer behind its gun camera: the scope's black surround.
    GameManager::Instance()->RequestRestart();
    sim->Step(3);
    arty = Battle(8);
    ASSERT_TRUE(arty);
    ToggleSight();
    sim->StepSeconds(1);
    Save("tankdestroyer-battle-scope");
    ASSERT_TRUE(arty->DirectScoped());
    EXPECT_GT(Count(0, kH / 2 - 50, 100, 100, Black), 9000) << "the left of the scope is dark";
    // Below the horizon, where the ground shows whichever tanks stand on it.
    EXPECT_LT(Count(kW / 2 - 100, kH / 2 + 20, 200, 100, Black), 2000) << "the view through it is not";
}

}  // namespace
}  // namespace game
