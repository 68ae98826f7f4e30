#include <gtest/gtest.h>

#include "engine/core/Random.h"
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
        counts[static_cast<int>(Weather::Current)]++;
    }
    for (int c : counts) EXPECT_NEAR(c, n / 4, n / 40);  // within 10 % of the expectation
    Weather::Current = WeatherKind::Clear;
}

TEST(Weather, RollIsOneDrawOfTheSharedGenerator) {
    eng::Random::Seed(7);
    Weather::Roll();
    const WeatherKind rolled = Weather::Current;
    eng::Random::Seed(7);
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

}  // namespace
}  // namespace game
