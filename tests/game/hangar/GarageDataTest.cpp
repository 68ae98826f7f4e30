/*
 * Tests the player's economy in GarageData: currencies, research, upgrades, premium tanks, crew
 * skill and name. A typical test writes a save, calls Load, acts, and then checks the static
 * fields, the file, or the state after reopening it. Load has to come first, because nothing is
 * written before it. Flags in the save decide whether Load migrates old values or keeps them.
 * Tanks 0 to 19 form five branches of four, and 20 and 21 are the premium ones.
 */
#include <gtest/gtest.h>

#include "../TempPrefs.h"
#include "engine/core/Log.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/hangar/GarageData.h"

namespace game {
namespace {

class GarageDataTest : public testing::TempPrefs {
protected:
    // A save in which every migration has already run, so Load keeps what is stored.
    void WriteMigrated(const std::string& extraJson) {
        // The extra text is appended inside an open JSON object, so it must be empty or begin with
        // a comma.
        WriteFile(R"({"ecoReset2":1,"ecoReset3":1,"grantStarters1":1,"grantFlame1":1)" + extraJson + "}");
    }
};

TEST_F(GarageDataTest, FreshInstallLoadsDefaultsAndWritesEveryKey) {
    GarageData::Load();
    EXPECT_EQ(GarageData::Coins, 1500);
    EXPECT_EQ(GarageData::Xp, 1500);
    EXPECT_EQ(GarageData::Gold, 2000);
    EXPECT_EQ(GarageData::WinStreak, 0);
    EXPECT_EQ(GarageData::CrewSkill, 0);
    EXPECT_EQ(GarageData::Selected, 0);
    EXPECT_EQ(GarageData::PlayerName, "Игрок");
    // A frontier is the position of the newest researched tank within its branch, and -1 means
    // none. Only branch 3 starts closed.
    for (int b = 0; b < 5; ++b) EXPECT_EQ(GarageData::Frontier(b), b == 3 ? -1 : 0);
    EXPECT_TRUE(GarageData::OwnedPremium().empty());

    const auto saved = ReadFile();
    for (const char* key : {"coins", "xp", "gold", "winstreak", "crewskill", "selTank", "pname", "front0",
                            "front4", "upg0", "upg21", "prem_owned"})
        EXPECT_TRUE(saved.contains(key)) << key;
    // Levels are stored for tanks 0 to 21, so upg21 is the last such key.
    EXPECT_FALSE(saved.contains("upg22"));
    // A fresh install marks the migrations as done too, so a later start does not reset what the
    // player has earned.
    for (const char* flag : {"ecoReset2", "ecoReset3", "grantStarters1", "grantFlame1"})
        EXPECT_EQ(saved[flag], 1);
    EXPECT_EQ(saved["front3"], -1);
    EXPECT_EQ(saved["prem_owned"], "");
}

// Until Load has run, the static fields do not reflect the file, and saving them could overwrite a
// real save. Both AddCoins, which normally saves, and Save itself must therefore leave the disk
// alone.
TEST_F(GarageDataTest, SaveBeforeLoadWritesNothing) {
    GarageData::Coins = 99999;
    GarageData::AddCoins(5);
    GarageData::Save();
    EXPECT_FALSE(std::filesystem::exists(File()));
}

TEST_F(GarageDataTest, LoadClampsCrewSkillAndSelection) {
    // Crew skill is held within 0 to 0.5 and the selection within 0 to 21. Load checks the
    // selection's range but not its ownership: 21 stays selected although this save owns no
    // premium tank.
    struct Case {
        const char* stored;
        float crew;
        int selected;
    } cases[] = {
        {R"(,"crewskill":0.8,"selTank":40)", 0.5f, 21},
        {R"(,"crewskill":-1.0,"selTank":-3)", 0.0f, 0},
        {R"(,"crewskill":0.25,"selTank":7)", 0.25f, 7},
    };
    for (const Case& c : cases) {
        WriteMigrated(c.stored);
        GarageData::Load();
        EXPECT_EQ(GarageData::CrewSkill, c.crew) << c.stored;
        EXPECT_EQ(GarageData::Selected, c.selected) << c.stored;
    }
}

TEST_F(GarageDataTest, PremiumListSkipsGarbagePieces) {
    // The list is split at semicolons, and a piece that is empty or not a 32-bit integer is
    // dropped without losing its neighbours.
    struct Case {
        const char* text;
        std::set<int32_t> owned;
    } cases[] = {
        {"20;x;21", {20, 21}},    {"", {}}, {";;21;", {21}}, {"garbage", {}},
        {"99999999999;20", {20}},  // beyond 32 bits: skipped
        {"-4;20", {-4, 20}},       // not range-checked
    };
    for (const Case& c : cases) {
        WriteMigrated(std::string(R"(,"prem_owned":")") + c.text + "\"");
        GarageData::Load();
        EXPECT_EQ(GarageData::OwnedPremium(), c.owned) << c.text;
    }
    GarageData::Save();
    // The text is rebuilt from the set parsed in the last case, so the numbers come out in
    // ascending order.
    EXPECT_EQ(ReadFile()["prem_owned"], "-4;20");
}

TEST_F(GarageDataTest, HandEditedWrongTypesFallBackToDefaults) {
    eng::LogCapture quiet;
    // Each key falls back by itself. 1e30 is a number but does not fit an int, and 2.5 is not
    // whole, so both count as wrong types.
    WriteMigrated(R"(,"coins":"lots","xp":1e30,"gold":[1,2],"crewskill":"high","selTank":2.5,
                   "pname":7,"prem_owned":21,"front0":"x","upg3":true)");
    GarageData::Load();
    EXPECT_EQ(GarageData::Coins, 1500);
    EXPECT_EQ(GarageData::Xp, 1500);
    EXPECT_EQ(GarageData::Gold, 2000);
    EXPECT_EQ(GarageData::CrewSkill, 0);
    EXPECT_EQ(GarageData::Selected, 0);
    EXPECT_EQ(GarageData::PlayerName, "Игрок");
    EXPECT_TRUE(GarageData::OwnedPremium().empty());
    EXPECT_EQ(GarageData::Frontier(0), 0);
    EXPECT_EQ(GarageData::UpgradeLevel(3), 0);
}

TEST_F(GarageDataTest, CorruptFileStartsFresh) {
    eng::LogCapture quiet;
    // The text breaks off after a complete coins entry, yet the 12 is not salvaged: the whole file
    // counts as unreadable.
    WriteFile("{\"coins\": 12, \"xp\"");
    GarageData::Load();
    EXPECT_EQ(GarageData::Coins, 1500);
    EXPECT_EQ(GarageData::Frontier(3), -1);
    EXPECT_EQ(ReadFile()["coins"], 1500) << "a fresh save replaces the unreadable one";
}

TEST_F(GarageDataTest, AbsurdStoredNumbersStaySafeToUse) {
    // With four tanks to a branch, a frontier of -50 in branch 1 would point at 4 - 50 + 1 = -45
    // if used as stored. The 77 in branch 2 lies past its last tank, so nothing is left to
    // research there.
    WriteMigrated(
        R"(,"upg0":-1000,"upg5":99,"front1":-50,"front2":77,"winstreak":-3,"coins":50000,"xp":50000)");
    GarageData::Load();
    EXPECT_EQ(GarageData::UpgradeLevel(0), 0) << "a negative level reads as 0";
    EXPECT_TRUE(GarageData::BuyUpgrade(0)) << "and is bought from there, never paying out";
    EXPECT_EQ(GarageData::UpgradeLevel(0), 1);
    EXPECT_EQ(GarageData::Coins, 49000);
    EXPECT_TRUE(GarageData::IsMaxed(5));
    EXPECT_FALSE(GarageData::CanResearchNext(2));
    EXPECT_TRUE(GarageData::ResearchNext(1));
    EXPECT_EQ(GarageData::Selected, 4) << "research opens the branch's first tank, not an index outside it";
    EXPECT_EQ(GarageData::SelectedIndex(), 4);
}

TEST_F(GarageDataTest, EconomyResetsRunOnceEach) {
    // An old save with currencies but no reset flags: reset once, then kept.
    WriteFile(R"({"coins":90000,"xp":80000,"gold":7,"grantStarters1":1,"grantFlame1":1})");
    GarageData::Load();
    EXPECT_EQ(GarageData::Coins, 1500);
    EXPECT_EQ(GarageData::Xp, 1500);
    EXPECT_EQ(GarageData::Gold, 2000);
    GarageData::AddCoins(500);
    Reopen();
    GarageData::Load();
    // 1500 + 500 survives the second load, because the first one stored the reset flags.
    EXPECT_EQ(GarageData::Coins, 2000);
}

TEST_F(GarageDataTest, StarterAndFlameGrantsOpenBranchesAndForgetPremiums) {
    // Here the grant flags are the missing ones. Closed branches 0, 1 and 4 open at their first
    // tank, branch 2 keeps its progress and branch 3 stays closed. The premium tanks are taken
    // away, but their upgrade levels remain.
    WriteFile(R"({"ecoReset2":1,"ecoReset3":1,"front0":-1,"front1":-1,"front2":2,"front3":-1,"front4":-1,
                 "prem_owned":"20;21","upg20":5,"upg21":3})");
    GarageData::Load();
    EXPECT_EQ(GarageData::Frontier(0), 0);
    EXPECT_EQ(GarageData::Frontier(1), 0);
    EXPECT_EQ(GarageData::Frontier(2), 2);
    EXPECT_EQ(GarageData::Frontier(3), -1);
    EXPECT_EQ(GarageData::Frontier(4), 0);
    EXPECT_TRUE(GarageData::OwnedPremium().empty());
    EXPECT_EQ(GarageData::UpgradeLevel(20), 5);
    EXPECT_EQ(GarageData::UpgradeLevel(21), 3);
    // A second load finds the flags set and keeps a newly bought premium tank.
    GarageData::Gold = 2000;
    ASSERT_TRUE(GarageData::BuyPremium(21));
    Reopen();
    GarageData::Load();
    EXPECT_TRUE(GarageData::OwnsPremium(21));
}

TEST_F(GarageDataTest, Exchanges) {
    GarageData::Load();
    GarageData::Xp = 10;
    EXPECT_TRUE(GarageData::ExchangeXpToCoins(10));
    // Four experience make one coin: 10 give 2 coins for 8, and the remaining 2 stay with the
    // player.
    EXPECT_EQ(GarageData::Coins, 1502);
    EXPECT_EQ(GarageData::Xp, 2);
    // 3 is less than one coin's worth and also more than the 2 left; the next two calls fail on a
    // zero amount and on one coin more than the balance.
    EXPECT_FALSE(GarageData::ExchangeXpToCoins(3));
    EXPECT_FALSE(GarageData::ExchangeCoinsToXp(0));
    EXPECT_FALSE(GarageData::ExchangeCoinsToXp(1503));
    EXPECT_TRUE(GarageData::ExchangeCoinsToXp(2));
    EXPECT_EQ(GarageData::Coins, 1500);
    EXPECT_EQ(GarageData::Xp, 10);
    EXPECT_FALSE(GarageData::GoldToCoins(2001));
    EXPECT_FALSE(GarageData::GoldToXp(-1));
    EXPECT_TRUE(GarageData::GoldToCoins(2));
    EXPECT_TRUE(GarageData::GoldToXp(3));
    // One gold buys 1000 of either currency: 2000 - 2 - 3 leaves 1995, coins rise by 2000 and
    // experience by 3000.
    EXPECT_EQ(GarageData::Gold, 1995);
    EXPECT_EQ(GarageData::Coins, 3500);
    EXPECT_EQ(GarageData::Xp, 3010);
    Reopen();
    GarageData::Load();
    EXPECT_EQ(GarageData::Coins, 3500) << "every exchange is saved at once";
}

TEST_F(GarageDataTest, CurrencyAtTheLimitSaturates) {
    WriteMigrated(R"(,"coins":2147483000,"gold":2147483647)");
    GarageData::Load();
    // Only 647 more fit into a 32-bit int, so the sum has to stop at the maximum instead of
    // wrapping to a negative balance.
    GarageData::AddCoins(5000);
    EXPECT_EQ(GarageData::Coins, 2147483647);
    // At 1000 for each gold the product itself exceeds 32 bits, so the limit must hold for the
    // multiplication as well as the addition.
    EXPECT_TRUE(GarageData::GoldToXp(2147483647));
    EXPECT_EQ(GarageData::Xp, 2147483647);
}

TEST_F(GarageDataTest, UpgradesCostRisingAmountsUpToLevelFive) {
    GarageData::Load();
    // Exactly the price of all five levels: 1000 + 2000 + 3000 + 4000 + 5000.
    GarageData::Coins = 15000;
    for (int level = 0; level < 5; ++level) {
        EXPECT_EQ(GarageData::UpgradeCost(0), 1000 * (level + 1));
        EXPECT_TRUE(GarageData::BuyUpgrade(0));
    }
    EXPECT_EQ(GarageData::Coins, 0);
    EXPECT_TRUE(GarageData::IsMaxed(0));
    GarageData::Coins = 100000;
    EXPECT_FALSE(GarageData::BuyUpgrade(0));
    EXPECT_EQ(GarageData::Coins, 100000);
    EXPECT_FALSE(GarageData::BuyUpgrade(22));
}

TEST_F(GarageDataTest, ResearchNeedsAMaxedPredecessorAndTheFullPrice) {
    // The price is fully covered, so the refusal comes from the predecessor standing at level 4
    // instead of 5.
    WriteMigrated(R"(,"upg0":4,"coins":10000,"xp":10000)");
    GarageData::Load();
    EXPECT_FALSE(GarageData::CanResearchNext(0));
    EXPECT_FALSE(GarageData::ResearchNext(0));
    EXPECT_EQ(GarageData::Coins, 10000);

    GarageData::Coins = 5000;
    ASSERT_TRUE(GarageData::BuyUpgrade(0));  // level 4 -> 5 for 5000
    GarageData::Coins = 10000;
    EXPECT_EQ(GarageData::NextIndex(0), 1);
    // Research takes 10000 coins and 10000 experience together and selects the new tank.
    EXPECT_TRUE(GarageData::ResearchNext(0));
    EXPECT_EQ(GarageData::Coins, 0);
    EXPECT_EQ(GarageData::Xp, 0);
    EXPECT_EQ(GarageData::Selected, 1);
    EXPECT_TRUE(GarageData::IsResearched(1));
    EXPECT_FALSE(GarageData::IsResearched(2));
}

TEST_F(GarageDataTest, ResearchEdgesOfABranch) {
    // Tank 11, the last of branch 2, is already maxed, so its refusal below can only mean that the
    // branch has ended.
    WriteMigrated(R"(,"front3":-1,"front2":3,"coins":50000,"xp":50000,"upg11":5)");
    GarageData::Load();
    EXPECT_TRUE(GarageData::CanResearchNext(3)) << "the first tank needs no predecessor";
    EXPECT_TRUE(GarageData::ResearchNext(3));
    // Branch 3 starts at 3 * 4 = 12.
    EXPECT_EQ(GarageData::Selected, 12);
    EXPECT_FALSE(GarageData::CanResearchNext(2)) << "all four researched";
    EXPECT_FALSE(GarageData::CanResearchNext(5));
    EXPECT_FALSE(GarageData::CanResearchNext(-1));
}

TEST_F(GarageDataTest, SelectOnlyResearchedOrOwned) {
    GarageData::Load();
    GarageData::Select(13);  // branch 3 is not researched
    EXPECT_EQ(GarageData::Selected, 0);
    GarageData::Select(20);  // premium, not owned
    EXPECT_EQ(GarageData::Selected, 0);
    GarageData::Select(99);
    EXPECT_EQ(GarageData::Selected, 0);
    // Tank 8 is the first of branch 2, which is open on a fresh install. The refused calls before
    // it left the old selection in place.
    GarageData::Select(8);
    EXPECT_EQ(GarageData::Selected, 8);
    EXPECT_EQ(GarageData::RewardMult(), 1);
}

TEST_F(GarageDataTest, PremiumPurchase) {
    GarageData::Load();
    EXPECT_FALSE(GarageData::BuyPremium(3)) << "not a premium tank";
    EXPECT_FALSE(GarageData::BuyPremium(-1));
    // The starting 2000 gold pays for exactly one premium tank. It arrives at level 5, becomes the
    // selection and doubles the reward multiplier.
    EXPECT_TRUE(GarageData::BuyPremium(20));
    EXPECT_EQ(GarageData::Gold, 0);
    EXPECT_EQ(GarageData::UpgradeLevel(20), 5);
    EXPECT_EQ(GarageData::Selected, 20);
    EXPECT_EQ(GarageData::RewardMult(), 2);
    EXPECT_FALSE(GarageData::BuyPremium(20)) << "already owned";
    EXPECT_FALSE(GarageData::BuyPremium(21)) << "no gold left";
    EXPECT_EQ(ReadFile()["prem_owned"], "20");
}

TEST_F(GarageDataTest, CrewSkillStepsStopAtHalf) {
    GarageData::Load();
    // A full step from here would pass the limit, so the result must be exactly 0.5.
    GarageData::CrewSkill = 0.48f;
    GarageData::AddCrewSkill();
    EXPECT_EQ(GarageData::CrewSkill, 0.5f);
    EXPECT_EQ(GarageData::CrewPercent(), 50);
    GarageData::CrewSkill = 0.125f;  // 12.5 % rounds to the even 12
    EXPECT_EQ(GarageData::CrewPercent(), 12);
}

TEST_F(GarageDataTest, EmptyNameIsSavedAsTheDefault) {
    GarageData::Load();
    // The name can be empty in memory, for instance while it is being retyped, so the default is
    // put in when saving.
    GarageData::PlayerName = "";
    GarageData::Save();
    EXPECT_EQ(ReadFile()["pname"], "Игрок");
}

}  // namespace
}  // namespace game
