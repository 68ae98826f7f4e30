/*
 * Checks whole scenes after they are built: the battle environment, the hangar, and the turning
 * hangar tank. The two factory tests first plant leftovers, such as old lights or fog, then run a
 * builder and count or inspect what remains. Weather::Current and the random generator are shared
 * by the whole process, so the environment test sets both before building and returns the weather
 * to Clear at its end.
 */
#include <gtest/gtest.h>

#include "engine/app/Sim.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/world/HangarSpin.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace game {
namespace {

// Looks at top-level objects only; a match nested under a root is not counted.
int CountRoots(eng::Scene& scene, const std::string& name) {
    int n = 0;
    for (eng::SceneObject* root : scene.Roots()) n += root->Name() == name;
    return n;
}

TEST(SceneFactoryScenes, EnvironmentLeavesExactlyOneLightTheNewSun) {
    eng::Scene scene;
    for (int i = 0; i < 3; ++i) scene.Create("OldLight")->Add<eng::Light>();
    Weather::Current = WeatherKind::Fog;
    eng::Random::Seed(4);
    SceneFactory::BuildEnvironment(scene);
    const auto lights = scene.FindAll<eng::Light>();
    ASSERT_EQ(lights.size(), 1u);
    EXPECT_EQ(lights[0]->Object().Name(), "Sun");
    EXPECT_TRUE(scene.System<eng::RenderSettings>().fog);  // the weather was applied
    EXPECT_EQ(CountRoots(scene, "Terrain"), 1);
    Weather::Current = WeatherKind::Clear;
}

TEST(SceneFactoryScenes, EnteringTheHangarTwiceBuildsOneOfEverything) {
    eng::Scene scene;
    scene.System<eng::RenderSettings>().fog = true;
    // Anything that survived Clear would show up as a doubled count after the second pass.
    for (int pass = 0; pass < 2; ++pass) {
        scene.Clear();
        SceneFactory::BuildHangar(scene);
    }
    EXPECT_EQ(scene.FindAll<eng::Light>().size(), 1u);
    EXPECT_EQ(scene.FindAll<eng::Camera>().size(), 1u);
    EXPECT_EQ(CountRoots(scene, "Tree"), 11);
    EXPECT_EQ(CountRoots(scene, "Cloud"), 9);
    EXPECT_FALSE(scene.System<eng::RenderSettings>().fog);
    eng::Camera* camera = eng::Camera::Main(scene);
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->fieldOfView, 46);
    EXPECT_NE(camera->Get<eng::AudioListener>(), nullptr);
    // Looking from (5.2, 3.5, -8) at (0, 0.6, 0).
    const eng::Vec3 toPad = eng::math::Normalized(eng::Vec3(0, 0.6f, 0) - camera->GetTransform().Position());
    // For unit vectors, a dot product above 0.9999 allows an aiming error of about 0.8 degrees.
    EXPECT_GT(eng::math::Dot(camera->GetTransform().Forward(), toPad), 0.9999f);
    // Clouds hang below the rim, outside the island.
    for (eng::SceneObject* root : scene.Roots()) {
        if (root->Name() != "Cloud") continue;
        EXPECT_LE(root->GetTransform().Position().y, -7);
    }
}

TEST(HangarSpin, TurnsOnUnscaledTimeWhilePaused) {
    eng::Sim sim(0.1f);
    auto* spin = sim.GetScene().Create("HangarTank")->Add<HangarSpin>();
    sim.GetScene().GetTime().SetTimeScale(0);
    // Ten steps of 0.1 s at 20 degrees per second give a yaw of 20, even with scaled time stopped.
    sim.Step(10);  // one second
    EXPECT_NEAR(spin->GetTransform().EulerAngles().y, 20, 1e-3f);
}

}  // namespace
}  // namespace game
