// Every battle mode played through eng::Sim on a real seeded map with the real components: the
// computer tanks drive and fire, the flag is carried, the truck drives, the clock runs out. Each
// test checks the result text and the coins paid into a real preference file.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "../TempPrefs.h"
#include "GameManagerPeer.h"
#include "engine/app/Sim.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/input/Input.h"
#include "engine/objects/PrimitiveObject.h"
#include "game/ai/BossMech.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/ConvoyTruck.h"
#include "game/hangar/SettingsData.h"
#include "game/flow/Flag.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/tank/Health.h"
#include "game/tank/TankStats.h"
#include "game/weapons/Projectile.h"
#include "game/world/MapBuilder.h"
#include "game/world/RobotBossFactory.h"
#include "game/world/Weather.h"

namespace game {
namespace {

using eng::Vec3;
using GameMode = GameManager::GameMode;
using Peer = GameManagerTestPeer;

// Fixture that runs whole battles on a headless engine and judges them by the state they leave
// behind. A test starts a mode with Battle, picks tanks out of the registry with Side, bends the
// fight with Kill, Tough or Place, advances sim, then reads the GameManager and compares
// GarageData with the snapshot Battle took. Battle has to come first, because Side needs a live
// GameManager and Paid needs the snapshot. The manager, the tank registry and the garage data are
// global, so SetUp and TearDown clear the registry on both sides of a test.
class BattleModes : public testing::TempPrefs {
protected:
    void SetUp() override {
        TempPrefs::SetUp();
        TankRegistry::Clear();
        // The same seed for each test makes whatever is drawn from eng::Random repeatable, so a
        // failure can be run again with the same battle.
        eng::Random::Seed(20260611);
    }
    void TearDown() override {
        sim.GetScene().Clear();
        // The manager is looked up by name and destroyed on its own after the scene is cleared.
        // Battle boots the game only when there is no instance, so a manager left over here would
        // be reused by the next test.
        sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
        TankRegistry::Clear();
        TempPrefs::TearDown();
    }
    GameManager& Battle(GameMode mode, bool rabbit = false) {
        // Boots only if no manager exists. A test may therefore call GameBootstrap::Boot itself,
        // change settings or templates, and then call Battle without a second boot running over
        // its changes.
        if (!GameManager::Instance()) GameBootstrap::Boot(sim.GetScene());
        GameManager& gm = *GameManager::Instance();
        // Set before the request, since the battle is built from it during the Step below;
        // RequestBattle alone does not yet put the game into play.
        gm.HuntAsRabbit = rabbit;
        gm.RequestBattle(mode);
        sim.Step();
        EXPECT_TRUE(gm.IsPlaying());
        // The baseline is taken once the battle is running, and again on each call. A second
        // battle in one test is thus measured alone: after a 300 coin win, Paid() starts from 0
        // again.
        coinsBefore = GarageData::Coins;
        xpBefore = GarageData::Xp;
        return gm;
    }
    // The computer tanks (and boss, truck) of a side, the player's tank left out.
    std::vector<Health*> Side(Team team) {
        std::vector<Health*> out;
        // Left out by pointer, not by team, so Side(Team::Player) holds allies only, and in a
        // convoy the truck as well.
        const Health* player = GameManager::Instance()->PlayerHealth();
        // Walks the registry in order, so the result keeps registration order. References that no
        // longer resolve and tanks without health left are skipped. The vector is a snapshot of
        // raw pointers: later deaths do not shorten it, and a pointer must not be used once its
        // object is gone.
        for (const eng::Ref<Health>& r : TankRegistry::Tanks())
            if (Health* h = r.Get(); h && h != player && h->team == team && h->current > 0) out.push_back(h);
        return out;
    }
    // Raises the maximum along with the current value, so current does not exceed maxHealth.
    // Neighbouring floats near 1e9 are 64 apart, so a single hit of less than 32 would round away
    // and leave current unchanged.
    static void Tough(Health* h) {
        h->maxHealth = 1e9f;
        h->current = 1e9f;
    }
    // Goes through TakeDamage instead of writing current, so score, payout and the end of the
    // battle follow as in play. Tests read them right after the call, without a Step. The amount
    // exceeds even the 1e9 given by Tough.
    static void Kill(Health* h) { h->TakeDamage(1e12f); }
    // Cuts off the reward lines that may follow the verdict. Without a line break find gives npos,
    // and substr then returns the whole text.
    static std::string Headline(const GameManager& gm) {
        return gm.ResultText().substr(0, gm.ResultText().find('\n'));
    }
    // Change in the purse since the last Battle call, so streak coins and the premium multiplier
    // are included.
    int Paid() const { return GarageData::Coins - coinsBefore; }
    // Whether a computer tank of the side has fired since it was spawned (each waits one
    // cooldown after spawning, so a shot moves its last fire time past that).
    bool AnyFired(Team team) {
        // Side lists the living only, so a tank that fired and was then destroyed does not count.
        // Members without an EnemyAI, such as the truck, are passed over.
        for (Health* h : Side(team))
            if (const EnemyAI* ai = h->Object().Get<EnemyAI>(); ai && ai->lastFireTime > 0.5) return true;
        return false;
    }
    // Counts the enemy shells that exist at this moment, not those fired since the battle began;
    // the comparison adds 1 or 0 for each projectile.
    int EnemyShells() {
        int n = 0;
        for (Projectile* p : sim.GetScene().FindAll<Projectile>()) n += p->team == Team::Enemy;
        return n;
    }

    eng::Sim sim{0.1f};
    // Purse and experience at the start of the current battle, written by Battle. Tests compare
    // against them because the totals in GarageData run on from one battle to the next.
    int coinsBefore = 0;
    int xpBefore = 0;
};

TEST_F(BattleModes, SurvivalBringsTheNextEnemyTwoAndAHalfSecondsAfterTheLast) {
    GameManager& gm = Battle(GameMode::Survival);
    EXPECT_EQ(gm.Wave(), 1);
    EXPECT_EQ(gm.EnemiesAlive(), 1);
    EXPECT_FALSE(gm.Timed()) << "survival has no countdown";
    std::vector<Health*> wave = Side(Team::Enemy);
    ASSERT_EQ(wave.size(), 1u);
    const Vec3 p = wave[0]->GetTransform().Position();
    // Flat distance from the middle of the map, height ignored: the spawn ring runs from 16 to 45,
    // with 0.01 allowed for rounding.
    const float r = std::sqrt(p.x * p.x + p.z * p.z);
    EXPECT_GE(r, 16 - 0.01f);
    EXPECT_LE(r, 45 + 0.01f);
    EXPECT_EQ(wave[0]->maxHealth, TankStats::T34.maxHealth);

    Kill(wave[0]);
    EXPECT_EQ(gm.Score(), 100);
    EXPECT_EQ(gm.EnemiesAlive(), 0);
    EXPECT_EQ(Paid(), 100) << "the cleared wave pays at once";
    EXPECT_EQ(GarageData::Xp - xpBefore, 100);
    // The two waits bracket the 2.5 s delay: at 2.3 s the field is still empty, at 2.3 + 0.4 = 2.7
    // s the second wave stands.
    sim.StepSeconds(2.3);
    EXPECT_EQ(gm.Wave(), 1);
    EXPECT_TRUE(Side(Team::Enemy).empty());
    sim.StepSeconds(0.4);
    EXPECT_EQ(gm.Wave(), 2);
    EXPECT_EQ(Side(Team::Enemy).size(), 1u);
    EXPECT_EQ(gm.EnemiesAlive(), 1);
}

TEST_F(BattleModes, SurvivalBringsNoWaveAfterThePlayersDeath) {
    GameManager& gm = Battle(GameMode::Survival);
    // A value other than zero, so that both a reset and an increase would show at the end.
    GarageData::WinStreak = 7;
    Kill(Side(Team::Enemy).at(0));
    // The player dies 1 s into the 2.5 s pause, while the next wave is already due. The 3 s
    // stepped afterwards go well past that moment, so an uncancelled wave would appear.
    sim.StepSeconds(1);
    Kill(gm.PlayerHealth());
    EXPECT_TRUE(gm.GameOver());
    EXPECT_FALSE(gm.Won());
    // Compared in full, not through Headline, so this defeat must not add any further lines.
    EXPECT_EQ(gm.ResultText(), "ПОРАЖЕНИЕ");
    sim.StepSeconds(3);
    EXPECT_EQ(gm.Wave(), 1);
    EXPECT_TRUE(Side(Team::Enemy).empty());
    EXPECT_EQ(Paid(), 100) << "only the cleared wave";
    EXPECT_EQ(GarageData::WinStreak, 7) << "survival neither grows nor breaks the streak";
}

TEST_F(BattleModes, TeamBattleTimeoutAtEqualNumbersIsAWin) {
    GameManager& gm = Battle(GameMode::TeamBattle);
    EXPECT_TRUE(gm.Timed());
    EXPECT_FLOAT_EQ(gm.TimeLeft(), 300);
    std::vector<Health*> allies = Side(Team::Player), enemies = Side(Team::Enemy);
    ASSERT_EQ(allies.size(), 3u);
    ASSERT_EQ(enemies.size(), 4u);
    // The allies line up 10 apart in registration order, at x = -10, 0 and 10, behind the middle
    // at z = -16.
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(allies[i]->GetTransform().Position().x, i * 10.0f - 10, 0.5f);
        EXPECT_NEAR(allies[i]->GetTransform().Position().z, -16, 0.5f);
    }
    // 2 allies and 2 enemies go down; the rest cannot die, so 2 + the player stand against 2.
    Kill(allies[0]);
    Kill(allies[1]);
    Kill(enemies[0]);
    Kill(enemies[1]);
    EXPECT_EQ(gm.Score(), 200) << "enemies score, allies do not";
    EXPECT_FALSE(gm.GameOver());
    Tough(gm.PlayerHealth());
    for (Health* h : {allies[2], enemies[2], enemies[3]}) Tough(h);
    // The survivors fight for the whole five minutes.
    sim.StepSeconds(299);
    // Sums the damage over both sides. Any loss at all proves that somebody drove into range and
    // hit, without tying the test to who did it.
    float lost = 0;
    for (Health* h : {gm.PlayerHealth(), allies[2], enemies[2], enemies[3]}) lost += 1e9f - h->current;
    EXPECT_GT(lost, 0) << "the computer tanks drive and fire";
    EXPECT_FALSE(gm.GameOver());
    // 299 + 1.2 = 300.2 s, just past the 300 s limit, while the check above shows that the battle
    // had not ended early.
    sim.StepSeconds(1.2);
    ASSERT_TRUE(gm.GameOver());
    // Two stand on each side at the end, the player and allies[2] against enemies[2] and
    // enemies[3], and the tie goes to the player.
    EXPECT_TRUE(gm.Won());
    EXPECT_EQ(Headline(gm), "ПОБЕДА по времени");
    EXPECT_EQ(Paid(), 200);
    // The crew bonus follows the verdict on a line of its own, which is why the verdict is checked
    // through Headline.
    EXPECT_NE(gm.ResultText().find("\nЭкипаж: +5% к опыту бойцов"), std::string::npos) << gm.ResultText();
}

TEST_F(BattleModes, TeamBattleKillingEveryEnemyWins200) {
    GameManager& gm = Battle(GameMode::TeamBattle);
    // Side returns its own vector, so the loop does not depend on what the deaths do to the
    // registry. The last kill ends the battle at once, and four kills at 100 each make the score
    // of 400.
    for (Health* h : Side(Team::Enemy)) Kill(h);
    EXPECT_TRUE(gm.Won());
    EXPECT_EQ(Headline(gm), "ПОБЕДА!");
    EXPECT_EQ(Paid(), 200);
    EXPECT_EQ(gm.Score(), 400);
}

TEST_F(BattleModes, HideSurvives180Seconds) {
    GameManager& gm = Battle(GameMode::Hide);
    MapBuilder::Bushes.clear();  // nowhere to hide: the hunters must find the player
    ASSERT_EQ(Side(Team::Enemy).size(), 4u);
    EXPECT_TRUE(Side(Team::Player).empty());
    Tough(gm.PlayerHealth());
    // 179.5 s is still short of the 180 s limit, and the 0.8 s added below reaches 180.3 s.
    sim.StepSeconds(179.5);
    EXPECT_FALSE(gm.GameOver());
    EXPECT_TRUE(AnyFired(Team::Enemy)) << "the hunters found the player and fired";
    sim.StepSeconds(0.8);
    ASSERT_TRUE(gm.GameOver());
    EXPECT_TRUE(gm.Won());
    EXPECT_EQ(Headline(gm), "ВЫ ВЫЖИЛИ!");
    EXPECT_EQ(Paid(), 150);
}

TEST_F(BattleModes, HuntAsHunterTheQuarryNeverFiresAndFiveKillsPay300) {
    GameManager& gm = Battle(GameMode::Hunt, false);
    std::vector<Health*> rabbits = Side(Team::Enemy);
    ASSERT_EQ(rabbits.size(), 5u);
    for (Health* h : rabbits) {
        EXPECT_EQ(h->maxHealth, TankStats::X47.maxHealth);
        EXPECT_TRUE(h->Object().Get<EnemyAI>()->noFire);
    }
    const float hp = gm.PlayerHealth()->current;
    // Steps in slices of one second so that the shells can be counted thirty times along the way;
    // a single look at the end would miss those already gone.
    for (int s = 0; s < 30; ++s) {
        sim.StepSeconds(1);
        ASSERT_EQ(EnemyShells(), 0);
    }
    // Exact equality backs up the count: a hit from a shell that came and went between two samples
    // would show here.
    EXPECT_EQ(gm.PlayerHealth()->current, hp);
    for (Health* h : rabbits) Kill(h);
    EXPECT_TRUE(gm.Won());
    EXPECT_EQ(Headline(gm), "ПОБЕДА!");
    EXPECT_EQ(Paid(), 300);
}

TEST_F(BattleModes, HuntAsTheHuntedOutlasting180SecondsPays1000) {
    // The flag swaps the roles: the player now gets the X47, and the five enemies may fire, where
    // in the other hunt their noFire is set.
    GameManager& gm = Battle(GameMode::Hunt, true);
    EXPECT_EQ(gm.PlayerHealth()->maxHealth, TankStats::X47.maxHealth) << "the hunted drives the X47";
    ASSERT_EQ(Side(Team::Enemy).size(), 5u);
    for (Health* h : Side(Team::Enemy)) EXPECT_FALSE(h->Object().Get<EnemyAI>()->noFire);
    Tough(gm.PlayerHealth());
    sim.StepSeconds(179.5);
    EXPECT_FALSE(gm.GameOver());
    sim.StepSeconds(0.8);
    ASSERT_TRUE(gm.GameOver());
    EXPECT_TRUE(gm.Won());
    EXPECT_EQ(Headline(gm), "ВЫ УБЕЖАЛИ!");
    EXPECT_EQ(Paid(), 1000);
}

TEST_F(BattleModes, DestroyEveryOneOfEightWins300AndTimeoutLoses) {
    GameManager& gm = Battle(GameMode::Destroy);
    EXPECT_EQ(gm.PlayerHealth()->maxHealth, TankStats::DINO.maxHealth);
    EXPECT_FLOAT_EQ(gm.TimeLeft(), 120);
    std::vector<Health*> enemies = Side(Team::Enemy);
    ASSERT_EQ(enemies.size(), 8u);
    for (Health* h : enemies) Kill(h);
    EXPECT_EQ(Headline(gm), "ПОБЕДА!");
    EXPECT_EQ(Paid(), 300);
    EXPECT_EQ(gm.Score(), 800);

    // Starts a second battle on the manager that has just finished the first, so this also covers
    // leaving a won battle behind. The new baseline keeps the first 300 coins out of Paid().
    GameManager& again = Battle(GameMode::Destroy);
    Tough(again.PlayerHealth());
    // Leaves seven of eight alive, so the timeout is judged with the job partly done. The single
    // kill brings no coins by itself, as Paid() stays 0.
    Kill(Side(Team::Enemy).at(0));
    sim.StepSeconds(120.5);
    ASSERT_TRUE(again.GameOver());
    EXPECT_FALSE(again.Won());
    EXPECT_EQ(Headline(again), "ВРЕМЯ ВЫШЛО — не всех уничтожил");
    EXPECT_EQ(Paid(), 0);
    // The win above came first, so a zero here shows that the timeout broke the streak.
    EXPECT_EQ(GarageData::WinStreak, 0);
}

// Puts a tank at a flat position (on the terrain), its brain switched off.
void Place(Health* h, float x, float z) {
    // The player's tank has no such brain to switch off and is only moved. For computer tanks
    // passive stays set for the rest of the battle, so they remain where the test puts them.
    if (auto* ai = h->Object().Get<EnemyAI>()) ai->passive = true;
    // Half a unit above the terrain height at that spot, so the tank does not start inside the
    // ground.
    h->GetTransform().SetPosition(Vec3(x, MapBuilder::Height(x, z) + 0.5f, z));
}

TEST_F(BattleModes, CaptureFlagAnAllyCarriesItHome) {
    GameManager& gm = Battle(GameMode::CaptureFlag);
    EXPECT_FLOAT_EQ(gm.TimeLeft(), 240);
    EXPECT_EQ(Peer::CtfOwnBase(gm), Vec3(0, 0, -50));
    eng::SceneObject* flagObj = sim.GetScene().FindObject("EnemyFlag");
    ASSERT_NE(flagObj, nullptr);
    Flag* flag = flagObj->Get<Flag>();
    sim.Step();
    EXPECT_NEAR(flagObj->GetTransform().Position().z, 50, 1e-3f);
    for (Health* h : Side(Team::Enemy)) Place(h, h->GetTransform().Position().x, 70);  // out of the way
    std::vector<Health*> allies = Side(Team::Player);
    ASSERT_EQ(allies.size(), 3u);
    // One unit beside the flag at (0, 50), close enough to pick it up.
    Place(allies[1], 1, 50);
    sim.Step(2);
    ASSERT_TRUE(flag->Carried());
    EXPECT_EQ(flag->carrierH.Get(), allies[1]);
    EXPECT_NEAR(flagObj->GetTransform().Position().y, allies[1]->GetTransform().Position().y + 2.6f, 1e-3f);
    // Still 40 short of the base at z = -50, so carrying the flag over midfield must not win yet.
    Place(allies[1], 0, -10);
    sim.Step();
    EXPECT_FALSE(gm.GameOver());
    // 3 across and 4 along from the base at (0, -50) is a distance of 5, which counts as home
    // without standing on the point itself.
    Place(allies[1], 3, -46);
    sim.Step();
    ASSERT_TRUE(gm.GameOver());
    EXPECT_TRUE(gm.Won());
    EXPECT_EQ(Headline(gm), "ФЛАГ ЗАХВАЧЕН!");
    EXPECT_EQ(Paid(), 300);
}

TEST_F(BattleModes, CaptureFlagThePlayerCarriesItHome) {
    GameManager& gm = Battle(GameMode::CaptureFlag);
    for (Health* h : Side(Team::Enemy)) Place(h, h->GetTransform().Position().x, 75);
    Place(gm.PlayerHealth(), 0, 49);
    sim.Step(2);
    Flag* flag = sim.GetScene().FindObject("EnemyFlag")->Get<Flag>();
    ASSERT_TRUE(flag->Carried());
    EXPECT_EQ(flag->carrierH.Get(), gm.PlayerHealth());
    // 6 short of the base, and still close enough to deliver.
    Place(gm.PlayerHealth(), 0, -44);
    sim.Step(2);
    EXPECT_EQ(Headline(gm), "ФЛАГ ЗАХВАЧЕН!");
    EXPECT_EQ(Paid(), 300);
}

TEST_F(BattleModes, ADroppedFlagReturnsHomeAfterSixSeconds) {
    GameManager& gm = Battle(GameMode::CaptureFlag);
    for (Health* h : Side(Team::Enemy)) Place(h, h->GetTransform().Position().x, 75);
    Tough(gm.PlayerHealth());
    std::vector<Health*> allies = Side(Team::Player);
    Place(allies[0], 0, 50);
    sim.Step();
    Flag* flag = sim.GetScene().FindObject("EnemyFlag")->Get<Flag>();
    ASSERT_TRUE(flag->Carried());
    // Far from both the flag's home and the base, 50 from the latter (40 across, 30 along), so the
    // drop can be mistaken for neither a delivery nor a return.
    Place(allies[0], 40, -20);
    // Needed before the kill: the flag follows its carrier during a step, and without this one it
    // would fall where it was picked up.
    sim.Step();
    Kill(allies[0]);
    sim.Step();
    EXPECT_FALSE(flag->Carried());
    const Vec3 dropped = flag->GetTransform().Position();
    EXPECT_NEAR(dropped.x, 40, 0.01f);
    // A dropped flag rests 1.3 above the terrain, not at the 2.6 above the tank at which it was
    // carried.
    EXPECT_NEAR(dropped.y, MapBuilder::Height(40, -20) + 1.3f, 0.01f);
    // The return is due after 6 s: at 5.7 s the flag still lies there, and 0.5 s later it must be
    // home.
    sim.StepSeconds(5.7);
    EXPECT_NEAR(flag->GetTransform().Position().x, 40, 0.01f) << "still lying where it fell";
    sim.StepSeconds(0.5);
    const Vec3 home = flag->GetTransform().Position();
    EXPECT_NEAR(home.x, 0, 1e-3f);
    EXPECT_NEAR(home.z, 50, 1e-3f);
    EXPECT_FALSE(gm.GameOver());
}

TEST_F(BattleModes, OfTwoFriendsAtTheFlagTheFirstRegisteredTakesIt) {
    Battle(GameMode::CaptureFlag);
    for (Health* h : Side(Team::Enemy)) Place(h, h->GetTransform().Position().x, 75);
    std::vector<Health*> allies = Side(Team::Player);  // in registration order
    // Both allies stand 1 unit from the flag, on opposite sides, and the later registered one is
    // placed first. Neither distance nor the order of placing can then explain the result, only
    // the registry order.
    Place(allies[2], -1, 50);
    Place(allies[0], 1, 50);
    sim.Step(2);
    Flag* flag = sim.GetScene().FindObject("EnemyFlag")->Get<Flag>();
    ASSERT_TRUE(flag->Carried());
    EXPECT_EQ(flag->carrierH.Get(), allies[0]);
}

TEST_F(BattleModes, EnemiesNeverTakeTheFlag) {
    Battle(GameMode::CaptureFlag);
    std::vector<Health*> enemies = Side(Team::Enemy);
    // Right on the flag, for three steps. The switched-off brain is not what stops it, since
    // allies moved by Place do pick the flag up; the team decides.
    Place(enemies[0], 0, 50);
    sim.Step(3);
    EXPECT_FALSE(sim.GetScene().FindObject("EnemyFlag")->Get<Flag>()->Carried());
}

TEST_F(BattleModes, KillingEveryEnemyInCaptureFlagWins150) {
    GameManager& gm = Battle(GameMode::CaptureFlag);
    for (Health* h : Side(Team::Enemy)) Kill(h);
    EXPECT_EQ(Headline(gm), "ПОБЕДА!");
    EXPECT_EQ(Paid(), 150);
}

TEST_F(BattleModes, ConvoyArrivesOnItsOwn) {
    // On Easy the truck goes alone, whatever its escort does.
    GameBootstrap::Boot(sim.GetScene());
    // Set after the boot above and before Battle, which then skips its own boot, so the battle is
    // created with this level in place.
    SettingsData::AIDifficulty = Difficulty::Easy;
    GameManager& gm = Battle(GameMode::Convoy);
    // The setting is global and would otherwise carry over into later tests. The drive below still
    // expects Easy behaviour, so it relies on the battle having taken its level at the start.
    SettingsData::AIDifficulty = Difficulty::Normal;
    eng::SceneObject* truckObj = sim.GetScene().FindObject("ConvoyTruck");
    ASSERT_NE(truckObj, nullptr);
    ConvoyTruck* truck = truckObj->Get<ConvoyTruck>();
    EXPECT_EQ(truckObj->Get<Health>()->team, Team::Player);
    EXPECT_EQ(truckObj->Get<Health>()->maxHealth, 4000);
    EXPECT_EQ(Side(Team::Enemy).size(), 5u);
    EXPECT_EQ(Side(Team::Player).size(), 3u) << "two allies and the truck";
    // The escort keeps the enemies busy elsewhere: they stand down so the drive is the test.
    for (Health* h : Side(Team::Enemy)) Place(h, h->GetTransform().Position().x, 80);
    Tough(gm.PlayerHealth());
    Tough(truckObj->Get<Health>());
    // Allows up to 120 s but stops as soon as the battle ends. If the truck gets stuck, the loop
    // runs out and the check below prints where it stands.
    for (int s = 0; s < 120 && !gm.GameOver(); ++s) sim.StepSeconds(1);
    ASSERT_TRUE(gm.GameOver()) << "truck at " << truckObj->GetTransform().Position().x << ", "
                               << truckObj->GetTransform().Position().z;
    EXPECT_TRUE(truck->arrived);
    EXPECT_EQ(Headline(gm), "КОНВОЙ ДОСТАВЛЕН!");
    EXPECT_EQ(Paid(), 300);
    const Vec3 p = truckObj->GetTransform().Position();
    // Arrival is counted within a radius of the goal at (0, 55), so the truck stops short of the
    // exact point.
    EXPECT_LT(std::hypot(p.x - 0, p.z - 55), 7.2f);
}

TEST_F(BattleModes, FromNormalOnTheTruckWaitsForThePlayersTank) {
    GameManager& gm = Battle(GameMode::Convoy);
    for (Health* h : Side(Team::Enemy)) Place(h, h->GetTransform().Position().x, 80);
    Tough(gm.PlayerHealth());
    eng::SceneObject* truck = sim.GetScene().FindObject("ConvoyTruck");
    const auto z = [&] { return truck->GetTransform().Position().z; };
    const float z0 = z();
    sim.StepSeconds(2);
    // At 4.2 m/s the truck covers about 8.4 m in 2 s, so 5 leaves room for starting up.
    EXPECT_GT(z(), z0 + 5) << "it drives off with the player beside it";
    // The player's tank stays behind: 60 m off, the truck waits for it.
    eng::Transform& player = *gm.PlayerTransform();
    // Moved sideways only, at the truck's own z, so the gap comes from x alone.
    player.SetPosition(Vec3(60, MapBuilder::Height(60, z()) + 0.5f, z()));
    // A moment for the truck to notice and stop; the position it must hold is read only after
    // that.
    sim.StepSeconds(0.2);
    const float waited = z();
    sim.StepSeconds(3);
    EXPECT_NEAR(z(), waited, 0.01f) << "it waits";
    const Vec3 t = truck->GetTransform().Position();
    player.SetPosition(Vec3(t.x + 6, MapBuilder::Height(t.x + 6, t.z) + 0.5f, t.z));
    sim.StepSeconds(2);
    EXPECT_GT(z(), waited + 5) << "and goes on once the player is back";
}

TEST_F(BattleModes, FromNormalOnTheConvoysEscortStartsBesideTheTruck) {
    GameBootstrap::Boot(sim.GetScene());
    for (const Difficulty level : {Difficulty::Easy, Difficulty::Normal}) {
        SCOPED_TRACE(static_cast<int>(level));
        SettingsData::AIDifficulty = level;
        GameManager& gm = Battle(GameMode::Convoy);
        // On Easy the player starts in the middle of the map, since the truck does not depend on
        // company there; from Normal on, at the escort's place.
        const Vec3 want = level == Difficulty::Easy ? Vec3(0) : GameManager::ConvoyEscortStart;
        const Vec3 p = gm.PlayerTransform()->Position();
        // Flat distance only, because the height depends on the terrain.
        EXPECT_LT(std::hypot(p.x - want.x, p.z - want.z), 0.5f);
        gm.RequestRestart();
        sim.Step();
    }
    // Puts the global level back for the tests that follow.
    SettingsData::AIDifficulty = Difficulty::Normal;
}

TEST_F(BattleModes, ThePausedTruckStandsAndTheEndedBattleStaysStill) {
    GameManager& gm = Battle(GameMode::Convoy);
    Tough(gm.PlayerHealth());
    eng::SceneObject* truck = sim.GetScene().FindObject("ConvoyTruck");
    sim.StepSeconds(1);
    sim.TapKey(eng::Key::Escape);
    ASSERT_TRUE(gm.Paused());
    const Vec3 at = truck->GetTransform().Position();
    sim.StepSeconds(2);
    // Exact equality, as even a small drift during the pause would mean that the truck still
    // moves.
    EXPECT_EQ(truck->GetTransform().Position(), at);
    gm.Resume();
    sim.StepSeconds(1);
    EXPECT_GT(eng::math::Distance(truck->GetTransform().Position(), at), 2) << "4.2 m/s once running";
    // Forces a defeat without a payout while the truck is under way, so any movement afterwards
    // could only come from a truck that ignores the end of the battle.
    Peer::EndBattle(gm, false, 0, "КОНЕЦ");
    const Vec3 end = truck->GetTransform().Position();
    sim.StepSeconds(2);
    EXPECT_EQ(truck->GetTransform().Position(), end);
}

TEST_F(BattleModes, ConvoyDestroyedIsADefeat) {
    GameManager& gm = Battle(GameMode::Convoy);
    GarageData::WinStreak = 3;
    Health* truck = sim.GetScene().FindObject("ConvoyTruck")->Get<Health>();
    sim.StepSeconds(2);
    Kill(truck);
    // Checked without a Step: the loss of the truck ends the battle within the Kill call.
    ASSERT_TRUE(gm.GameOver());
    EXPECT_FALSE(gm.Won());
    EXPECT_EQ(Headline(gm), "КОНВОЙ УНИЧТОЖЕН");
    EXPECT_EQ(Paid(), 0);
    EXPECT_EQ(GarageData::WinStreak, 0);
    EXPECT_EQ(gm.Score(), 0);
}

// Battles of the boss mode until the roll gives the wanted role. The expected warning of the
// missing boss model is kept out of the test output; `warned` tells whether the last one gave it.
GameManager& BossBattle(BattleModes& t, bool playerBoss, const std::function<GameManager&()>& start,
                        bool* warned = nullptr) {
    // The role is rolled anew for each battle, so battles are started until it fits. start() goes
    // through Battle, which renews the baseline, so Paid() covers only the battle that is
    // returned.
    for (int i = 0; i < 40; ++i) {
        // A new capture for each attempt, so a warning from an earlier battle cannot be taken for
        // one from the last.
        eng::LogCapture quiet;
        GameManager& gm = start();
        if (warned) *warned = quiet.Contains(RobotBossFactory::MissingWarning);
        if (Peer::PlayerIsBoss(gm) == playerBoss) return gm;
    }
    // Marks the test as failed but does not stop it; the caller still needs a reference, so it
    // gets the last battle with the wrong role.
    ADD_FAILURE() << "the role never came up";
    return *GameManager::Instance();
}

TEST_F(BattleModes, BossThePlayerIsTheBoss) {
    GameManager& gm = BossBattle(*this, true, [this]() -> GameManager& { return Battle(GameMode::Boss); });
    EXPECT_EQ(gm.PlayerHealth()->maxHealth, 25000);
    EXPECT_EQ(gm.PlayerHealth()->current, 25000);
    std::vector<Health*> enemies = Side(Team::Enemy);
    ASSERT_EQ(enemies.size(), 5u);
    EXPECT_TRUE(Side(Team::Player).empty());
    MapBuilder::Bushes.clear();
    sim.StepSeconds(20);  // a minute of five Normal tanks' fire would finish even 25000 hit points
    EXPECT_TRUE(AnyFired(Team::Enemy)) << "five tanks shoot at the boss";
    EXPECT_FALSE(gm.GameOver());
    for (Health* h : Side(Team::Enemy)) Kill(h);  // those still standing (wrecks go after 45 s)
    EXPECT_EQ(Headline(gm), "ПОБЕДА!");
    EXPECT_EQ(Paid(), 250);
    EXPECT_EQ(gm.Kills(), 5);
    EXPECT_GE(gm.BattleCoins(), 250) << "the win and any streak coins";
    EXPECT_GE(gm.BattleXp(), 250);
}

TEST_F(BattleModes, BossThePlayerOutlastsAsTheBoss) {
    GameManager& gm = BossBattle(*this, true, [this]() -> GameManager& { return Battle(GameMode::Boss); });
    Tough(gm.PlayerHealth());
    // Just past the 300 s limit; the toughened player cannot fall before it.
    sim.StepSeconds(300.3);
    ASSERT_TRUE(gm.GameOver());
    EXPECT_EQ(Headline(gm), "ПОБЕДА — босс выжил!");
    EXPECT_EQ(Paid(), 250);
}

TEST_F(BattleModes, BossWithoutItsModelIsATankWith25000HitPoints) {
    bool warned = false;
    GameManager& gm = BossBattle(
        *this, false,
        [this]() -> GameManager& {
            // The boot registers the mech, so it has to come before the removal; otherwise Battle
            // would boot later and bring the template back. From the second attempt on, the name
            // is already gone when it is removed again.
            if (!GameManager::Instance()) GameBootstrap::Boot(sim.GetScene());
            sim.GetScene().GetTemplates().Unregister(RobotBossFactory::TemplateName);
            return Battle(GameMode::Boss);
        },
        &warned);
    EXPECT_TRUE(warned) << "the missing model is logged";
    EXPECT_EQ(sim.GetScene().FindObject("RobotBoss"), nullptr);
    std::vector<Health*> enemies = Side(Team::Enemy);
    ASSERT_EQ(enemies.size(), 1u);
    Health* boss = enemies[0];
    EXPECT_EQ(boss->Object().Name(), "EnemyTank");
    EXPECT_EQ(boss->maxHealth, 25000);
    EXPECT_EQ(boss->current, 25000);
    EXPECT_NEAR(boss->GetTransform().Position().z, 32, 0.01f);
    EXPECT_EQ(Side(Team::Player).size(), 4u);
    Tough(gm.PlayerHealth());
    sim.StepSeconds(10);
    EXPECT_FALSE(gm.GameOver());
    Kill(boss);
    EXPECT_EQ(Headline(gm), "ПОБЕДА!");
    EXPECT_EQ(Paid(), 250);
}

TEST_F(BattleModes, BossWithItsModelIsTheWalkingMech) {
    // The game's own mech, registered when the game starts.
    bool warned = true;
    // The flag starts out true, so the check below passes only if BossBattle has really written to
    // it.
    GameManager& gm = BossBattle(
        *this, false, [this]() -> GameManager& { return Battle(GameMode::Boss); }, &warned);
    EXPECT_FALSE(warned);
    eng::SceneObject* boss = sim.GetScene().FindObject("RobotBoss");
    ASSERT_NE(boss, nullptr);
    ASSERT_NE(boss->Get<BossMech>(), nullptr);
    EXPECT_EQ(boss->Get<Health>()->maxHealth, 25000);
    EXPECT_EQ(boss->Get<Health>()->team, Team::Enemy);
    Tough(gm.PlayerHealth());
    const Vec3 start = boss->GetTransform().Position();
    EXPECT_NEAR(start.z, 32, 0.01f);
    sim.StepSeconds(3);
    BossMech* mech = boss->Get<BossMech>();
    // Stops the test here if no target was chosen, as the lines below read through it.
    ASSERT_NE(mech->target.Get(), nullptr);
    EXPECT_EQ(mech->target->team, Team::Player);
    EXPECT_GT(eng::math::Distance(boss->GetTransform().Position(), start), 1)
        << "it walks at the nearest tank";
    const Vec3 b = boss->GetTransform().Position(), t = mech->target->GetTransform().Position();
    // Half a metre of slack over the 16 m at which the mech stops, measured flat.
    EXPECT_LT(std::hypot(b.x - t.x, b.z - t.z), 16.5f) << "and stands within 16 m of it";
    ASSERT_NE(mech->anim.Get(), nullptr) << "the model's animation";
    Kill(boss->Get<Health>());
    EXPECT_EQ(Headline(gm), "ПОБЕДА!");
    EXPECT_EQ(Paid(), 250);
}

TEST_F(BattleModes, BossSurvivingTheClockIsADefeatWhenThePlayerHunts) {
    GameManager& gm = BossBattle(*this, false, [this]() -> GameManager& { return Battle(GameMode::Boss); });
    Tough(gm.PlayerHealth());
    // Both the player and the only enemy, the boss, are toughened, so neither death can settle the
    // battle before the clock does. The same timeout pays 250 when the player is the boss.
    Tough(Side(Team::Enemy).at(0));
    sim.StepSeconds(300.3);
    ASSERT_TRUE(gm.GameOver());
    EXPECT_EQ(Headline(gm), "ПОРАЖЕНИЕ — босс выжил");
    EXPECT_EQ(Paid(), 0);
}

TEST_F(BattleModes, APremiumTankDoublesADestroyWin) {
    GameBootstrap::Boot(sim.GetScene());
    // Chosen before Battle, so the battle is fought and paid with the premium tank selected.
    GarageData::Selected = 20;  // premium entries are 20 and 21
    ASSERT_EQ(GarageData::RewardMult(), 2);
    GameManager& gm = Battle(GameMode::Destroy);
    GarageData::WinStreak = 1;  // the second win: the even rule pays 100 x 2 coins
    const int xp = GarageData::Xp;
    for (Health* h : Side(Team::Enemy)) Kill(h);
    EXPECT_EQ(Headline(gm), "ПОБЕДА!");
    // 300 for the win times 2 makes 600. The streak goes from 1 to 2, an even number, and adds 100
    // x 2 = 200, so 800 in all.
    EXPECT_EQ(Paid(), 600 + 200);
    // The streak bonus is coins only: experience gets the doubled 600 and not the extra 200.
    EXPECT_EQ(GarageData::Xp - xp, 600);
}

}  // namespace
}  // namespace game
