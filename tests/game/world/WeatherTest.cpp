/*
 * Checks how weather is rolled, what factors, names and looks belong to it, and how it is applied
 * to a scene. The tests set or roll Weather::Current and then read the answers that depend on it,
 * with names also depending on SettingsData::Language. Both are static and outlive a test, so each
 * test sets what it needs first and leaves the weather at Clear.
 */
#include <gtest/gtest.h>

#include "engine/app/Sim.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/hangar/SettingsData.h"
#include "game/world/Weather.h"

namespace game {
namespace {

TEST(Weather, RollDrawsEachKindAboutAQuarterOfTheTime) {
    eng::Random::Seed(2024);
    int counts[4] = {};
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        Weather::Roll();
        // The kind serves as an index, so the enum values must stay within 0 to 3.
        counts[static_cast<int>(Weather::Current)]++;
    }
    // About 5000 of each kind are expected, give or take 500. The fixed seed makes the counts
    // repeatable.
    for (int c : counts) EXPECT_NEAR(c, n / 4, n / 40);  // within 10 % of the expectation
    Weather::Current = WeatherKind::Clear;
}

TEST(Weather, RollIsOneDrawOfTheSharedGenerator) {
    eng::Random::Seed(7);
    Weather::Roll();
    const WeatherKind rolled = Weather::Current;
    eng::Random::Seed(7);
    // Seeding with 7 again replays the same draw, so the kind must be the drawn integer itself. An
    // extra draw before it in Roll, or a reordered enum, would break this.
    EXPECT_EQ(static_cast<int>(rolled), eng::Random::Range(0, 4));
    Weather::Current = WeatherKind::Clear;
}

TEST(Weather, FactorsAndNames) {
    SettingsData::Language = Lang::EN;
    Weather::Current = WeatherKind::Fog;
    EXPECT_FLOAT_EQ(Weather::VisibilityMul() * 100, 45);
    EXPECT_EQ(Weather::Name(), "Fog");
    Weather::Current = WeatherKind::Rain;
    EXPECT_FLOAT_EQ(Weather::TractionMul(), 0.8f);
    EXPECT_EQ(Weather::SkyColor(), eng::Color(0.5f, 0.53f, 0.57f, 1));
    SettingsData::Language = Lang::ZH;
    Weather::Current = WeatherKind::Night;
    EXPECT_EQ(Weather::Name(), "夜晚");
    SettingsData::Language = Lang::RU;
    Weather::Current = WeatherKind::Clear;
    EXPECT_EQ(Weather::Name(), "Ясно");
    EXPECT_FALSE(Weather::LookOf(WeatherKind::Clear).fog);
    EXPECT_FLOAT_EQ(Weather::LookOf(WeatherKind::Fog).fogDensity, 0.018f);
}

TEST(Weather, AppliesLightFogAndCameraBackground) {
    eng::Sim sim;
    eng::Scene& scene = sim.GetScene();
    auto* sun = scene.Create("Sun")->Add<eng::Light>();
    auto* cam = scene.Create("Camera")->Add<eng::Camera>();
    auto& rs = scene.System<eng::RenderSettings>();

    Weather::Current = WeatherKind::Fog;
    Weather::Apply(scene, sun);
    Weather::ApplyCamera(cam);
    EXPECT_EQ(sun->color, eng::Color(0.85f, 0.86f, 0.88f, 1));
    EXPECT_FLOAT_EQ(sun->intensity, 0.7f);
    EXPECT_EQ(rs.ambientLight, eng::Color(0.55f, 0.56f, 0.58f, 1));
    EXPECT_TRUE(rs.fog);
    EXPECT_EQ(rs.fogColor, eng::Color(0.72f, 0.74f, 0.77f, 1));
    EXPECT_FLOAT_EQ(rs.fogDensity, 0.018f);
    EXPECT_EQ(cam->clear, eng::Camera::Clear::SolidColor);
    EXPECT_EQ(cam->background, eng::Color(0.74f, 0.76f, 0.79f, 1));

    // Without a sun the scene-wide values still change; a clear battle after fog clears the fog
    // and shows the sky again.
    Weather::Current = WeatherKind::Night;
    // A null light is allowed: ambient light and fog are still set.
    Weather::Apply(scene, nullptr);
    EXPECT_EQ(rs.ambientLight, eng::Color(0.22f, 0.25f, 0.35f, 1)) << "a readable night";
    EXPECT_FLOAT_EQ(rs.fogDensity, 0.012f);
    Weather::Current = WeatherKind::Clear;
    // Follows fog and night on purpose, so the fog flag, the sun's 0.7 and the solid background
    // all have to be undone.
    Weather::Apply(scene, sun);
    Weather::ApplyCamera(cam);
    Weather::ApplyCamera(nullptr);
    EXPECT_FALSE(rs.fog);
    EXPECT_FLOAT_EQ(sun->intensity, 1.1f);
    EXPECT_EQ(cam->clear, eng::Camera::Clear::Sky);
}

}  // namespace
}  // namespace game
