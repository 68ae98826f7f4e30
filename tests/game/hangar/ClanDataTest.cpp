/*
 * Runs the clan rules against a real temporary preference file: loading, paid creation, free
 * joining, leaving, clamping and random tags. Garage data is loaded along with the clan, because
 * creating a clan is paid from the garage's coins. The tests then compare the static fields with
 * what reached the file.
 */
#include <gtest/gtest.h>

#include "../TempPrefs.h"
#include "engine/core/Random.h"
#include "game/hangar/ClanData.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/SettingsData.h"

namespace game {
namespace {

class ClanDataTest : public testing::TempPrefs {
protected:
    // The four flags mark the migrations as done; without the ecoReset ones, loading would replace
    // the given coins with 1500.
    void LoadAll(int coins) {
        WriteFile(R"({"ecoReset2": 1, "ecoReset3": 1, "grantStarters1": 1, "grantFlame1": 1, "coins": )" +
                  std::to_string(coins) + "}");
        GarageData::Load();
        ClanData::Load();
    }
};

TEST_F(ClanDataTest, AFreshLoadHasNoClanAndColourOne) {
    LoadAll(0);
    EXPECT_FALSE(ClanData::HasClan);
    EXPECT_EQ(ClanData::ColorIndex, 1);
    EXPECT_EQ(ClanData::Prefix(), "");
}

TEST_F(ClanDataTest, CreatingCostsTenThousandCoins) {
    LoadAll(9999);
    EXPECT_FALSE(ClanData::Create("WOLF", "Волки", 4, true));
    EXPECT_EQ(GarageData::Coins, 9999);
    EXPECT_FALSE(ReadFile().contains("clan_has"));

    // 9999 + 1 is exactly the price, so the next two refusals can only come from the tag, and
    // neither may take coins.
    GarageData::AddCoins(1);
    EXPECT_FALSE(ClanData::Create("  ", "Волки", 4, true)) << "blank tag";
    EXPECT_FALSE(ClanData::Create("W;F", "Волки", 4, true)) << "list separator";
    EXPECT_EQ(GarageData::Coins, 10000);
    // Spaces around the tag and name are trimmed before they are stored.
    EXPECT_TRUE(ClanData::Create(" WOLF ", " Волки ", 4, true));
    EXPECT_EQ(ReadFile()["coins"], 0);
    EXPECT_EQ(ReadFile()["clan_tag"], "WOLF");
    EXPECT_EQ(ReadFile()["clan_name"], "Волки");
    EXPECT_EQ(ClanData::Prefix(), "[WOLF] ");
    const eng::Color green = SettingsData::Palette[4].color;
    EXPECT_EQ(ClanData::TagColor().g, green.g);

    // The price is affordable again, which leaves the existing membership as the only reason to
    // refuse.
    GarageData::AddCoins(10000);
    EXPECT_FALSE(ClanData::Create("NEW", "Другие", 1, false)) << "already in a clan";
    EXPECT_EQ(GarageData::Coins, 10000);
}

TEST_F(ClanDataTest, JoiningIsFreeAndLeavingKeepsTheColour) {
    LoadAll(0);
    ClanData::Join("WAR", "Стальные Волки", 1);
    EXPECT_TRUE(ClanData::HasClan);
    EXPECT_TRUE(ClanData::OpenJoin);
    EXPECT_EQ(GarageData::Coins, 0);
    ClanData::Leave();
    EXPECT_EQ(ClanData::Prefix(), "");
    const auto saved = ReadFile();
    EXPECT_EQ(saved["clan_has"], 0);
    EXPECT_EQ(saved["clan_tag"], "");
    EXPECT_EQ(saved["clan_color"], 1);
    EXPECT_EQ(saved["clan_open"], 1);
}

TEST_F(ClanDataTest, StoredValuesAndTheTagColourClamp) {
    // A stored colour of 12 lies past the palette and resolves to entry 7 when the tag colour is
    // read.
    WriteFile(R"({"clan_has": 2, "clan_tag": "X", "clan_color": 12})");
    ClanData::Load();
    EXPECT_FALSE(ClanData::HasClan) << "only 1 means true";
    EXPECT_EQ(ClanData::Prefix(), "");
    EXPECT_EQ(ClanData::TagColor().b, SettingsData::Palette[7].color.b);
}

TEST_F(ClanDataTest, RandomTagsUseTheAlphabetWithoutIAndO) {
    // A fixed seed keeps the 1500 drawn characters the same on every run.
    eng::Random::Seed(7);
    for (int i = 0; i < 500; ++i) {
        const std::string tag = ClanData::RandomTag();
        ASSERT_EQ(tag.size(), 3u);
        EXPECT_EQ(tag.find_first_not_of("ABCDEFGHJKLMNPQRSTUVWXYZ0123456789"), std::string::npos) << tag;
    }
}

}  // namespace
}  // namespace game
