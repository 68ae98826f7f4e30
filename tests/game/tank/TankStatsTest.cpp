/*
 * Pins the tank catalogue to literal values, from the order of its entries and their flags to the
 * figures derived at a given level. These checks read static TankStats objects and need no scene.
 * ApplyTo is the exception: it runs on objects in a Sim that gain one component at a time, so each
 * call shows what it writes to.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/app/Sim.h"
#include "engine/physics/RigidBody.h"
#include "game/flow/TankRegistry.h"
#include "game/sound/TankAudio.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"

namespace game {
namespace {

// A tank is tied to its index, since GarageData::Selected picks by position: one inserted in the
// middle would shift those after it.
TEST(TankStats, CatalogueOrderIsTheSaveDataIdentity) {
    const char* ids[] = {"t34",    "t34-85",    "is2",        "x47",       "kj456",   "gdy67",
                         "tyu678", "oirtx",     "su15",       "su76",      "su85",    "kraken1",
                         "is_1",   "is_2",      "is_3",       "is_4",      "m3678e4", "tf3",
                         "tf4",    "astron_fl", "prem_guard", "prem_tiger"};
    // Fatal, because the loop indexes ids by the catalogue's size: a 23rd tank would read past the
    // array's 22 entries.
    ASSERT_EQ(TankStats::All.size(), 22u);
    std::set<std::string> seen;
    for (size_t i = 0; i < TankStats::All.size(); ++i) {
        EXPECT_EQ(TankStats::All[i]->id, ids[i]) << i;
        seen.insert(TankStats::All[i]->id);
        EXPECT_EQ(TankStats::All[i]->premium, i >= 20) << i;
    }
    EXPECT_EQ(seen.size(), 22u);
    for (const TankStats* s : TankStats::All) EXPECT_NE(s, &TankStats::DINO);
    EXPECT_EQ(TankStats::All[20]->goldPrice, 2000);
    EXPECT_EQ(TankStats::PREM_TIGER.camo, "Пустыня");
    EXPECT_EQ(TankStats::PREM_TIGER.country, Country::Germany);
}

TEST(TankStats, KindsAndDefaults) {
    EXPECT_TRUE(TankStats::IS2.doubleBarrel);
    EXPECT_TRUE(TankStats::X47.wheeled);
    EXPECT_TRUE(TankStats::KJ456.artillery);
    EXPECT_FLOAT_EQ(TankStats::KJ456.splash, 3.5f);
    EXPECT_TRUE(TankStats::SU85.tankDestroyer);
    EXPECT_TRUE(TankStats::IS_3.drum && TankStats::IS_3.engineModes);
    EXPECT_EQ(TankStats::IS_3.drumSize, 3);
    EXPECT_FLOAT_EQ(TankStats::IS_1.ramDamageMax, 520);
    EXPECT_TRUE(TankStats::FLAME_4.flame);
    EXPECT_FLOAT_EQ(TankStats::FLAME_4.flameRange, 56);
    EXPECT_FLOAT_EQ(TankStats::DINO.maxHealth, 5000);
    EXPECT_FLOAT_EQ(TankStats::T34.flameRange, 40) << "default";
    EXPECT_EQ(TankStats::T34.drumSize, 3);
    EXPECT_EQ(TankStats::T34.camo, "");
}

TEST(TankStats, DerivedValuesByLevel) {
    EXPECT_FLOAT_EQ(TankStats::T34.AccelTime(), 1.25f);
    EXPECT_FLOAT_EQ(TankStats::SU15.AccelTime(), 0.5f) << "a ratio of 0.42 is raised";
    EXPECT_FLOAT_EQ(TankStats::IS_4.AccelTime(), 2.0f) << "a ratio of 4.55 is capped";
    EXPECT_NEAR(TankStats::T34.MaxSpeed(), 15.278f, 1e-3);
    EXPECT_FLOAT_EQ(TankStats::IS_4.DamageMin(5), 710);
    EXPECT_FLOAT_EQ(TankStats::IS_4.DamageMax(5), 710);
    EXPECT_FLOAT_EQ(TankStats::IS_4.ShellSpeed(5), 1950);
    EXPECT_FLOAT_EQ(TankStats::IS_4.SpeedKmh(5), 110);
    // 110 km/h is 110 / 3.6 = 30.56 m/s, and 60 % of that is the 18.33 m/s the engine sound gets
    // below.
    EXPECT_NEAR(TankStats::IS_4.MaxSpeedUp(5) * 0.6f, 18.33f, 0.01f);
}

TEST(TankStats, ApplyToWritesOnlyWhatTheTankCarries) {
    eng::Sim sim;
    eng::SceneObject* bare = sim.GetScene().Create("Bare");
    // With no component to write to, ApplyTo must leave the object empty instead of adding what is
    // absent.
    TankStats::IS_4.ApplyTo(*bare, 3);
    EXPECT_TRUE(bare->Components().empty());

    eng::SceneObject* tank = sim.GetScene().Create("Tank");
    auto* h = tank->Add<Health>();
    h->Init(Team::Enemy, 777);
    TankStats::PREM_TIGER.ApplyTo(*tank, 5);
    EXPECT_EQ(h->maxHealth, 3300);
    EXPECT_EQ(h->current, 777) << "current hit points are the builder's";
    TankRegistry::Clear();

    // The engine sound tops out at the driving top speed: 60 % of the nominal one at the level.
    auto* audio = tank->Add<TankAudio>();
    // 60 % of T34's 15.278 m/s is 9.17.
    TankStats::T34.ApplyTo(*tank, 0);
    EXPECT_NEAR(audio->maxSpeed, 9.17f, 0.01f);
    TankStats::IS_4.ApplyTo(*tank, 5);
    EXPECT_NEAR(audio->maxSpeed, 18.33f, 0.01f);

    auto* body = tank->Add<eng::RigidBody>();
    // The body joins only now, so this is the first ApplyTo call here that can set its mass.
    TankStats::KRAKEN.ApplyTo(*tank, 2);
    EXPECT_EQ(body->Mass(), 5000);
}

TEST(TankStats, CountryNames) {
    EXPECT_EQ(TankStats::CountryName(Country::Germany), "Германия");
    EXPECT_EQ(TankStats::CountryName(Country::USSR), "Россия");
    // A raw number cast to Country still yields a name, the same one as USSR.
    EXPECT_EQ(TankStats::CountryName(static_cast<Country>(7)), "Россия");
}

}  // namespace
}  // namespace game
