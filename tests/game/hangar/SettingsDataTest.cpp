/*
 * Checks how the settings are loaded, read, stepped and saved. The settings are static members of
 * SettingsData, shared by all code in the process, so each test sets or loads the values it relies
 * on. Load takes what the preferences file holds almost as it stands, and the reading helpers
 * bring a stray value back into range when it is used. The round-trip tests follow the order Load,
 * change, Save, Reset, Reopen, Load, so that the final values can only have come from the file.
 */
#include <gtest/gtest.h>

#include "../TempPrefs.h"
#include "game/hangar/Loc.h"
#include "game/hangar/SettingsData.h"

namespace game {
namespace {

using SettingsDataTest = testing::TempPrefs;

// Both passes load with nothing stored, so the argument may change TouchUI alone; every other
// value has to come out the same for true and for false.
TEST_F(SettingsDataTest, FreshInstallDefaultsByPlatform) {
    for (bool mobile : {true, false}) {
        SettingsData::Load(mobile);
        EXPECT_EQ(SettingsData::Language, Lang::RU);
        EXPECT_EQ(SettingsData::SensAim, 2.5f);
        EXPECT_EQ(SettingsData::SensScope, 2.5f);
        EXPECT_EQ(SettingsData::FireKey, 32);
        EXPECT_EQ(SettingsData::CrosshairStyle, 0);
        EXPECT_EQ(SettingsData::CrosshairColor, 0);
        EXPECT_EQ(SettingsData::TouchUI, mobile);
        EXPECT_EQ(SettingsData::AIDifficulty, Difficulty::Normal);
    }
    // A default sensitivity of 2.5 gives an aim factor of 3.0, which is 1.2 per unit, and a scope
    // factor of 1.4, which is 0.56 per unit.
    EXPECT_FLOAT_EQ(SettingsData::AimFactor(), 3.0f);
    EXPECT_FLOAT_EQ(SettingsData::ScopeFactor(), 1.4f);
}

TEST_F(SettingsDataTest, StoredValuesAreTakenAsTheyAre) {
    WriteFile(
        R"({"set_lang":5,"set_touch":2,"set_chColor":12,"set_chStyle":9,"set_sensAim":0.0,"set_sensScope":10.0,"set_diff":7})");
    SettingsData::Load(true);
    EXPECT_EQ(SettingsData::AIDifficulty, Difficulty::Normal) << "an unknown level reads as Normal";
    EXPECT_FALSE(SettingsData::TouchUI) << "only 1 means on";
    EXPECT_EQ(SettingsData::CrosshairStyle, 9);
    EXPECT_EQ(Loc::T("ру", "en", "zh"), "ру") << "unknown language reads as Russian";
    // Index 12 is past the end of the palette and draws with entry 7, while CrosshairStyle above
    // keeps its stored 9. Further down, -1 gives white, and passing true gives a colour of its
    // own.
    EXPECT_EQ(SettingsData::CrosshairCol(false), SettingsData::Palette[7].color);
    // A stored sensitivity of 0 still yields 0.05, so the aim never stops responding altogether.
    // The scope value of 10 gives 10 * 0.56 = 5.6.
    EXPECT_FLOAT_EQ(SettingsData::AimFactor(), 0.05f);
    EXPECT_FLOAT_EQ(SettingsData::ScopeFactor(), 5.6f);
    SettingsData::CrosshairColor = -1;
    EXPECT_EQ(SettingsData::CrosshairCol(false), eng::Color(1, 1, 1, 1));
    EXPECT_EQ(SettingsData::CrosshairCol(true), eng::Color(0.95f, 0.82f, 0.3f, 1));
}

// Loc::T takes its texts in the order Russian, English, Chinese. Both it and StyleNames look at
// Language on each call, so a change of language shows without another Load.
TEST_F(SettingsDataTest, LanguagePicksTexts) {
    SettingsData::Language = Lang::EN;
    EXPECT_EQ(Loc::T("а", "b", "c"), "b");
    EXPECT_EQ(SettingsData::StyleNames()[2], "Fire (T)");
    SettingsData::Language = Lang::ZH;
    EXPECT_EQ(Loc::T("а", "b", "c"), "c");
    EXPECT_EQ(SettingsData::StyleNames()[3], "维修/治疗");
    SettingsData::Language = Lang::RU;
    EXPECT_EQ(SettingsData::StyleNames()[0], "Крест");
}

TEST_F(SettingsDataTest, FrameCapStepsThroughItsChoicesAndMendsAStrayValue) {
    SettingsData::Load(false);
    EXPECT_EQ(SettingsData::FrameCapValue(), -1) << "the display's rate by default";
    std::vector<int32_t> seen;
    int32_t cap = SettingsData::FrameCapValue();
    // Five steps from -1 visit every choice and end where they began: 30, 60, 120, 0, -1.
    for (int i = 0; i < 5; ++i) seen.push_back(cap = SettingsData::NextFrameCap(cap));
    EXPECT_EQ(seen, (std::vector<int32_t>{30, 60, 120, 0, -1}));
    WriteFile(R"({"set_fps":45})");
    Reopen();
    SettingsData::Load(false);
    // The member keeps the raw 45, and only FrameCapValue turns it into the default. Stepping on
    // from 45 also lands on -1 rather than on a neighbouring choice, which brings the player back
    // into the cycle.
    EXPECT_EQ(SettingsData::FrameCap, 45);
    EXPECT_EQ(SettingsData::FrameCapValue(), -1) << "not a choice: the default";
    EXPECT_EQ(SettingsData::NextFrameCap(45), -1);
}

// A Save that comes before any Load must not create the file; otherwise values that were never
// read from the store could replace the player's own.
TEST_F(SettingsDataTest, SaveWritesEveryKeyOnlyAfterLoad) {
    SettingsData::FireKey = 'f';
    SettingsData::Save();
    EXPECT_FALSE(std::filesystem::exists(File()));

    SettingsData::Load(false);
    // Set again because Load has just overwritten the member with its default.
    SettingsData::FireKey = 'f';
    SettingsData::TouchUI = true;
    SettingsData::Language = Lang::ZH;
    SettingsData::InterfaceSize = 120;
    SettingsData::TouchSize = 135;
    SettingsData::TouchOpacity = 60;
    SettingsData::AIDifficulty = Difficulty::Hard;
    SettingsData::Save();
    const auto saved = ReadFile();
    // the seven settings, frame cap, difficulty, touch size and opacity, interface size, server
    EXPECT_EQ(saved.size(), 13u);
    EXPECT_EQ(saved["set_server"], "127.0.0.1");
    EXPECT_EQ(saved["set_uiSize"], 120);
    // Enums are stored as their numbers, Hard as 2 and ZH as 2, and the touch switch as 1 rather
    // than true. Renumbering an enum would change the meaning of files already saved.
    EXPECT_EQ(saved["set_diff"], 2);
    EXPECT_EQ(saved["set_fireKey"], 'f');
    EXPECT_EQ(saved["set_touch"], 1);
    EXPECT_EQ(saved["set_lang"], 2);
    SettingsData::Reset();
    Reopen();
    SettingsData::Load(false);
    EXPECT_EQ(SettingsData::FireKey, 'f');
    EXPECT_TRUE(SettingsData::TouchUI);
    EXPECT_EQ(SettingsData::TouchSize, 135);
    EXPECT_EQ(SettingsData::TouchOpacity, 60);
    EXPECT_EQ(SettingsData::AIDifficulty, Difficulty::Hard);
    EXPECT_EQ(SettingsData::InterfaceSize, 120);
}

// A port is optional but must lie in 1 to 65535 when a colon is present: 65535 passes, while 0,
// 65536, an empty port and trailing letters are refused. Spaces around the address are trimmed,
// and a space inside it is refused. An IPv6 address such as ::1 does not fit the host and port
// form.
TEST_F(SettingsDataTest, ServerAddressTakesHostOrHostAndPortOnly) {
    struct Case {
        const char* typed;
        const char* kept;  // null: not an address
    } cases[] = {
        {"127.0.0.1", "127.0.0.1"},
        {"  arena.example.org:7000 ", "arena.example.org:7000"},
        {"10.0.0.5:65535", "10.0.0.5:65535"},
        {"", nullptr},
        {"   ", nullptr},
        {"host:", nullptr},
        {"host:0", nullptr},
        {"host:65536", nullptr},
        {"host:77x", nullptr},
        {":7777", nullptr},
        {"a b", nullptr},
        {"::1", nullptr},
        {"300.1.1.1", nullptr},
        {"bad_name", nullptr},
    };
    for (const Case& c : cases) {
        const auto got = SettingsData::CleanServerAddress(c.typed);
        if (c.kept)
            EXPECT_EQ(got, std::optional<std::string>(c.kept)) << c.typed;
        else
            EXPECT_FALSE(got) << c.typed;
    }
    // Every character here is allowed, so the length alone has to cause the refusal.
    EXPECT_FALSE(SettingsData::CleanServerAddress(std::string(300, 'a')));

    // Saved and read back; a hand-edited bad address loads as the default.
    SettingsData::Load(false);
    EXPECT_EQ(SettingsData::ServerAddress, "127.0.0.1");
    SettingsData::ServerAddress = "arena.example.org:7000";
    SettingsData::Save();
    SettingsData::Reset();
    Reopen();
    SettingsData::Load(false);
    EXPECT_EQ(SettingsData::ServerAddress, "arena.example.org:7000");
    WriteFile(R"({"set_server":"http://x/;rm"})");
    // ServerAddress still holds the arena address at this point, so Load has to assign the default
    // and not merely skip the refused value.
    SettingsData::Load(false);
    EXPECT_EQ(SettingsData::ServerAddress, "127.0.0.1");
}

TEST_F(SettingsDataTest, InterfaceScaleIsClampedIntoItsRange) {
    // The size is a percentage, limited to 85 to 130 when it is read: 40 gives 0.85 and 400 gives
    // 1.3. The first element spells out std::pair so that the list's type can be deduced; the bare
    // braces after it convert to that type.
    for (auto [stored, scale] : {std::pair{100, 1.0f}, {85, 0.85f}, {130, 1.3f}, {40, 0.85f}, {400, 1.3f}}) {
        SettingsData::InterfaceSize = stored;
        EXPECT_FLOAT_EQ(SettingsData::InterfaceScale(), scale) << stored;
    }
}

}  // namespace
}  // namespace game
