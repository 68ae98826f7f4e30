// The hangar screen driven as a player would: clicks and keys injected through Sim, every
// change checked in the real preference file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../GuiProbe.h"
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
#include "game/tank/TankStats.h"
#include "game/input/KeyBindings.h"

namespace game {
namespace {

using Tab = HangarUI::Tab;
using GameMode = GameManager::GameMode;

constexpr float kW = 1920, kH = 1080;
using Kind = testing::Record::Kind;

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
    void OpenTab(Tab t) {
        probe.Press(HangarUI::TabName(t));
        sim.StepSeconds(0.3);  // past the entry animation
    }
    void ClickBuyUpgrade() { probe.Press("Купить улучшение"); }
    void ClickNameField() { probe.Click(Kind::TextField, GarageData::PlayerName); }
    // The mouse wheel over the middle of the screen.
    void Scroll(float notches) {
        sim.MoveMouse({kW / 2, kH / 2});
        sim.Step();  // the view under the mouse takes the wheel from the next frame on
        sim.GetInput().AddScroll(notches);
        sim.Step();
    }
    nlohmann::json Saved() const { return ReadFile(); }

    eng::Sim sim{1.0f / 60};
    testing::GuiProbe probe{sim};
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
    // Branch 0's newest tank is at level 4: no research button, only the hint. Branch 3's button,
    // below the fold, researches ИС-1.
    EXPECT_EQ(probe.Find(Kind::Button, "Т-34-85  ("), nullptr);
    EXPECT_NE(probe.Find(Kind::Text, "Улучшите текущий полностью"), nullptr);
    Scroll(-20);
    probe.Press("Исследовать: ИС-1");
    EXPECT_TRUE(GarageData::IsResearched(12));
    EXPECT_EQ(GarageData::Selected, 12);
    EXPECT_EQ(Saved()["front3"], 0);
    EXPECT_EQ(Saved()["coins"], 20000);
    EXPECT_EQ(Saved()["xp"], 20000);
    EXPECT_EQ(Saved()["selTank"], 12);

    GarageData::Select(0);
    GarageData::BuyUpgrade(0);  // level 5
    Scroll(20);
    probe.Press("Исследовать: Т-34-85");
    EXPECT_TRUE(GarageData::IsResearched(1));
    EXPECT_EQ(GarageData::Selected, 1);
    EXPECT_EQ(Saved()["front0"], 1);
}

TEST_F(HangarUITest, BuyingAPremiumTankSelectsItAndItsButtonSelectsItAgain) {
    HangarUI& ui = Boot(R"("coins": 0, "xp": 0, "gold": 2500)");
    OpenTab(Tab::Shop);
    probe.Press("Купить (2000 золота)");  // the first one: Т-34 Гвардия
    EXPECT_TRUE(GarageData::OwnsPremium(20));
    EXPECT_EQ(GarageData::Selected, 20);
    EXPECT_EQ(GarageData::UpgradeLevel(20), 5);
    EXPECT_EQ(Saved()["gold"], 500);
    EXPECT_EQ(Saved()["prem_owned"], "20");
    // Owned and not selected: the same button now selects it.
    GarageData::Select(0);
    sim.Step();
    probe.Press("Выбрать");
    EXPECT_EQ(GarageData::Selected, 20);
    EXPECT_EQ(Saved()["gold"], 500) << "nothing is bought twice";
    // The second premium tank costs 2000 too: 500 gold does not buy it.
    probe.Press("Купить (2000 золота)");
    EXPECT_FALSE(GarageData::OwnsPremium(21));
    EXPECT_EQ(ui.CurrentTab(), Tab::Shop);
}

TEST_F(HangarUITest, ExchangesDoNothingWhenTheBalanceIsShort) {
    Boot(R"("coins": 0, "xp": 3999, "gold": 0)");
    OpenTab(Tab::Shop);
    probe.Press("Опыт → Монеты");  // 4000 needed
    EXPECT_EQ(GarageData::Xp, 3999);
    EXPECT_EQ(GarageData::Coins, 0);
    GarageData::AddXp(1);
    probe.Press("Опыт → Монеты");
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
    for (int i = 1; i <= 4; ++i) probe.Press("Режим:");
    ASSERT_EQ(ui.SelectedMode(), GameMode::Hunt);
    const testing::Record* role = probe.Find(Kind::Button, "Роль:");
    ASSERT_NE(role, nullptr) << "the role button is drawn in the hunt mode";
    const eng::Vec2 rolePoint = role->rect.Center();
    probe.Press("Роль: Охотник");
    EXPECT_TRUE(ui.HuntRabbit());
    for (int i = 0; i < 4; ++i) probe.Press("Режим:");  // 5, 6, 7, 0
    EXPECT_EQ(ui.SelectedMode(), GameMode::Survival);
    EXPECT_EQ(probe.Find(Kind::Button, "Роль:"), nullptr);
    probe.ClickAt(rolePoint);  // nothing there now
    EXPECT_TRUE(ui.HuntRabbit());
    for (int i = 0; i < 4; ++i) probe.Press("Режим:");
    EXPECT_EQ(ui.SelectedMode(), GameMode::Hunt);
    EXPECT_TRUE(ui.HuntRabbit()) << "the role chosen earlier is kept";

    probe.Press("ВЗВОД");  // platoon opens the friends tab
    EXPECT_EQ(ui.CurrentTab(), Tab::Friends);
    probe.Press("← Назад");
    EXPECT_EQ(ui.CurrentTab(), Tab::None);

    probe.Press("В БОЙ!");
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
    probe.Press("English");
    EXPECT_EQ(SettingsData::Language, Lang::EN);
    EXPECT_EQ(Saved()["set_lang"], 1);
    const testing::Record* aim = probe.Find(Kind::Slider, "");
    ASSERT_NE(aim, nullptr);
    probe.ClickAt({aim->rect.Right() - 4, aim->rect.Center().y});  // far right on the aiming slider
    EXPECT_GT(SettingsData::SensAim, 7.0f);
    EXPECT_FLOAT_EQ(Saved()["set_sensAim"].get<float>(), SettingsData::SensAim);
    EXPECT_EQ(Saved()["set_sensScope"].get<float>(), 2.5f) << "the other slider is untouched";

    ClickNameField();  // a focused text field must not take the key meant for the binding
    probe.Press("Rebind");
    EXPECT_TRUE(ui.WaitingForFireKey());
    sim.TapKey('q');
    EXPECT_FALSE(ui.WaitingForFireKey());
    EXPECT_EQ(SettingsData::FireKey, 'q');
    EXPECT_EQ(Saved()["set_fireKey"], 'q');
    EXPECT_EQ(GarageData::PlayerName, "Игрок");

    // Waiting survives leaving the tab; keys pressed elsewhere are not taken.
    probe.Press("Rebind");
    OpenTab(Tab::Shop);
    sim.TapKey(eng::Key::Space);
    EXPECT_EQ(SettingsData::FireKey, 'q');
    OpenTab(Tab::Settings);
    EXPECT_TRUE(ui.WaitingForFireKey());
    sim.TapKey(eng::Key::Space);
    EXPECT_EQ(Saved()["set_fireKey"], eng::Key::Space);

    for (auto [shown, expected] : {std::pair{"Cross", 1}, {"Dot", 2}, {"Fire (T)", 3}, {"Repair/heal", 0}}) {
        probe.Press(shown);
        EXPECT_EQ(Saved()["set_chStyle"], expected);
    }
    // The colour buttons are blank but for the chosen one's dot: the sixth of the blank ones.
    probe.PressExact(" ", 4);
    EXPECT_EQ(Saved()["set_chColor"], 5);
    probe.Press("Touch controls: OFF");
    EXPECT_EQ(Saved()["set_touch"], 1);
    probe.Press("Frame cap");
    EXPECT_EQ(Saved()["set_fps"], 30);
    EXPECT_EQ(sim.GetScene().TargetFrameRate(), 30) << "the cap applies at once";
    // The rows below the fold scroll into view: the interface grows by one step.
    Scroll(-20);
    probe.Press("+");
    EXPECT_EQ(Saved()["set_uiSize"], 105);
    sim.Step();
    EXPECT_FLOAT_EQ(probe.Gui().Scale(), 1.5f * 1.05f) << "the whole screen follows at once";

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
    sim.Step();
    const testing::Record* tab = probe.Find(Kind::Button, HangarUI::TabName(Tab::Settings));
    ASSERT_NE(tab, nullptr);
    tap(tab->rect.Center().x, tab->rect.Center().y);
    sim.StepSeconds(0.3);
    ASSERT_EQ(sim.GetScene().Find<HangarUI>()->CurrentTab(), Tab::Settings);

    // The touch rows' sliders follow the two sensitivity sliders.
    sim.Step();
    const testing::Record* size = probe.Find(Kind::Slider, "", 2);
    ASSERT_NE(size, nullptr);
    const eng::Rect sizeRect = size->rect;
    const testing::Record* opacity = probe.Find(Kind::Slider, "", 3);
    ASSERT_NE(opacity, nullptr);
    const eng::Rect opacityRect = opacity->rect;
    tap(sizeRect.Right() - 1, sizeRect.Center().y);  // the size slider's right end
    EXPECT_EQ(SettingsData::TouchSize, SettingsData::kTouchSizeMax);
    EXPECT_EQ(Saved()["set_touchSize"], 150);
    tap(opacityRect.x + 1, opacityRect.Center().y);  // the opacity slider's left end
    EXPECT_EQ(SettingsData::TouchOpacity, SettingsData::kTouchOpacityMin);
    EXPECT_EQ(Saved()["set_touchAlpha"], 30);
    EXPECT_FALSE(sim.GetInput().GetMouseButton(eng::MouseButton::Left));
}

TEST_F(HangarUITest, FriendsAndPlatoonThroughTheTab) {
    HangarUI& ui = Boot();
    OpenTab(Tab::Friends);
    const auto friendField = [&] { probe.Click(Kind::TextField, "", 1); };  // the name field is the first
    friendField();
    sim.Type("  Ivan_KV ");
    sim.Step();
    probe.Press("Добавить друга");
    ASSERT_EQ(SocialData::Friends, std::vector<std::string>{"Ivan_KV"});
    EXPECT_EQ(Saved()["soc_friends"], "Ivan_KV");

    friendField();
    sim.Type("a;b");  // the separator is refused as it is typed
    sim.Step();
    probe.Press("Добавить друга");
    EXPECT_EQ(SocialData::Friends, (std::vector<std::string>{"Ivan_KV", "ab"}));

    probe.Press("Во взвод");  // row 0
    EXPECT_EQ(Saved()["soc_platoon"], "Ivan_KV");
    EXPECT_EQ(GameManager::PlatoonName(0), "Ivan_KV");
    EXPECT_EQ(GameManager::PlatoonName(1), std::nullopt);
    probe.Press("Удалить");  // row 0; "ab" moves up
    EXPECT_EQ(SocialData::Friends, std::vector<std::string>{"ab"});

    probe.Press("Приглашения");  // seeded on this first start
    EXPECT_EQ(ui.CurrentFriendsTab(), HangarUI::FriendsTab::Invites);
    probe.Press("Принять");  // Vasya_T34, the first
    EXPECT_EQ(SocialData::Friends, (std::vector<std::string>{"ab", "Vasya_T34"}));
    EXPECT_EQ(Saved()["soc_invites"], "StalnoyKaput");
}

TEST_F(HangarUITest, ClanCreationCostsCoinsAndShowsTheTag) {
    Boot(R"("coins": 10000)");
    OpenTab(Tab::Clan);
    probe.Click(Kind::TextField, "", 1);  // the tag
    sim.Type("ABCDE");
    sim.Step();
    probe.Click(Kind::TextField, "", 2);  // the name
    sim.Type("Броня");
    sim.Step();
    probe.PressExact(" ", 3);  // green: the fifth colour, the second being chosen
    probe.Press("Создать клан (");
    ASSERT_TRUE(ClanData::HasClan);
    EXPECT_EQ(ClanData::Tag, "ABCD") << "the tag field takes four characters";
    EXPECT_EQ(ClanData::Name, "Броня");
    EXPECT_EQ(ClanData::ColorIndex, 4);
    EXPECT_EQ(Saved()["coins"], 0);
    EXPECT_EQ(Saved()["clan_tag"], "ABCD");
    EXPECT_EQ(ClanData::Prefix(), "[ABCD] ");
    probe.Press("Покинуть клан");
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
    sim.Step();
    EXPECT_EQ(probe.Find(Kind::Button, "Купить улучшение"), nullptr) << "the button is gone at level 5";
    EXPECT_NE(probe.Find(Kind::Text, "Танк полностью улучшен"), nullptr);

    OpenTab(Tab::Research);
    probe.Press("Исследовать: Т-34-85");
    EXPECT_EQ(GarageData::Selected, 1);
    EXPECT_EQ(GarageData::Coins, 0);

    OpenTab(Tab::Shop);
    probe.Press("Купить (2000 золота)");
    EXPECT_EQ(GarageData::Selected, 20);

    ClickNameField();
    for (int i = 0; i < 5; ++i) sim.TapKey(eng::Key::Backspace);
    sim.Type("Командир");
    sim.Step();
    probe.Press("← Назад");
    ASSERT_EQ(ui.CurrentTab(), Tab::None);
    probe.Press("В БОЙ!");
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

TEST_F(HangarUITest, EveryModeStartsFromTheBattleControlsAndRAsksBeforeLeaving) {
    HangarUI& ui = Boot();
    for (GameMode mode : GameManager::kGameModes) {
        ASSERT_EQ(ui.SelectedMode(), mode);
        probe.Press("В БОЙ!");
        sim.Step();
        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Battle) << HangarUI::ModeName(mode);
        EXPECT_EQ(gm->CurrentGame(), mode);
        // R asks before a running battle is left; the answer "Да" leaves it.
        sim.TapKey('r');
        probe.Press("Да");
        sim.Step();
        ASSERT_EQ(gm->CurrentMode(), GameManager::Mode::Hangar);
        probe.Press("Режим:");  // next mode
    }
    EXPECT_EQ(ui.SelectedMode(), GameMode::Survival) << "the mode button wraps around";
}

TEST_F(HangarUITest, KeyBindingListRebindsResolvesConflictsResetsAndIsSaved) {
    HangarUI& ui = Boot();
    OpenTab(Tab::Settings);
    // The list's column sits right of the other settings, one row per button action: its end,
    // scrolled into view, holds the rows used here.
    const testing::Record* header = probe.Find(Kind::Text, "Управление", 0, true);
    ASSERT_NE(header, nullptr);
    sim.MoveMouse({header->rect.x + 100, kH - (header->rect.y + 300)});
    sim.Step();
    sim.GetInput().AddScroll(-30);
    sim.Step();
    const auto clickSlot = [&](const char* label, int slot) {
        sim.Step();
        const testing::Record* row = probe.Find(Kind::Text, label, 0, true);
        ASSERT_NE(row, nullptr) << label << "\n" << probe.Listing();
        std::vector<const testing::Record*> cells;
        for (const testing::Record& r : probe.Records())
            if (r.kind == Kind::Button && r.rect.x > row->rect.x && std::abs(r.rect.Center().y - row->rect.Center().y) < 12)
                cells.push_back(&r);
        std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->rect.x < b->rect.x; });
        ASSERT_GT(cells.size(), static_cast<size_t>(slot)) << label;
        probe.ClickAt(cells[slot]->rect.Center());
    };
    using Place = KeyBindings::Place;

    clickSlot("Карта", 0);
    EXPECT_EQ(ui.WaitingBinding(), (Place{Action::Map, 0}));
    sim.TapKey('k');
    EXPECT_EQ(ui.WaitingBinding(), std::nullopt);
    EXPECT_EQ(KeyBindings::Get(Action::Map, 0), 'k');
    EXPECT_NE(Saved()["set_binds"].get<std::string>().find("map:107,0"), std::string::npos);

    // Chat's key taken for the map: the two swap, nothing is left without its key.
    clickSlot("Карта", 0);
    sim.TapKey('t');
    EXPECT_EQ(KeyBindings::Get(Action::Map, 0), 't');
    EXPECT_EQ(KeyBindings::Get(Action::Chat, 0), 'k');
    // The fire key row resolves a conflict the same way.
    probe.Press("Сменить");
    sim.TapKey('w');
    EXPECT_EQ(SettingsData::FireKey, 'w');
    EXPECT_EQ(KeyBindings::Get(Action::DriveForward, 0), eng::Key::Space);

    // Escape gives up and keeps the binding; a second slot takes a key too.
    clickSlot("Пауза", 0);
    sim.TapKey(eng::Key::Escape);
    EXPECT_EQ(ui.WaitingBinding(), std::nullopt);
    EXPECT_EQ(KeyBindings::Get(Action::Pause, 0), eng::Key::Escape);
    clickSlot("Дрон-разведчик", 1);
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

    probe.Press("По умолчанию");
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

namespace game {
namespace {

// The pad shows the tank picked in the strip at once: a tank destroyer with its casemate, and
// back to the turreted Т-34; the model keeps turning from where the old one stood.
TEST_F(HangarUITest, TheShowroomTankFollowsTheStripAtOnce) {
    HangarUI& ui = Boot();
    const auto pad = [&] { return sim.GetScene().FindObject("HangarTank"); };
    ASSERT_NE(pad(), nullptr);
    EXPECT_EQ(pad()->GetTransform().Find("Casemate"), nullptr);
    const int destroyer = GarageData::Index(2, 0);  // СУ-15, researched at the start
    ASSERT_TRUE(TankStats::All[destroyer]->tankDestroyer);
    probe.Press(TankStats::All[destroyer]->display);
    sim.Step();  // the first frame drawn after the click
    EXPECT_EQ(GarageData::Selected, destroyer);
    EXPECT_EQ(ui.ShownTank(), destroyer);
    ASSERT_NE(pad(), nullptr);
    EXPECT_NE(pad()->GetTransform().Find("Casemate"), nullptr) << "the casemate, before any new visit";
    int pads = 0;
    for (eng::SceneObject* o : sim.GetScene().Roots()) pads += o->Name() == "HangarTank";
    EXPECT_EQ(pads, 1) << "the old model is gone";

    probe.Press("Т-34\n");
    sim.Step();
    EXPECT_EQ(pad()->GetTransform().Find("Casemate"), nullptr);
    EXPECT_NE(pad()->GetTransform().Find("TurretYaw"), nullptr);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Quit asks first, from the button and from Esc; Esc backs out of an open tab before it asks.
TEST_F(HangarUITest, QuitAsksFirstAndEscBacksOutBeforeAsking) {
    HangarUI& ui = Boot();
    probe.Press("Выход");
    EXPECT_TRUE(ui.AskingToQuit());
    EXPECT_FALSE(sim.GetInput().QuitRequested());
    probe.Press("ВЗВОД");  // behind the question nothing takes a click
    EXPECT_EQ(ui.CurrentTab(), Tab::None);
    probe.Press("Нет");
    EXPECT_FALSE(ui.AskingToQuit());

    OpenTab(Tab::Shop);
    sim.TapKey(eng::Key::Escape);
    EXPECT_EQ(ui.CurrentTab(), Tab::None);
    EXPECT_FALSE(ui.AskingToQuit());
    sim.TapKey(eng::Key::Escape);
    EXPECT_TRUE(ui.AskingToQuit());
    sim.TapKey(eng::Key::Escape);
    EXPECT_FALSE(ui.AskingToQuit()) << "Esc takes the question back";

    ClickNameField();
    sim.TapKey(eng::Key::Escape);  // ends the editing, asks nothing
    EXPECT_FALSE(ui.AskingToQuit());
    sim.TapKey(eng::Key::Escape);
    probe.Press("Да");
    EXPECT_TRUE(sim.GetInput().QuitRequested());
}

}  // namespace
}  // namespace game
