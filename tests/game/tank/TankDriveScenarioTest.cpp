#include <gtest/gtest.h>

#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/physics/RigidBody.h"
#include "game/tank/TankController.h"
#include "game/tank/TankPhysics.h"
#include "game/tank/TankRig.h"
#include "game/tank/TankStats.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace game {
namespace {

using eng::Vec3;
namespace math = eng::math;

// Five seconds of full throttle from the centre of a seeded battle map: the tank covers the
// distance that the critically damped speed smoothing gives toward top speed x ground factor,
// and stays on the ground.
TEST(TankDriveScenario, FullThrottleFromTheMapCentre) {
    eng::Sim sim;
    eng::Scene& scene = sim.GetScene();
    Weather::Current = WeatherKind::Clear;
    eng::Random::Seed(20260611);
    SceneFactory::BuildEnvironment(scene);
    const TankRig rig =
        SceneFactory::BuildPlayer(scene, Vec3(0, MapBuilder::Height(0, 0) + 0.8f, 0), TankStats::T34);
    TankStats::T34.ApplyTo(*rig.root, 0);
    auto* drive = rig.root->Get<TankController>();
    auto* body = rig.root->Get<eng::RigidBody>();

    sim.Step(1);  // settle onto the ground
    const Vec3 start = body->Position();
    const double t0 = scene.GetTime().FixedTime();
    sim.PressKey('w');
    sim.StepSeconds(5);
    const int steps =
        static_cast<int>(std::lround((scene.GetTime().FixedTime() - t0) / eng::Time::kFixedStep));
    ASSERT_GE(steps, 249);

    // The same rule, integrated along the straight path.
    const Vec3 fwd = math::HeadingDir(drive->Yaw());
    Vec3 p = start;
    float v = 0, rate = 0;
    float lowest = 1;
    for (int i = 0; i < steps; ++i) {
        const float g = MapBuilder::TerrainSpeedMul(p, fwd);
        lowest = std::min(lowest, g);
        v = math::SmoothDamp(v, drive->maxForwardSpeed * g, rate, drive->accelTime, eng::Time::kFixedStep);
        p += fwd * (v * eng::Time::kFixedStep);
    }
    const Vec3 end = body->Position();
    const float travelled = math::Length(Vec3(end.x - start.x, 0, end.z - start.z));
    EXPECT_NEAR(travelled, math::Length(p - start), 0.01f * travelled);
    EXPECT_NEAR(drive->CurrentSpeed(), v, 0.02f * v);
    EXPECT_GT(travelled, 10);
    EXPECT_FALSE(drive->Airborne());
    EXPECT_NEAR(end.y, MapBuilder::Height(end.x, end.z) + TankPhysics::Hover, 0.1f);
    // The hull leans with the slope it stands on.
    Vec3 normal;
    float height = 0;
    ASSERT_TRUE(TankPhysics::SampleGround(scene, end, normal, height));
    EXPECT_GT(math::Dot(body->Rotation() * math::kUp, normal), 0.999f);
}

}  // namespace
}  // namespace game
