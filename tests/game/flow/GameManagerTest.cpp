/*
 * Plays the game state through whole sessions: boot into the hangar, a requested battle, pause and
 * strikes, an outcome with its rewards, and the way back. A request only takes effect in the next
 * frame, so the tests step the simulation once before they look at the new battle. Outcomes come
 * from damage to the player, from a short countdown or straight through the peer, and are then
 * read back from the result text, the garage totals and the time scale. Garage, tank registry and
 * key bindings are static state shared by all tests, so what a test changes there has to be reset
 * or set anew.
 */
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "../TempPrefs.h"
#include "GameManagerPeer.h"
#include "engine/app/Sim.h"
#include "engine/app/StatsOverlay.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/GameState.h"
#include "game/flow/TankRegistry.h"
#include "game/input/KeyBindings.h"
#include "game/tank/Health.h"
#include "game/world/MapBuilder.h"

namespace game {

namespace {

using Peer = GameManagerTestPeer;
using GameMode = GameManager::GameMode;

// Runs a full game on temporary preferences. One step is 0.1 s, so ten steps make a second of
// battle time.
class GameManagerTest : public testing::TempPrefs {
protected:
    void SetUp() override {
        // The base is set up first and torn down last, so the scene and the game state live
        // entirely within the span of the temporary preferences.
        TempPrefs::SetUp();
        TankRegistry::Clear();
    }
    void TearDown() override {
        sim.GetScene().Clear();
        // The game state is marked to survive a scene clear, so Clear alone would leave it to the
        // next test.
        sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
        // Without a game state the answer is true, while one left in the hangar would answer
        // false.
        EXPECT_TRUE(GameState::IsPlaying()) << "no game state, no veto";
        TankRegistry::Clear();
        TempPrefs::TearDown();
    }
    GameManager& Boot() {
        GameBootstrap::Boot(sim.GetScene());
        GameManager* gm = GameManager::Instance();
        // An ASSERT returns without a value and so cannot be used in a function that returns a
        // reference.
        EXPECT_NE(gm, nullptr);
        return *gm;
    }
    // Boots, requests the mode and runs the one frame in which the request is carried out. The
    // battle is therefore already under way when the reference comes back.
    GameManager& Battle(GameMode mode) {
        GameManager& gm = Boot();
        gm.RequestBattle(mode);
        sim.Step();
        EXPECT_TRUE(gm.IsPlaying());
        return gm;
    }
    float TimeScale() { return sim.GetScene().GetTime().TimeScale(); }

    eng::Sim sim{0.1f};
};

TEST_F(GameManagerTest, BootCreatesOneGameStateAndEntersTheHangar) {
    sim.GetScene().Create("LoadedScenery");
    GameManager& gm = Boot();
    eng::SceneObject* o = sim.GetScene().FindObject("GameManager");
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->Get<GameManager>(), &gm);
    EXPECT_TRUE(o->KeepOnClear());
    EXPECT_EQ(gm.CurrentMode(), GameManager::Mode::Hangar);
    EXPECT_EQ(sim.GetScene().FindObject("LoadedScenery"), nullptr) << "entering the hangar clears the scene";
    EXPECT_EQ(GarageData::Coins, 1500);
    EXPECT_TRUE(ReadFile().contains("coins")) << "the garage was loaded and migrated";

    // Counted once the hangar stands. The number of game states and the number of objects together
    // catch both a second manager and a hangar built twice.
    const size_t hangarObjects = sim.GetScene().ObjectCount();
    GameBootstrap::Boot(sim.GetScene());
    EXPECT_EQ(sim.GetScene().FindAll<GameManager>().size(), 1u);
    EXPECT_EQ(sim.GetScene().ObjectCount(), hangarObjects) << "a second boot builds nothing";
}

TEST_F(GameManagerTest, FrameStatisticsFollowTheirRebindableAction) {
    Boot();
    auto* overlay = sim.GetScene().FindObject("GameManager")->Get<eng::StatsOverlay>();
    ASSERT_NE(overlay, nullptr);
    // F3 is reached as the second key after F1, which relies on the function keys having
    // consecutive codes.
    sim.TapKey(eng::Key::F1 + 2);
    sim.Step();
    EXPECT_TRUE(overlay->shown) << "F3 by default";
    ASSERT_EQ(KeyBindings::Rebind(Action::FrameStats, 0, 'k'), std::nullopt);
    sim.TapKey(eng::Key::F1 + 2);
    sim.Step();
    EXPECT_TRUE(overlay->shown) << "F3 no longer toggles it";
    sim.TapKey('k');
    sim.Step();
    EXPECT_FALSE(overlay->shown);
    // Bindings are static, so the default key is restored for later tests.
    KeyBindings::ResetToDefaults();
}

TEST_F(GameManagerTest, ABattleRequestStartsOnTheNextFrameAtTheMapCentre) {
    GameManager& gm = Boot();
    sim.GetScene().Create("HangarProp");
    gm.RequestBattle(GameMode::TeamBattle);
    // The hangar has to survive the call itself, since a request can come from something that the
    // change of mode destroys.
    EXPECT_EQ(gm.CurrentMode(), GameManager::Mode::Hangar) << "nothing happens inside the request";
    sim.Step();
    EXPECT_EQ(gm.CurrentMode(), GameManager::Mode::Battle);
    EXPECT_EQ(gm.CurrentGame(), GameMode::TeamBattle);
    EXPECT_EQ(sim.GetScene().FindObject("HangarProp"), nullptr);
    ASSERT_NE(gm.PlayerTransform(), nullptr);
    // The player appears 0.8 m above the terrain height at the map's centre.
    EXPECT_EQ(gm.PlayerTransform()->Position(), eng::Vec3(0, MapBuilder::Height(0, 0) + 0.8f, 0));
    ASSERT_NE(gm.PlayerHealth(), nullptr);
    EXPECT_EQ(gm.PlayerHealth()->team, Team::Player);
    EXPECT_EQ(gm.PlayerHealth()->maxHealth, TankStats::T34.maxHealth);
    EXPECT_EQ(TankRegistry::CountAlive(Team::Player), 4) << "the player and three allies";
    EXPECT_EQ(TankRegistry::CountAlive(Team::Enemy), 4);
    EXPECT_TRUE(GameState::IsPlaying());
    EXPECT_EQ(gm.AirstrikesLeft(), 4);
    EXPECT_EQ(gm.KamikazeLeft(), 3);
    EXPECT_TRUE(gm.ReconReady());
    EXPECT_EQ(gm.ReconCdLeft(), 0);
}

TEST_F(GameManagerTest, RabbitHuntAndDestroyOverrideTheSelectedTank) {
    GameManager& gm = Boot();
    GarageData::Selected = 2;
    const std::tuple<GameMode, float, size_t> cases[] = {{GameMode::Destroy, TankStats::DINO.maxHealth, 9},
                                                         {GameMode::Hunt, TankStats::X47.maxHealth, 6},
                                                         {GameMode::Survival, TankStats::IS2.maxHealth, 2}};
    // Set once for all three cases, although only the hunt is affected by it. Survival comes last
    // and gets the IS2 while the garage selection is 2, so the tank forced by the modes before it
    // does not stick.
    gm.HuntAsRabbit = true;
    for (auto [mode, hp, tanks] : cases) {
        gm.RequestBattle(mode);
        sim.Step();
        ASSERT_NE(gm.PlayerHealth(), nullptr);
        EXPECT_EQ(gm.PlayerHealth()->maxHealth, hp) << GameManager::GameModeName(mode);
        EXPECT_EQ(TankRegistry::Tanks().size(), tanks) << "the previous battle's tanks are gone";
    }
}

TEST_F(GameManagerTest, PauseFreezesTheClockAndBlocksStrikesButNotTheExit) {
    GameManager& gm = Battle(GameMode::Hide);
    // A running countdown gives the pause something to stop.
    Peer::StartCountdown(gm, 100);
    // Locked beforehand, so that the checks below show the pause releasing the cursor.
    sim.GetInput().SetCursorLocked(true);
    sim.TapKey(eng::Key::Escape);
    EXPECT_TRUE(gm.Paused());
    EXPECT_FALSE(gm.IsPlaying());
    EXPECT_FALSE(GameState::IsPlaying()) << "battle components see the pause";
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_FALSE(sim.GetInput().CursorLocked());
    EXPECT_TRUE(sim.GetInput().CursorVisible());

    const float left = gm.TimeLeft();
    // The three strike keys are pressed while paused. Neither the drones nor the recon may react,
    // and the 20 steps that follow would otherwise take 2 s off the clock.
    for (int key : {'b', 'n', 'g'}) sim.TapKey(key);
    sim.Step(20);
    EXPECT_EQ(gm.TimeLeft(), left);
    EXPECT_EQ(gm.KamikazeLeft(), 3);
    EXPECT_FALSE(gm.ReconActive());

    gm.Resume();
    EXPECT_TRUE(gm.IsPlaying());
    // Ten steps of 0.1 s take exactly one second off the clock, so the paused time was not made up
    // afterwards.
    sim.Step(10);
    EXPECT_NEAR(gm.TimeLeft(), left - 1.0f, 1e-3);
    sim.TapKey(eng::Key::Escape);
    ASSERT_TRUE(gm.Paused());
    // R in a running battle asks first, as the pause menu does; the answer leaves.
    sim.TapKey('r');
    EXPECT_EQ(gm.CurrentMode(), GameManager::Mode::Battle);
    EXPECT_TRUE(gm.Paused());
    // The confirmed exit has to work while the time scale is 0, and like a battle request it waits
    // for the next frame.
    gm.RequestExitToHangar();
    sim.Step();
    EXPECT_EQ(gm.CurrentMode(), GameManager::Mode::Hangar);
    EXPECT_FALSE(gm.Paused());
    // The pause set the scale to 0, and a hangar entered without restoring it would stand frozen.
    EXPECT_EQ(TimeScale(), 1);
    EXPECT_EQ(gm.PlayerTransform(), nullptr);
    EXPECT_TRUE(TankRegistry::Tanks().empty());
}

TEST_F(GameManagerTest, StrikeKeysCountDownWhilePlaying) {
    GameManager& gm = Battle(GameMode::TeamBattle);
    sim.TapKey('n');
    sim.TapKey('g');
    EXPECT_TRUE(gm.ReconActive());
    EXPECT_FALSE(gm.ReconReady());
    // Each tap runs a frame. The recon starts at 35 s in the first, and the frame of the second
    // tap takes off 0.1 s.
    EXPECT_NEAR(gm.ReconCdLeft(), 35 - 0.1f, 1e-3);
    EXPECT_EQ(gm.KamikazeLeft(), 2);
    sim.TapKey('g');
    EXPECT_EQ(gm.KamikazeLeft(), 2) << "cooling down";
    // Outlasts both the drone's cooldown and the 12 s reveal, but not the 35 s recon cooldown.
    sim.StepSeconds(14);
    sim.TapKey('g');
    EXPECT_EQ(gm.KamikazeLeft(), 1);
    EXPECT_FALSE(gm.ReconActive()) << "the reveal lasts 12 s";
}

TEST_F(GameManagerTest, TimeoutWinPaysAndFreezesTheEndScreen) {
    GameManager& gm = Battle(GameMode::TeamBattle);
    Peer::StartCountdown(gm, 1.0f);
    // Twelve steps make 1.2 s, enough for the 1 s countdown to run out. Four tanks still stand on
    // each side, and a tie counts as a win.
    sim.Step(12);
    EXPECT_TRUE(gm.GameOver());
    EXPECT_TRUE(gm.Won());
    EXPECT_EQ(gm.TimeLeft(), 0);
    EXPECT_FALSE(gm.Timed());
    EXPECT_EQ(TimeScale(), 0);
    EXPECT_EQ(gm.ResultText(), "ПОБЕДА по времени\nСерия побед: 1\nЭкипаж: +5% к опыту бойцов");
    // The win pays 200 on top of the starting 1500, and the same amount again as experience. The
    // first win of a streak adds no bonus.
    EXPECT_EQ(GarageData::Coins, 1700);
    EXPECT_EQ(GarageData::Xp, 1700);
    EXPECT_EQ(GarageData::WinStreak, 1);
    // Reading the value after reopening the preferences checks what was stored, not what
    // GarageData still holds in memory.
    Reopen();
    EXPECT_EQ(eng::DevicePrefs().GetInt("winstreak"), 1) << "saved";

    sim.TapKey(eng::Key::Escape);
    EXPECT_FALSE(gm.Paused()) << "an ended battle cannot be paused";
    sim.TapKey('b');
    EXPECT_EQ(gm.AirstrikesLeft(), 4);
    // After the end R leaves at once. In a running battle it only asks first.
    sim.TapKey('r');
    EXPECT_EQ(gm.CurrentMode(), GameManager::Mode::Hangar);
    EXPECT_EQ(TimeScale(), 1);
}

// Lets the clock run out in each mode against a known number of tanks. The allies in the table
// leave out the player, who also counts: 2 enemies against 1 ally is 2 against 2.
TEST_F(GameManagerTest, TimeoutOutcomesByMode) {
    struct Case {
        GameMode mode;
        bool rabbit;
        int enemies, allies;  // computer tanks standing when the clock runs out
        bool won;
        int coins;
        const char* headline;
    } cases[] = {
        {GameMode::TeamBattle, false, 2, 1, true, 200, "ПОБЕДА по времени"},  // 2 against 2 is a win
        {GameMode::TeamBattle, false, 3, 1, false, 0, "ПОРАЖЕНИЕ по времени"},
        {GameMode::Hide, false, 4, 0, true, 150, "ВЫ ВЫЖИЛИ!"},
        {GameMode::Boss, false, 1, 0, false, 0, "ПОРАЖЕНИЕ — босс выжил"},
        {GameMode::Hunt, true, 5, 0, true, 1000, "ВЫ УБЕЖАЛИ!"},
        {GameMode::Hunt, false, 5, 0, false, 0, "ВРЕМЯ ВЫШЛО — зайцы ушли"},
        {GameMode::Destroy, false, 1, 0, false, 0, "ВРЕМЯ ВЫШЛО — не всех уничтожил"},
        {GameMode::CaptureFlag, false, 0, 0, false, 0, "ВРЕМЯ ВЫШЛО — флаг не захвачен"},
        {GameMode::Convoy, false, 0, 0, false, 0, "ВРЕМЯ ВЫШЛО — конвой не доехал"},
    };
    GameManager& gm = Boot();
    GarageData::CrewSkill = 0.5f;
    // One game state plays all rows, so every row starts a new battle. The registry list is copied
    // before its tanks are destroyed, since destroying them can change the list during the loop.
    for (const Case& c : cases) {
        gm.HuntAsRabbit = c.rabbit;
        gm.RequestBattle(c.mode);
        sim.Step();
        // Only the test's own stand-ins count: the set-up's tanks, boss and truck go.
        for (const eng::Ref<Health>& ref : std::vector<eng::Ref<Health>>(TankRegistry::Tanks()))
            if (Health* h = ref.Get(); h && h != gm.PlayerHealth()) sim.GetScene().DestroyNow(&h->Object());
        // Whether the player is the boss is known only after the battle is set up. If so,
        // surviving the clock is a win worth 250 coins instead of the loss in the table.
        const bool bossWins = c.mode == GameMode::Boss && Peer::PlayerIsBoss(gm);
        for (int i = 0; i < c.enemies + c.allies; ++i) {
            auto* h = sim.GetScene().Create("AI")->Add<Health>();
            h->Init(i < c.enemies ? Team::Enemy : Team::Player, 100);
        }
        // Coins pile up from row to row, so only the difference is compared.
        const int coins = GarageData::Coins;
        GarageData::WinStreak = 0;  // the first win of a streak pays no bonus
        Peer::StartCountdown(gm, 0.25f);
        // The clock of 0.25 s passes zero in the third step, at 0.3 s.
        sim.Step(3);
        EXPECT_TRUE(gm.GameOver());
        EXPECT_EQ(gm.Won(), bossWins || c.won) << c.headline;
        // Only the headline is compared, because a win adds its streak line below. Without a line
        // break find returns npos and substr keeps the whole text.
        EXPECT_EQ(gm.ResultText().substr(0, gm.ResultText().find('\n')),
                  bossWins ? "ПОБЕДА — босс выжил!" : c.headline);
        EXPECT_EQ(GarageData::Coins - coins, bossWins ? 250 : c.coins) << c.headline;
    }
}

TEST_F(GameManagerTest, TheFirstOutcomeIsFinal) {
    GameManager& gm = Battle(GameMode::Destroy);
    GarageData::WinStreak = 4;
    Health* player = gm.PlayerHealth();
    // The player's death ends the battle inside this call, so no step is needed before the checks.
    player->TakeDamage(1e6f);
    EXPECT_TRUE(gm.GameOver());
    EXPECT_FALSE(gm.Won());
    EXPECT_EQ(gm.ResultText(), "ПОРАЖЕНИЕ");
    EXPECT_EQ(gm.AirstrikesLeft(), 0);
    EXPECT_EQ(gm.KamikazeLeft(), 0);
    EXPECT_EQ(GarageData::WinStreak, 0);
    Reopen();
    // The default of -1 tells a stored 0 from a key that was never written.
    EXPECT_EQ(eng::DevicePrefs().GetInt("winstreak", -1), 0);

    // A win reported after the defeat must change neither the result nor the coins.
    Peer::EndBattle(gm, true, 300, "ПОБЕДА!");
    EXPECT_FALSE(gm.Won());
    EXPECT_EQ(gm.ResultText(), "ПОРАЖЕНИЕ");
    EXPECT_EQ(GarageData::Coins, 1500);
}

TEST_F(GameManagerTest, SurvivalNeitherGrowsNorBreaksTheStreak) {
    GameManager& gm = Battle(GameMode::Survival);
    GarageData::WinStreak = 4;
    gm.PlayerHealth()->TakeDamage(1e6f);
    EXPECT_EQ(GarageData::WinStreak, 4);

    // An ended battle takes no second outcome, so the win needs a new battle.
    gm.RequestBattle(GameMode::Survival);
    sim.Step();
    Peer::EndBattle(gm, true, 100, "ПОБЕДА!");
    EXPECT_EQ(GarageData::WinStreak, 4);
    EXPECT_EQ(GarageData::CrewSkill, 0);
    EXPECT_EQ(gm.ResultText(), "ПОБЕДА!");
}

// Where a streak fits several bonuses, the rows show which one wins. 6 is even but pays the
// experience of the threes, 15 pays that of the fives, 10 and 30 pay gold, and 100 has a reward of
// its own.
TEST_F(GameManagerTest, WinStreakTable) {
    struct Case {
        int streak;  // after the win
        int coins, xp, gold;
        const char* line;
    } cases[] = {
        {1, 0, 0, 0, "\nСерия побед: 1"},        {2, 100, 0, 0, "\nСерия 2! +100 монет"},
        {3, 0, 100, 0, "\nСерия 3! +100 опыта"}, {4, 100, 0, 0, "\nСерия 4! +100 монет"},
        {5, 0, 200, 0, "\nСерия 5! +200 опыта"}, {6, 0, 100, 0, "\nСерия 6! +100 опыта"},
        {10, 0, 0, 5, "\nСерия 10! +5 золота"},  {15, 0, 200, 0, "\nСерия 15! +200 опыта"},
        {30, 0, 0, 5, "\nСерия 30! +5 золота"},  {100, 0, 0, 100, "\nСерия 100 побед! +100 золота"},
        {1, 0, 0, 0, "\nСерия побед: 1"},  // a corrupt negative streak counts from 0
    };
    GameManager& gm = Boot();
    GarageData::CrewSkill = 0.5f;  // keeps the crew line out of the way
    for (const Case& c : cases) {
        gm.RequestBattle(GameMode::Hide);
        sim.Step();
        // The last row is recognised by its address, which works because the loop takes the rows
        // by reference. A row inserted before it shifts the index 10. The other rows start one win
        // short of their streak.
        GarageData::WinStreak = &c == &cases[10] ? -7 : c.streak - 1;
        const int coins = GarageData::Coins, xp = GarageData::Xp, gold = GarageData::Gold;
        // The win itself pays 0 coins. Since battle coins also count as experience, all the
        // differences below come from the streak bonus alone.
        Peer::EndBattle(gm, true, 0, "ПОБЕДА!");
        EXPECT_EQ(gm.ResultText(), std::string("ПОБЕДА!") + c.line) << c.streak;
        EXPECT_EQ(GarageData::WinStreak, c.streak);
        EXPECT_EQ(GarageData::Coins - coins, c.coins) << c.streak;
        EXPECT_EQ(GarageData::Xp - xp, c.xp) << c.streak;
        EXPECT_EQ(GarageData::Gold - gold, c.gold) << c.streak;
    }
}

TEST_F(GameManagerTest, PremiumTankDoublesRewardsAndStreakBonus) {
    GameManager& gm = Boot();
    ASSERT_TRUE(GarageData::BuyPremium(21));
    GarageData::WinStreak = 1;
    gm.RequestBattle(GameMode::Destroy);
    sim.Step();
    Peer::EndBattle(gm, true, 300, "ПОБЕДА!");
    // The 300 coins become 600 and the streak bonus of 100 becomes 200, 2300 in all. Experience
    // follows the battle reward only, so the bonus coins are missing from it.
    EXPECT_EQ(GarageData::Coins, 1500 + 600 + 200);
    EXPECT_EQ(GarageData::Xp, 1500 + 600);
    EXPECT_EQ(gm.ResultText(), "ПОБЕДА!\nСерия 2! +200 монет\nЭкипаж: +5% к опыту бойцов");
}

TEST_F(GameManagerTest, CrewLineStopsAtHalf) {
    GameManager& gm = Battle(GameMode::Hunt);
    // One win adds 5 points and reaches the limit of 50 percent, which is still announced. The
    // second win starts at the limit and gets no crew line.
    GarageData::CrewSkill = 0.45f;
    Peer::EndBattle(gm, true, 300, "ПОБЕДА!");
    EXPECT_EQ(gm.ResultText(), "ПОБЕДА!\nСерия побед: 1\nЭкипаж: +50% к опыту бойцов");
    sim.TapKey('r');
    gm.RequestBattle(GameMode::Hunt);
    sim.Step();
    Peer::EndBattle(gm, true, 300, "ПОБЕДА!");
    EXPECT_EQ(gm.ResultText(), "ПОБЕДА!\nСерия 2! +100 монет");
}

TEST_F(GameManagerTest, EndingCancelsScheduledCallsAndExitIsDeferred) {
    GameManager& gm = Battle(GameMode::Survival);
    int waves = 0;
    gm.Invoke("NextWave", 0.5, [&] { waves++; });
    Peer::EndBattle(gm, false, 0, "ПОРАЖЕНИЕ");
    // This check proves the cancelling. The one step below is shorter than the 0.5 s delay, so
    // waves would be 0 there in any case.
    EXPECT_FALSE(gm.IsInvoking("NextWave"));
    gm.RequestExitToHangar();
    EXPECT_EQ(gm.CurrentMode(), GameManager::Mode::Battle);
    sim.Step();
    EXPECT_EQ(gm.CurrentMode(), GameManager::Mode::Hangar);
    EXPECT_EQ(waves, 0);
    gm.RequestRestart();  // in the hangar: nothing
    EXPECT_EQ(gm.CurrentMode(), GameManager::Mode::Hangar);
}

TEST_F(GameManagerTest, AReloadRecreatesTheGameStateInTheHangar) {
    // A reload destroys even objects that survive a clear, so this hook has to boot the game again
    // once the scene is loaded.
    sim.GetScene().OnLoaded([](eng::Scene& s) { GameBootstrap::Boot(s); });
    GameManager& first = Battle(GameMode::TeamBattle);
    // The Ref turns empty when its object is destroyed. The plain reference must not be used after
    // the reload.
    eng::Ref<GameManager> old(&first);
    sim.GetScene().RequestReload();
    sim.Step();
    EXPECT_FALSE(old) << "a reload spares nothing";
    // With no game state at all the answer would be true, so false shows that a new one exists and
    // is not in battle.
    EXPECT_FALSE(GameState::IsPlaying()) << "the new game state answers: in the hangar";
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Hangar);
    EXPECT_EQ(sim.GetScene().FindAll<GameManager>().size(), 1u);
    EXPECT_TRUE(TankRegistry::Tanks().empty());
}

// Needs no scene, as names are converted without a game state. Parsing respects upper and lower
// case and gives an empty result for a name it does not know.
TEST(GameModeNames, RoundTrip) {
    for (GameMode m : GameManager::kGameModes)
        EXPECT_EQ(GameManager::ParseGameMode(GameManager::GameModeName(m)), m);
    EXPECT_EQ(GameManager::ParseGameMode("TeamBattle"), GameMode::TeamBattle);
    EXPECT_FALSE(GameManager::ParseGameMode("teambattle"));
    EXPECT_FALSE(GameManager::ParseGameMode(""));
}

}  // namespace
}  // namespace game
