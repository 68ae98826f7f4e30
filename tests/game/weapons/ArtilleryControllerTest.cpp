#include <gtest/gtest.h>

#include <cmath>

#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "game/flow/TankRegistry.h"
#include "game/tank/TankCameraFollow.h"
#include "game/tank/TankController.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankModules.h"
#include "game/tank/TankRig.h"
#include "game/tank/TankStats.h"
#include "game/weapons/ArtilleryController.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/TurretController.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"

namespace game {
namespace {

using eng::Vec3;
namespace math = eng::math;

float ElevationDeg(Vec3 v) {
    return std::atan2(v.y, std::sqrt(v.x * v.x + v.z * v.z)) * math::kRad2Deg;
}

// Height above the launch point when the shell has covered `range` metres horizontally.
float HeightAtRange(Vec3 v, float range) {
    const float t = range / std::sqrt(v.x * v.x + v.z * v.z);
    return v.y * t - 0.5f * ArtilleryController::G * t * t;
}

TEST(ArtillerySolverTest, FlatterSolutionInReachAndFortyFiveBeyond) {
    ArtilleryController gun;  // arcSpeed 45
    const Vec3 start(0, 2, 0);
    Vec3 v;

    ASSERT_TRUE(gun.SolveBallistic(start, Vec3(0, 2, 100), v));
    EXPECT_NEAR(ElevationDeg(v), 14.49f, 0.01f);
    EXPECT_NEAR(math::Length(v), 45, 1e-3f);
    EXPECT_NEAR(HeightAtRange(v, 100), 0, 0.05f) << "the shell comes down on the marker";
    EXPECT_NEAR(v.x, 0, 1e-4f) << "straight along the offset";

    // Along a diagonal and onto a marker 10 m below the muzzle.
    ASSERT_TRUE(gun.SolveBallistic(start, Vec3(60, -8, 60), v));
    EXPECT_NEAR(v.x, v.z, 1e-3f);
    EXPECT_NEAR(HeightAtRange(v, std::sqrt(2.0f) * 60), -10, 0.05f);

    // 250 m is beyond v^2 / g = 206 m: the 45-degree shot, which falls short.
    ASSERT_TRUE(gun.SolveBallistic(start, Vec3(250, 2, 0), v));
    EXPECT_NEAR(ElevationDeg(v), 45, 1e-3f);
    EXPECT_LT(HeightAtRange(v, 250), -20) << "well below the marker when it gets there";

    // Far below the muzzle the flatter solution would point down: never below horizontal.
    ASSERT_TRUE(gun.SolveBallistic(Vec3(0, 60, 0), Vec3(0, 0, 200), v));
    EXPECT_GE(ElevationDeg(v), 0);

    // Within 0.3 m horizontally there is no bearing to solve for.
    EXPECT_FALSE(gun.SolveBallistic(start, Vec3(0.2f, 0, 0.1f), v));
    EXPECT_EQ(v, Vec3(0, 45, 0));
}

TEST(ArtilleryArcTest, PreviewStopsAtGroundMapEdgeOrPointLimit) {
    const Vec3 g(0, -9.81f, 0);
    std::vector<Vec3> pts;
    const auto ground = [](Vec3 p) { return MapBuilder::Height(p.x, p.z); };

    // A lob from the muzzle height ends at the first point in the ground.
    const Vec3 s(0, ground(Vec3(0)) + 2, 0);
    ArtilleryController gun;
    Vec3 v;
    ASSERT_TRUE(gun.SolveBallistic(s, Vec3(0, ground(Vec3(0, 0, 60)), 60), v));
    ArtilleryController::SampleArc(s, v, g, pts);
    ASSERT_GT(pts.size(), 4u);
    EXPECT_LE(pts.back().y, ground(pts.back()));
    for (size_t i = 3; i + 1 < pts.size(); ++i) EXPECT_GT(pts[i].y, ground(pts[i])) << i;
    EXPECT_NEAR(pts.back().z, 60, 3);

    // Started below ground, the first three points never stop it; the fourth does.
    ArtilleryController::SampleArc(Vec3(0, ground(Vec3(0)) - 5, 0), Vec3(0, -1, 10), g, pts);
    EXPECT_EQ(pts.size(), 4u);

    // Past |x| = 140 it stops although still in the air.
    ArtilleryController::SampleArc(Vec3(130, 60, 0), Vec3(40, 10, 0), g, pts);
    ASSERT_GE(pts.size(), 2u);
    EXPECT_GT(pts.back().x, 140);
    EXPECT_LE(pts[pts.size() - 2].x, 140);
    EXPECT_GT(pts.back().y, ground(pts.back()));

    // Straight up at 45 m/s stays aloft longer than 120 samples.
    ArtilleryController::SampleArc(s, Vec3(0, 45, 0), g, pts);
    EXPECT_EQ(pts.size(), 120u);
    EXPECT_NEAR(pts[1].y - pts[0].y, 45 * 0.07f - 0.5f * 9.81f * 0.07f * 0.07f, 1e-3f);
}

// The player's artillery tank built as in a battle, in a scene with the battle camera, run
// without a game state (the battle counts as running).
class ArtilleryTankTest : public ::testing::Test {
protected:
    void SetUp() override { TankRegistry::Clear(); }
    void TearDown() override {
        sim.GetScene().Clear();
        TankRegistry::Clear();
    }

    void Build(const TankStats& stats, float yaw = 0) {
        const Vec3 pos(0, MapBuilder::Height(0, 0) + 0.6f, 0);
        rig = SceneFactory::BuildPlayer(sim.GetScene(), pos, stats);
        tank = rig.root.Get();
        tank->GetTransform().SetEulerAngles({0, yaw, 0});
        stats.ApplyTo(*tank, 0);
        SceneFactory::BuildCamera(sim.GetScene(), &tank->GetTransform(), nullptr);
        arty = tank->Get<ArtilleryController>();
        ASSERT_TRUE(arty);
        sim.Step();
    }
    float HullHeading() const {
        const Vec3 f = tank->GetTransform().Forward();
        return math::Heading(f.x, f.z);
    }
    float MarkerBearing() const {
        const Vec3 d = arty->aimPoint - tank->GetTransform().Position();
        return math::Heading(d.x, d.z);
    }
    size_t Shells() { return sim.GetScene().FindAll<Projectile>().size(); }

    eng::Sim sim{0.02f};
    TankRig rig;
    eng::SceneObject* tank = nullptr;
    ArtilleryController* arty = nullptr;
};

TEST_F(ArtilleryTankTest, BuiltFromTheCatalogueWithItsVisuals) {
    Build(TankStats::KJ456);
    EXPECT_EQ(tank->Get<TurretController>(), nullptr);
    EXPECT_TRUE(arty->indirect);
    EXPECT_TRUE(arty->heShell);
    EXPECT_EQ(arty->reload, TankStats::KJ456.reloadTime);
    EXPECT_EQ(arty->splash, TankStats::KJ456.splash);
    EXPECT_EQ(arty->directSpeed, TankStats::KJ456.ShellSpeed(0));
    ASSERT_TRUE(arty->marker);
    EXPECT_EQ(arty->marker->GetTransform().LocalScale(), Vec3(7, 0.05f, 7));
    EXPECT_FALSE(arty->marker->ActiveSelf());
    ASSERT_TRUE(arty->arc);
    EXPECT_EQ(arty->arc->PositionCount(), 0);
    EXPECT_FALSE(sim.GetScene().FindAll<TankCameraFollow>().front()->Enabled())
        << "the gun drives the camera";
}

TEST_F(ArtilleryTankTest, SightToggleScrollAndTheBirdsEyeCamera) {
    Build(TankStats::KJ456);
    EXPECT_FALSE(arty->BirdsEye());
    sim.PressMouse(eng::MouseButton::Right);
    sim.Step();
    sim.ReleaseMouse(eng::MouseButton::Right);
    EXPECT_FLOAT_EQ(arty->zoom01, 0.75f);
    EXPECT_TRUE(arty->BirdsEye());
    EXPECT_TRUE(arty->marker->ActiveSelf());
    EXPECT_TRUE(tank->Get<TankController>()->aimingOverride);

    // The marker starts at the map centre, under the tank: it is steered forward with the mouse.
    sim.GetInput().AddMouseMotion({0, 300});  // 30 units of look input
    sim.Step();
    EXPECT_NEAR(arty->aimPoint.z, 30, 0.5f);
    EXPECT_NEAR(arty->aimPoint.y, MapBuilder::Height(arty->aimPoint.x, arty->aimPoint.z), 1e-4f);
    sim.StepSeconds(1.5);
    eng::Camera* cam = eng::Camera::Main(sim.GetScene());
    const Vec3 c = cam->GetTransform().Position();
    EXPECT_NEAR(c.y - arty->aimPoint.y, 45 + 75 * 0.5f, 0.5f);
    EXPECT_NEAR(c.z, arty->aimPoint.z - 6, 0.3f);
    EXPECT_GT(math::Dot(cam->GetTransform().Forward(), math::Normalized(arty->aimPoint - c)), 0.999f);
    EXPECT_TRUE(arty->solved);
    EXPECT_GT(arty->arc->PositionCount(), 4);
    // The gun has risen to the launch angle.
    const float e = ElevationDeg(arty->launchVel);
    EXPECT_NEAR(math::DeltaAngle(math::EulerAngles(rig.gun->GetTransform().LocalRotation()).x, 0), e, 0.5f);

    sim.GetInput().AddScroll(-10);  // one unit of scroll input
    sim.Step();
    EXPECT_FLOAT_EQ(arty->zoom01, 0.25f);
    EXPECT_FALSE(arty->BirdsEye());
    EXPECT_FALSE(arty->marker->ActiveSelf());
    EXPECT_EQ(arty->arc->PositionCount(), 0);
    EXPECT_FALSE(tank->Get<TankController>()->aimingOverride);
    sim.PressMouse(eng::MouseButton::Right);
    sim.Step();
    sim.ReleaseMouse(eng::MouseButton::Right);
    EXPECT_FLOAT_EQ(arty->zoom01, 0.75f);
    sim.PressMouse(eng::MouseButton::Right);
    sim.Step();
    sim.ReleaseMouse(eng::MouseButton::Right);
    EXPECT_FLOAT_EQ(arty->zoom01, 0.15f);
}

TEST_F(ArtilleryTankTest, MarkerStaysOnTheMapAndWithinTheLeadOfTheHull) {
    Build(TankStats::KJ456);
    TankController* drive = tank->Get<TankController>();
    arty->zoom01 = 0.75f;
    arty->aimPoint = Vec3(0, 0, 40);
    sim.Step();

    // Hard to the right: the marker swings at most 12 degrees off the hull in one frame...
    const float startHull = HullHeading();
    sim.GetInput().AddMouseMotion({400, 0});
    sim.Step();
    EXPECT_NEAR(math::DeltaAngle(startHull, MarkerBearing()), 12, 0.3f);
    const Vec3 off = arty->aimPoint - tank->GetTransform().Position();
    EXPECT_NEAR(std::hypot(off.x, off.z), std::hypot(40.0f, 40.0f), 1.0f) << "put back at its distance";
    EXPECT_NEAR(drive->aimYaw, MarkerBearing(), 1.5f) << "the hull is told the bearing from the muzzle";
    // ...and further while the hull turns after it.
    for (int i = 0; i < 60; ++i) {
        sim.GetInput().AddMouseMotion({40, 0});
        sim.Step();
        EXPECT_LE(std::abs(math::DeltaAngle(HullHeading(), MarkerBearing())), 12.01f);
    }
    EXPECT_GT(math::DeltaAngle(startHull, HullHeading()), 10);
    EXPECT_GT(math::DeltaAngle(startHull, MarkerBearing()), 24);

    // Driven far out ahead, the marker stops 85 m from the centre.
    for (int i = 0; i < 30; ++i) {
        sim.GetInput().AddMouseMotion({0, 400});
        sim.Step();
    }
    EXPECT_LE(std::abs(arty->aimPoint.x), 85.0f);
    EXPECT_LE(std::abs(arty->aimPoint.z), 85.0f);
    EXPECT_FLOAT_EQ(std::max(std::abs(arty->aimPoint.x), std::abs(arty->aimPoint.z)), 85.0f);
}

TEST_F(ArtilleryTankTest, NoShotWhileTheGunnerIsDownAndTheReloadFollowsTheAmmoRack) {
    Build(TankStats::KJ456);
    arty->zoom01 = 0.75f;
    arty->aimPoint = Vec3(0, 0, 50);
    sim.Step();
    TankCrew* crew = tank->Get<TankCrew>();
    crew->alive[static_cast<int>(CrewRole::Gunner)] = false;
    const double before = arty->lastFire;
    sim.PressMouse();
    sim.Step();
    sim.ReleaseMouse();
    EXPECT_EQ(Shells(), 0u);
    EXPECT_EQ(arty->lastFire, before) << "the reload is not restarted";
    EXPECT_FLOAT_EQ(arty->ReloadProgress(), 1);

    crew->HealAll();
    sim.PressMouse();
    sim.Step();
    sim.ReleaseMouse();
    EXPECT_EQ(Shells(), 1u);
    EXPECT_NEAR(arty->ReloadSecondsLeft(), 10, 0.05f);
    // A held button never fires again: it takes a fresh press once loaded.
    const double shot = arty->lastFire;
    sim.PressMouse();
    sim.Step();
    sim.StepSeconds(10.2);
    EXPECT_EQ(arty->lastFire, shot);
    EXPECT_FLOAT_EQ(arty->ReloadProgress(), 1);
    sim.ReleaseMouse();
    sim.Step();
    sim.PressMouse();
    sim.Step();
    sim.ReleaseMouse();
    EXPECT_GT(arty->lastFire, shot + 10);

    // A damaged ammunition rack makes the reload 1.8 times as long.
    tank->Get<TankModules>()->st[static_cast<int>(ModuleId::Ammo)] = ModState::Damaged;
    EXPECT_FLOAT_EQ(arty->EffReload(), 18);
}

TEST_F(ArtilleryTankTest, TankDestroyerScopesAndFiresArmourPiercingStraightAhead) {
    Build(TankStats::SU15);
    EXPECT_FALSE(arty->indirect);
    EXPECT_FALSE(arty->heShell);
    sim.PressMouse(eng::MouseButton::Right);
    sim.Step();
    sim.ReleaseMouse(eng::MouseButton::Right);
    EXPECT_TRUE(arty->DirectScoped());
    EXPECT_FALSE(arty->BirdsEye());
    sim.StepSeconds(1);
    eng::Camera* cam = eng::Camera::Main(sim.GetScene());
    EXPECT_NEAR(cam->fieldOfView, 14, 0.5f);
    const eng::Transform& m = rig.muzzle->GetTransform();
    EXPECT_LT(math::Distance(cam->GetTransform().Position(), m.Position() - 0.3f * m.Forward()), 0.05f);

    // Look input raises the gun at half the rate while scoped, up to its limit.
    sim.GetInput().AddMouseMotion({0, 100});  // 10 units
    sim.Step();
    EXPECT_FLOAT_EQ(arty->gunElevation, 10 * 2.6f * 0.5f);
    sim.GetInput().AddMouseMotion({0, 1000});
    sim.Step();
    EXPECT_FLOAT_EQ(arty->gunElevation, 22);

    sim.PressMouse();
    sim.Step();
    sim.ReleaseMouse();
    const auto shells = sim.GetScene().FindAll<Projectile>();
    ASSERT_EQ(shells.size(), 1u);
    EXPECT_EQ(shells[0]->shell, ShellType::AP);
    EXPECT_EQ(shells[0]->heRadius, 0);

    // Disabled, it hands the camera and the hull back and frees the cursor.
    arty->SetEnabled(false);
    EXPECT_TRUE(sim.GetScene().FindAll<TankCameraFollow>().front()->Enabled());
    EXPECT_FALSE(tank->Get<TankController>()->aimingOverride);
    EXPECT_FALSE(sim.GetInput().CursorLocked());
    EXPECT_TRUE(sim.GetInput().CursorVisible());
}

}  // namespace
}  // namespace game
