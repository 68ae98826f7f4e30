// Saves with every key at its extremes (hand-edited, or written by a broken tool): each must open
// every hangar tab and start a battle without fault, and the values the game reads from it must
// stay within what the game can use.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

#include "BootedHangar.h"
#include "engine/core/Log.h"
#include "engine/gui/Utf8.h"
#include "game/flow/GameManager.h"
#include "game/hangar/ClanData.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/HangarUI.h"
#include "game/hangar/SettingsData.h"
#include "game/hangar/SocialData.h"
#include "game/tank/TankStats.h"

namespace game {
namespace {

// With these flags present, Load keeps the stored values; without them it would reset the
// currencies and open closed branches, hiding the extremes under test.
const std::string kMigrated = R"("ecoReset2": 1, "ecoReset3": 1, "grantStarters1": 1, "grantFlame1": 1)";

// Every key of one kind set to `value`.
std::string Repeated(const std::string& prefix, int count, const std::string& value) {
    // Each entry starts with its own comma, so the result can follow kMigrated directly. For
    // example, prefix "front", count 2 and value "-2" give , "front0": -2, "front1": -2.
    std::string keys;
    for (int i = 0; i < count; ++i) keys += ", \"" + prefix + std::to_string(i) + "\": " + value;
    return keys;
}

// Nothing is escaped, so the text must not contain quotes or backslashes.
std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// The number at the end keeps the names distinct: a count of 3 with "p" gives p0;p1;p2.
std::string ManyNames(int count, const std::string& name) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? ";" : "") + name + std::to_string(i);
    return list;
}

using ExtremeSaveTest = testing::BootedHangar;

TEST_F(ExtremeSaveTest, EveryTabOpensAndABattleStarts) {
    const std::string kMax = std::to_string(INT_MAX), kMin = std::to_string(INT_MIN);
    // 10000 of each currency is the price of one research step, so research can be afforded while
    // the frontiers are broken.
    const std::string rich = R"(, "coins": 10000, "xp": 10000)";
    // The valid ranges explain the near misses: a frontier runs from -1 (nothing researched) to 3,
    // a level from 0 to 5, and a tank index from 0 to 21. So -2, 4 and 6 lie one step outside,
    // while the INT_MIN and INT_MAX rows would expose arithmetic that overflows before it is
    // clamped.
    const std::vector<std::pair<const char*, std::string>> saves = {
        {"frontiers far below", rich + Repeated("front", 5, "-2")},
        {"frontiers at the minimum", rich + Repeated("front", 5, kMin)},
        {"frontiers past the end", rich + Repeated("front", 5, "4")},
        {"frontiers at the maximum", rich + Repeated("front", 5, kMax)},
        {"levels at the maximum", rich + Repeated("upg", 22, kMax) + ", \"selTank\": 3"},
        {"levels at the minimum", rich + Repeated("upg", 22, kMin) + ", \"selTank\": 0"},
        {"levels just out of range", rich + Repeated("upg", 22, "6") + Repeated("front", 5, "-1")},
        {"balances at the maximum", R"(, "coins": )" + kMax + R"(, "xp": )" + kMax + R"(, "gold": )" + kMax +
                                        R"(, "winstreak": )" + kMax + R"(, "crewskill": 3.0e38)"},
        {"balances at the minimum", R"(, "coins": )" + kMin + R"(, "xp": )" + kMin + R"(, "gold": )" + kMin +
                                        R"(, "winstreak": )" + kMin + R"(, "crewskill": -3.0e38)"},
        {"selection out of range",
         rich + R"(, "selTank": )" + kMax + R"(, "prem_owned": ")" + kMax + ";" + kMin + R"(;20;21;;x")"},
        {"settings out of range", R"(, "set_lang": )" + kMin + R"(, "set_chStyle": )" + kMax +
                                      R"(, "set_chColor": )" + kMin + R"(, "set_fireKey": )" + kMax +
                                      R"(, "set_sensAim": 3.0e38)" +
                                      R"(, "set_sensScope": -3.0e38, "set_touch": )" + kMax +
                                      R"(, "set_binds": ";;;=:=:x=99999999999;\u0000")"},
        {"names far too long", ", \"pname\": " + Quoted(std::string(200000, 'W')) +
                                   ", \"clan_has\": 1, \"clan_tag\": " + Quoted(std::string(50000, 'T')) +
                                   ", \"clan_name\": " + Quoted(std::string(50000, 'N')) +
                                   ", \"clan_color\": " + kMax +
                                   ", \"soc_friends\": " + Quoted(ManyNames(20000, std::string(40, 'f'))) +
                                   ", \"soc_platoon\": " + Quoted(ManyNames(50, "p"))},
    };
    for (const auto& [what, keys] : saves) {
        // Names the save in any failure message, since all of them run inside one test.
        SCOPED_TRACE(what);
        eng::LogCapture quiet;
        // The file has to be in place before Boot, which reads it.
        WriteFile("{" + kMigrated + keys + "}");
        HangarUI& ui = Boot();
        for (HangarUI::Tab t : HangarUI::Tabs) {
            ui.OpenTab(t);
            // 20 steps of 1/60 s are a third of a second for each tab, so several frames are drawn
            // from the extreme values.
            sim.Step(20);
        }
        ui.OpenTab(HangarUI::Tab::None);
        sim.Step(3);

        // What the game reads stays usable.
        for (int b = 0; b < GarageData::Branches; ++b) {
            // A branch holds four tanks, and the next one is at branch * 4 + frontier + 1.
            // Unclamped, a frontier of 4 in branch 1 would give 9, a tank of branch 2, and -2 in
            // branch 0 would give -1.
            EXPECT_EQ(GarageData::Branch(GarageData::NextIndex(b)), b) << "branch " << b;
            EXPECT_GE(GarageData::NextIndex(b), 0);
        }
        for (int i = 0; i < GarageData::TankCount(); ++i) {
            EXPECT_GE(GarageData::UpgradeLevel(i), 0);
            EXPECT_LE(GarageData::UpgradeLevel(i), GarageData::MaxUpgrade);
            // The cost is 1000 * (level + 1), so a negative level used as stored would make the
            // price zero or negative and a purchase would pay coins out.
            EXPECT_GT(GarageData::UpgradeCost(i), 0);
        }
        // Limits count code points, not bytes, because a Cyrillic letter takes two bytes in UTF-8.
        EXPECT_LE(eng::utf8::CountCodePoints(GarageData::PlayerName), size_t{GarageData::NameMaxLength});
        EXPECT_LE(eng::utf8::CountCodePoints(ClanData::Tag), size_t{ClanData::TagMaxLength});
        EXPECT_LE(eng::utf8::CountCodePoints(ClanData::Name), size_t{ClanData::NameMaxLength});
        for (const std::string& name : SocialData::Friends)
            EXPECT_LE(eng::utf8::CountCodePoints(name), size_t{SocialData::NameMaxLength});
        // A stored 3.0e38 still fits a float, but multiplied by 1.2 it would pass the maximum of
        // about 3.4e38 and become infinite.
        EXPECT_TRUE(std::isfinite(SettingsData::AimFactor()));
        EXPECT_TRUE(std::isfinite(SettingsData::ScopeFactor()));
        EXPECT_LE(SettingsData::AimFactor(), SettingsData::SensMax * 1.2f);

        GameManager* gm = GameManager::Instance();
        ASSERT_NE(gm, nullptr);
        gm->RequestBattle(GameManager::GameMode::TeamBattle);
        sim.Step(30);
        EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Battle);

        // The scene goes first, so that no game object is left when the static data is reset. The
        // resets keep one save's values from leaking into the next.
        ShutDown();
        GarageData::Reset();
        SettingsData::Reset();
        ClanData::Reset();
        SocialData::Reset();
    }
}

// Research with a frontier far below -1 opens the branch's own first tank.
TEST_F(ExtremeSaveTest, ResearchFromACorruptFrontierStaysInItsBranch) {
    // Taken as stored, the -2 in branch 1 would lead to 4 - 2 + 1 = 3, the last tank of branch 0.
    // The 20000 of each currency pay for exactly two research steps.
    WriteFile("{" + kMigrated + R"(, "coins": 20000, "xp": 20000, "front1": -2, "front2": )" +
              std::to_string(INT_MIN) + "}");
    GarageData::Load();
    EXPECT_EQ(GarageData::NextIndex(1), 4);
    ASSERT_TRUE(GarageData::ResearchNext(1));
    EXPECT_EQ(GarageData::Selected, 4);
    EXPECT_EQ(GarageData::NextIndex(2), 8);
    ASSERT_TRUE(GarageData::ResearchNext(2));
    EXPECT_EQ(GarageData::Selected, 8);
    EXPECT_FALSE(TankStats::All[8]->premium);
}

// A level stored beyond the range reads as its nearest end; buying from a negative one starts at 1.
TEST_F(ExtremeSaveTest, UpgradeLevelsOutOfRangeReadAsTheNearestEnd) {
    WriteFile("{" + kMigrated + R"(, "coins": 5000, "upg0": -7, "upg1": 99})");
    GarageData::Load();
    EXPECT_EQ(GarageData::UpgradeLevel(0), 0);
    EXPECT_EQ(GarageData::UpgradeLevel(1), GarageData::MaxUpgrade);
    EXPECT_TRUE(GarageData::IsMaxed(1));
    EXPECT_FALSE(GarageData::BuyUpgrade(1));
    // Bought from level 0 for 1000, which leaves 4000 of the 5000 coins.
    ASSERT_TRUE(GarageData::BuyUpgrade(0));
    EXPECT_EQ(GarageData::UpgradeLevel(0), 1);
    EXPECT_EQ(GarageData::Coins, 4000);
    EXPECT_EQ(ReadFile()["upg0"], 1);
    EXPECT_EQ(ReadFile()["upg1"], 99);  // kept as stored until it changes
}

TEST_F(ExtremeSaveTest, NamesAreCutToTheirFieldsOnLoad) {
    // Every field but the first friend is too long: the tag is cut from 6 to 4 characters, the
    // clan name from 24 to 20 and the second friend from 23 to 16. The Cyrillic names show that
    // the cut falls between whole letters and not inside a two-byte one.
    WriteFile(
        "{" + kMigrated +
        R"(, "pname": "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ", "clan_tag": "ABCDEF", "clan_name": "123456789012345678901234",)"
        R"( "soc_friends": "короткий;ОченьДлинноеИмяИгрока17")"
        "}");
    GarageData::Load();
    ClanData::Load();
    SocialData::Load();
    EXPECT_EQ(GarageData::PlayerName, "ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ");
    EXPECT_EQ(ClanData::Tag, "ABCD");
    EXPECT_EQ(ClanData::Name, "12345678901234567890");
    ASSERT_EQ(SocialData::Friends.size(), 2u);
    EXPECT_EQ(SocialData::Friends[0], "короткий");
    EXPECT_EQ(SocialData::Friends[1], "ОченьДлинноеИмяИ");
}

}  // namespace
}  // namespace game
