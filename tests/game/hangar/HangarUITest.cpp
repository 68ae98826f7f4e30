// The hangar screen driven as a player would: clicks and keys injected through Sim, every
// change checked in the real preference file.
#include <gtest/gtest.h>

#include <string>

#include "../TempPrefs.h"
#include "engine/app/Sim.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/hangar/ClanData.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/HangarUI.h"
#include "game/hangar/SettingsData.h"
#include "game/hangar/SocialData.h"
#include "game/input/KeyBindings.h"

namespace game {
namespace {

using Tab = HangarUI::Tab;
using GameMode = GameManager::GameMode;

constexpr float kW = 1920, kH = 1080;
// The tab panel's content rectangle once its entry animation is over.
constexpr float kRx = 58, kRy = 106, kRw = kW - 116;

// Migration flags already set, so that a prepared balance survives Load.
const std::string kMigrated = R"("ecoReset2": 1, "ecoReset3": 1, "grantStarters1": 1, "grantFlame1": 1)";

class HangarUITest : public testing::TempPrefs {
protected:
    void TearDown() override {
        sim.GetScene().Clear();
        sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
        TempPrefs::TearDown();
    }
    // Starts the game on the prepared file (empty: a fresh install).
    HangarUI& Boot(const std::string& keys = "") {
        if (!keys.empty()) WriteFile("{" + kMigrated + ", " + keys + "}");
        sim.GetInput().SetScreenSize({kW, kH});
        GameBootstrap::Boot(sim.GetScene());
        sim.Step(2);
        HangarUI* ui = sim.GetScene().Find<HangarUI>();
        EXPECT_NE(ui, nullptr);
        return *ui;
    }
    // A GUI point, origin top left.
    void Click(float x, float y) { sim.Click({x, kH - y}); }
    void OpenTab(Tab t) {
        const float x0 = (kW - (6 * 150 + 5 * 8)) / 2;
        Click(x0 + 158.0f * (static_cast<int>(t) - 1) + 75, 34);
        sim.StepSeconds(0.3);  // past the entry animation
    }
    void ClickBuyUpgrade() { Click(kRx + kRw / 2 + 160, kRy + 202); }
    void ClickNameField() { Click(kW - 160, 33); }
    nlohmann::json Saved() const { return ReadFile(); }

    eng::Sim sim{1.0f / 60};
};

TEST_F(HangarUITest, UpgradeSpendsCoinsAndFailsWithoutThem) {
    Boot(R"("coins": 1500, "xp": 0, "gold": 0)");
    OpenTab(Tab::Upgrade);
    ClickBuyUpgrade();
    EXPECT_EQ(GarageData::UpgradeLevel(0), 1);
    EXPECT_EQ(Saved()["coins"], 500);
    EXPECT_EQ(Saved()["upg0"], 1);

    // 2000 needed now: the button is disabled and the click changes nothing, not even the file.
    const auto before = Saved();
    ClickBuyUpgrade();
    EXPECT_EQ(GarageData::UpgradeLevel(0), 1);
    EXPECT_EQ(GarageData::Coins, 500);
    EXPECT_EQ(Saved(), before);
}

TEST_F(HangarUITest, ResearchOpensTheNextTankOnlyAfterThePredecessorIsMaxed) {
    Boot(R"("coins": 30000, "xp": 30000, "upg0": 4)");
    OpenTab(Tab::Research);
    // Branch 0's newest tank is at level 4: no research button, only the hint. Where branch 3's
    // button would be (three branches of 182 + 14 above it) research of ИС-1 works.
    const float branch3 = kRy + 36 + 3 * (182 + 14) + 26 + 15;
    Click(kRx + 600, branch3);
    EXPECT_TRUE(GarageData::IsResearched(12));
    EXPECT_EQ(GarageData::Selected, 12);
    EXPECT_EQ(Saved()["front3"], 0);
    EXPECT_EQ(Saved()["coins"], 20000);
    EXPECT_EQ(Saved()["xp"], 20000);
    EXPECT_EQ(Saved()["selTank"], 12);

    // Clicking where branch 0's research button would be does nothing while Т-34 is at level 4.
    Click(kRx + 600, kRy + 36 + 26 + 15);
    EXPECT_FALSE(GarageData::IsResearched(1));
    GarageData::Select(0);
    GarageData::BuyUpgrade(0);  // level 5
    sim.Step();                 // branch 0 grows by the button's 6 pixels
    Click(kRx + 600, kRy + 36 + 26 + 15);
    EXPECT_TRUE(GarageData::IsResearched(1));
    EXPECT_EQ(GarageData::Selected, 1);
    EXPECT_EQ(Saved()["front0"], 1);
}

TEST_F(HangarUITest, BuyingAPremiumTankSelectsItAndItsButtonSelectsItAgain) {
    HangarUI& ui = Boot(R"("coins": 0, "xp": 0, "gold": 2500)");
    OpenTab(Tab::Shop);
    const float x2 = kRx + kRw - kRw * 0.46f;
    Click(x2 + 100, kRy + 40 + 30 + 24 + 16);  // "Купить (2000 золота)" of Т-34 Гвардия
    EXPECT_TRUE(GarageData::OwnsPremium(20));
    EXPECT_EQ(GarageData::Selected, 20);
    EXPECT_EQ(GarageData::UpgradeLevel(20), 5);
    EXPECT_EQ(Saved()["gold"], 500);
    EXPECT_EQ(Saved()["prem_owned"], "20");
    // Owned and not selected: the same button now selects it.
    GarageData::Select(0);
    sim.Step();
    Click(x2 + 100, kRy + 40 + 30 + 24 + 16);
    EXPECT_EQ(GarageData::Selected, 20);
    EXPECT_EQ(Saved()["gold"], 500) << "nothing is bought twice";
    // The second premium tank costs 2000 too: 500 gold does not buy it.
    Click(x2 + 100, kRy + 40 + 30 + 68 + 24 + 16);
    EXPECT_FALSE(GarageData::OwnsPremium(21));
    EXPECT_EQ(ui.CurrentTab(), Tab::Shop);
}

TEST_F(HangarUITest, ExchangesDoNothingWhenTheBalanceIsShort) {
    Boot(R"("coins": 0, "xp": 3999, "gold": 0)");
    OpenTab(Tab::Shop);
    const float b = kRy + 40 + 30;
    Click(kRx + 100, b + 40 + 17);  // experience to coins: 4000 needed
    EXPECT_EQ(GarageData::Xp, 3999);
    EXPECT_EQ(GarageData::Coins, 0);
    GarageData::AddXp(1);
    Click(kRx + 100, b + 40 + 17);
    EXPECT_EQ(Saved()["coins"], 1000);
    EXPECT_EQ(Saved()["xp"], 0);
}

TEST_F(HangarUITest, RenamingSavesEachKeystrokeAndRefusesListSeparators) {
    Boot();
    ClickNameField();
    for (int i = 0; i < 5; ++i) sim.TapKey(eng::Key::Backspace);
    EXPECT_EQ(GarageData::PlayerName, "");
    EXPECT_EQ(Saved()["pname"], "Игрок") << "an empty name is stored as the default";
    sim.Type("Лиса");
    sim.Step();
    EXPECT_EQ(Saved()["pname"], "Лиса");
    sim.Type(";");
    sim.Step();
    EXPECT_EQ(GarageData::PlayerName, "Лиса");
    sim.Type("_7");
    sim.Step();
    EXPECT_EQ(Saved()["pname"], "Лиса_7");
}

TEST_F(HangarUITest, BattleControlsCycleModesKeepTheRoleAndStartTheBattle) {
    HangarUI& ui = Boot();
    const float y = kH - 62;
    for (int i = 1; i <= 4; ++i) Click(126, y + 25);
    ASSERT_EQ(ui.SelectedMode(), GameMode::Hunt);
    Click(126, y - 25);  // the role button, drawn in the hunt mode only
    EXPECT_TRUE(ui.HuntRabbit());
    for (int i = 0; i < 4; ++i) Click(126, y + 25);  // 5, 6, 7, 0
    EXPECT_EQ(ui.SelectedMode(), GameMode::Survival);
    Click(126, y - 25);  // nothing there now
    EXPECT_TRUE(ui.HuntRabbit());
    for (int i = 0; i < 4; ++i) Click(126, y + 25);
    EXPECT_EQ(ui.SelectedMode(), GameMode::Hunt);
    EXPECT_TRUE(ui.HuntRabbit()) << "the role chosen earlier is kept";

    Click(476 + 75, y + 25);  // platoon opens the friends tab
    EXPECT_EQ(ui.CurrentTab(), Tab::Friends);
    Click(80, 34);  // back
    EXPECT_EQ(ui.CurrentTab(), Tab::None);

    Click(356, y + 25);
    sim.Step();
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Battle);
    EXPECT_EQ(gm->CurrentGame(), GameMode::Hunt);
    EXPECT_TRUE(gm->HuntAsRabbit);
}

TEST_F(HangarUITest, SettingsAreSavedAndTheFireKeyIsRebound) {
    HangarUI& ui = Boot();
    OpenTab(Tab::Settings);
    Click(kRx + 288 + 60, kRy + 40 + 15);  // English
    EXPECT_EQ(SettingsData::Language, Lang::EN);
    EXPECT_EQ(Saved()["set_lang"], 1);
    Click(kRx + 360 + 200, kRy + 86 + 15);  // far right on the aiming slider
    EXPECT_GT(SettingsData::SensAim, 7.0f);
    EXPECT_FLOAT_EQ(Saved()["set_sensAim"].get<float>(), SettingsData::SensAim);
    EXPECT_EQ(Saved()["set_sensScope"].get<float>(), 2.5f) << "the other slider is untouched";

    const float fireY = kRy + 40 + 46 + 36 + 46;
    ClickNameField();  // a focused text field must not take the key meant for the binding
    Click(kRx + 320 + 120, fireY + 15);
    EXPECT_TRUE(ui.WaitingForFireKey());
    sim.TapKey('q');
    EXPECT_FALSE(ui.WaitingForFireKey());
    EXPECT_EQ(SettingsData::FireKey, 'q');
    EXPECT_EQ(Saved()["set_fireKey"], 'q');
    EXPECT_EQ(GarageData::PlayerName, "Игрок");

    // Waiting survives leaving the tab; keys pressed elsewhere are not taken.
    Click(kRx + 320 + 120, fireY + 15);
    OpenTab(Tab::Shop);
    sim.TapKey(eng::Key::Space);
    EXPECT_EQ(SettingsData::FireKey, 'q');
    OpenTab(Tab::Settings);
    EXPECT_TRUE(ui.WaitingForFireKey());
    sim.TapKey(eng::Key::Space);
    EXPECT_EQ(Saved()["set_fireKey"], eng::Key::Space);

    const float crossY = fireY + 76;
    for (int expected : {1, 2, 3, 0}) {
        Click(kRx + 160 + 120, crossY + 15);
        EXPECT_EQ(Saved()["set_chStyle"], expected);
    }
    Click(kRx + 160 + 5 * 42 + 19, crossY + 44 + 15);
    EXPECT_EQ(Saved()["set_chColor"], 5);
    Click(kRx + 190, crossY + 44 + 72 + 16);
    EXPECT_EQ(Saved()["set_touch"], 1);
    Click(kRx + 190, crossY + 44 + 116 + 72 + 8 + 16);  // below the touch rows
    EXPECT_EQ(Saved()["set_fps"], 30);
    EXPECT_EQ(sim.GetScene().TargetFrameRate(), 30) << "the cap applies at once";

    // A new start reads what was saved.
    SettingsData::Reset();
    Reopen();
    SettingsData::Load(false);
    EXPECT_EQ(SettingsData::Language, Lang::EN);
    EXPECT_EQ(SettingsData::FireKey, eng::Key::Space);
    EXPECT_EQ(SettingsData::CrosshairColor, 5);
    EXPECT_TRUE(SettingsData::TouchUI);
}

TEST_F(HangarUITest, TabsAndTheTouchRowsWorkByFinger) {
    Boot();
    const auto tap = [&](float x, float y) {
        sim.SetTouches({eng::Touch{0, {x, kH - y}, eng::Vec2(0), eng::TouchPhase::Began}});
        sim.Step();
        sim.SetTouches({eng::Touch{0, {x, kH - y}, eng::Vec2(0), eng::TouchPhase::Ended}});
        sim.Step();
    };
    const float x0 = (kW - (6 * 150 + 5 * 8)) / 2;
    tap(x0 + 158.0f * 3 + 75, 34);  // the settings tab
    sim.StepSeconds(0.3);
    ASSERT_EQ(sim.GetScene().Find<HangarUI>()->CurrentTab(), Tab::Settings);

    const float rowsY = kRy + 40 + 46 + 36 + 46 + 76 + 44 + 116;
    tap(kRx + 360 + 239, rowsY + 6 + 9);  // the size slider's right end
    EXPECT_EQ(SettingsData::TouchSize, SettingsData::kTouchSizeMax);
    EXPECT_EQ(Saved()["set_touchSize"], 150);
    tap(kRx + 360 + 1, rowsY + 36 + 6 + 9);  // the opacity slider's left end
    EXPECT_EQ(SettingsData::TouchOpacity, SettingsData::kTouchOpacityMin);
    EXPECT_EQ(Saved()["set_touchAlpha"], 30);
    EXPECT_FALSE(sim.GetInput().GetMouseButton(eng::MouseButton::Left));
}

TEST_F(HangarUITest, FriendsAndPlatoonThroughTheTab) {
    HangarUI& ui = Boot();
    OpenTab(Tab::Friends);
    const float fieldY = kRy + 76;
    Click(kRx + 130, fieldY + 15);
    sim.Type("  Ivan_KV ");
    sim.Step();
    Click(kRx + 268 + 85, fieldY + 15);  // add friend
    ASSERT_EQ(SocialData::Friends, std::vector<std::string>{"Ivan_KV"});
    EXPECT_EQ(Saved()["soc_friends"], "Ivan_KV");

    Click(kRx + 130, fieldY + 15);
    sim.Type("a;b");  // the separator is refused as it is typed
    sim.Step();
    Click(kRx + 268 + 85, fieldY + 15);
    EXPECT_EQ(SocialData::Friends, (std::vector<std::string>{"Ivan_KV", "ab"}));

    const float rowY = fieldY + 40 + 4 + 15;
    Click(kRx + 254 + 58, rowY);  // row 0: to platoon
    EXPECT_EQ(Saved()["soc_platoon"], "Ivan_KV");
    EXPECT_EQ(GameManager::PlatoonName(0), "Ivan_KV");
    EXPECT_EQ(GameManager::PlatoonName(1), std::nullopt);
    Click(kRx + 254 + 122 + 58, rowY);  // row 0: remove; "ab" moves up
    EXPECT_EQ(SocialData::Friends, std::vector<std::string>{"ab"});

    Click(kRx + 156 + 75, kRy + 36 + 15);  // invitations, seeded on this first start
    EXPECT_EQ(ui.CurrentFriendsTab(), HangarUI::FriendsTab::Invites);
    Click(kRx + 254 + 58, fieldY + 4 + 15);  // accept Vasya_T34
    EXPECT_EQ(SocialData::Friends, (std::vector<std::string>{"ab", "Vasya_T34"}));
    EXPECT_EQ(Saved()["soc_invites"], "StalnoyKaput");
}

TEST_F(HangarUITest, ClanCreationCostsCoinsAndShowsTheTag) {
    Boot(R"("coins": 10000)");
    OpenTab(Tab::Clan);
    const float y = kRy + 44 + 36;
    Click(kRx + 90 + 60, y + 14);
    sim.Type("ABCDE");
    sim.Step();
    Click(kRx + 90 + 150, y + 38 + 14);
    sim.Type("Броня");
    sim.Step();
    Click(kRx + 130 + 4 * 42 + 19, y + 80 + 14);  // green
    Click(kRx + 160, y + 80 + 84 + 19);           // create
    ASSERT_TRUE(ClanData::HasClan);
    EXPECT_EQ(ClanData::Tag, "ABCD") << "the tag field takes four characters";
    EXPECT_EQ(ClanData::Name, "Броня");
    EXPECT_EQ(ClanData::ColorIndex, 4);
    EXPECT_EQ(Saved()["coins"], 0);
    EXPECT_EQ(Saved()["clan_tag"], "ABCD");
    EXPECT_EQ(ClanData::Prefix(), "[ABCD] ");
    Click(kRx + 110, kRy + 44 + 110 + 17);  // leave
    EXPECT_FALSE(ClanData::HasClan);
    EXPECT_EQ(Saved()["clan_color"], 4);
}

// One session as a player plays it: five upgrades of the Т-34, research of the Т-34-85, a
// premium tank from the shop, a new name and a battle; then a new start finds all of it.
TEST_F(HangarUITest, APlayersFirstSession) {
    HangarUI& ui = Boot(R"("coins": 25000, "xp": 10000, "gold": 2000)");
    OpenTab(Tab::Upgrade);
    for (int i = 0; i < 5; ++i) ClickBuyUpgrade();
    EXPECT_TRUE(GarageData::IsMaxed(0));
    EXPECT_EQ(GarageData::Coins, 10000);
    ClickBuyUpgrade();  // the button is gone at level 5
    EXPECT_EQ(GarageData::Coins, 10000);

    OpenTab(Tab::Research);
    Click(kRx + 600, kRy + 36 + 26 + 15);  // branch 0: research Т-34-85
    EXPECT_EQ(GarageData::Selected, 1);
    EXPECT_EQ(GarageData::Coins, 0);

    OpenTab(Tab::Shop);
    Click(kRx + kRw - kRw * 0.46f + 100, kRy + 40 + 30 + 24 + 16);
    EXPECT_EQ(GarageData::Selected, 20);

    ClickNameField();
    for (int i = 0; i < 5; ++i) sim.TapKey(eng::Key::Backspace);
    sim.Type("Командир");
    sim.Step();
    Click(80, 34);  // back to the main screen
    ASSERT_EQ(ui.CurrentTab(), Tab::None);
    Click(356, kH - 62 + 25);  // battle
    sim.Step();
    ASSERT_EQ(GameManager::Instance()->CurrentMode(), GameManager::Mode::Battle);

    const auto saved = Saved();
    EXPECT_EQ(saved["upg0"], 5);
    EXPECT_EQ(saved["front0"], 1);
    EXPECT_EQ(saved["prem_owned"], "20");
    EXPECT_EQ(saved["selTank"], 20);
    EXPECT_EQ(saved["gold"], 0);
    EXPECT_EQ(saved["pname"], "Командир");
}

TEST_F(HangarUITest, EveryModeStartsFromTheBattleControlsAndRLeavesIt) {
    HangarUI& ui = Boot();
    for (GameMode mode : GameManager::kGameModes) {
        ASSERT_EQ(ui.SelectedMode(), mode);
        Click(356, kH - 62 + 25);
        sim.Step();
        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Battle) << HangarUI::ModeName(mode);
        EXPECT_EQ(gm->CurrentGame(), mode);
        sim.TapKey('r');
        sim.Step();
        ASSERT_EQ(gm->CurrentMode(), GameManager::Mode::Hangar);
        Click(126, kH - 62 + 25);  // next mode
    }
    EXPECT_EQ(ui.SelectedMode(), GameMode::Survival) << "the mode button wraps around";
}

TEST_F(HangarUITest, KeyBindingListRebindsResolvesConflictsResetsAndIsSaved) {
    HangarUI& ui = Boot();
    OpenTab(Tab::Settings);
    // The list's column sits right of the other settings; one row per button action.
    const auto clickSlot = [&](Action a, int slot) {
        const int row = Index(a) - Index(Action::DriveForward);
        Click(kRx + 660 + 226 + slot * 145 + 68, kRy + 64 + row * 30 + 13);
    };
    using Place = KeyBindings::Place;

    clickSlot(Action::Map, 0);
    EXPECT_EQ(ui.WaitingBinding(), (Place{Action::Map, 0}));
    sim.TapKey('k');
    EXPECT_EQ(ui.WaitingBinding(), std::nullopt);
    EXPECT_EQ(KeyBindings::Get(Action::Map, 0), 'k');
    EXPECT_NE(Saved()["set_binds"].get<std::string>().find("map:107,0"), std::string::npos);

    // Chat's key taken for the map: the two swap, nothing is left without its key.
    clickSlot(Action::Map, 0);
    sim.TapKey('t');
    EXPECT_EQ(KeyBindings::Get(Action::Map, 0), 't');
    EXPECT_EQ(KeyBindings::Get(Action::Chat, 0), 'k');
    // The fire key row resolves a conflict the same way.
    Click(kRx + 320 + 120, kRy + 40 + 46 + 36 + 46 + 15);
    sim.TapKey('w');
    EXPECT_EQ(SettingsData::FireKey, 'w');
    EXPECT_EQ(KeyBindings::Get(Action::DriveForward, 0), eng::Key::Space);

    // Escape gives up and keeps the binding; a second slot takes a key too.
    clickSlot(Action::Pause, 0);
    sim.TapKey(eng::Key::Escape);
    EXPECT_EQ(ui.WaitingBinding(), std::nullopt);
    EXPECT_EQ(KeyBindings::Get(Action::Pause, 0), eng::Key::Escape);
    clickSlot(Action::Recon, 1);
    sim.TapKey(eng::Key::F1 + 1);
    EXPECT_EQ(KeyBindings::Get(Action::Recon, 1), eng::Key::F1 + 1);

    // A new start reads the table back.
    SettingsData::Reset();
    Reopen();
    SettingsData::Load(false);
    EXPECT_EQ(KeyBindings::Get(Action::Map, 0), 't');
    EXPECT_EQ(KeyBindings::Get(Action::Chat, 0), 'k');
    EXPECT_EQ(KeyBindings::Get(Action::Recon, 1), eng::Key::F1 + 1);
    EXPECT_EQ(SettingsData::FireKey, 'w');

    Click(kRx + 660 + 520 - 290 + 140, kRy + 14);  // reset to defaults
    EXPECT_EQ(KeyBindings::Get(Action::Map, 0), 'm');
    EXPECT_EQ(SettingsData::FireKey, eng::Key::Space);
    EXPECT_EQ(Saved()["set_fireKey"], eng::Key::Space);
    EXPECT_EQ(Saved()["set_binds"], KeyBindings::Serialize());
}

TEST_F(HangarUITest, AnUnreadableBindingTableStartsOnTheDefaultKeys) {
    eng::LogCapture log;
    Boot(R"("set_fireKey": 102, "set_binds": "map:107,0;chat:oops")");
    EXPECT_EQ(KeyBindings::Get(Action::Map, 0), 'm');
    EXPECT_EQ(SettingsData::FireKey, 'f') << "the fire key has its own setting";
    EXPECT_TRUE(log.Contains("key bindings"));
}

}  // namespace
}  // namespace game
