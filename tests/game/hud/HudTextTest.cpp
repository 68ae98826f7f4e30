/*
 * Checks the text the HUD shows by calling HudText functions with plain values and comparing whole
 * strings, with no scene or battle behind them. Most tests are small tables of input and expected
 * text, picked at the edges where rounding, clamping or a missing part changes the result. The
 * key-name test at the end differs: it edits the static binding table, so it puts the defaults
 * back before reading anything.
 */
#include <gtest/gtest.h>

#include "game/hangar/SettingsData.h"
#include "game/hud/HudText.h"
#include "game/input/KeyBindings.h"
#include "game/tank/TankStats.h"

namespace game {
namespace {

TEST(HudTextTest, CountdownRoundsUpToWholeSeconds) {
    // Seconds are rounded up before they are split: 61.2 becomes 62, shown as 1:02. Seconds take
    // two digits, minutes are not padded, and a negative time stays at 0:00.
    const std::pair<float, const char*> cases[] = {{61.2f, "1:02"}, {59.0f, "0:59"}, {0.01f, "0:01"},
                                                   {0, "0:00"},     {-3, "0:00"},    {600, "10:00"}};
    for (auto [seconds, shown] : cases) EXPECT_EQ(HudText::Countdown(seconds), shown) << seconds;
}

TEST(HudTextTest, ResultTextSplitsIntoHeadlineAndBody) {
    struct Case {
        const char* text;
        const char* headline;
        const char* body;
    };
    // The first line break is the cut. An empty first line gets the stock headline, and a body
    // that isn't empty ends in a line break even if the input had none.
    const Case cases[] = {
        {"ПОБЕДА!\n+200 монет", "ПОБЕДА!", "+200 монет\n"},
        {"ПОРАЖЕНИЕ\n+50 монет\nСерия побед прервана", "ПОРАЖЕНИЕ", "+50 монет\nСерия побед прервана\n"},
        {"", "БОЙ ОКОНЧЕН", ""},
        {"ПОБЕДА!", "ПОБЕДА!", ""},
        {"\n+10 монет", "БОЙ ОКОНЧЕН", "+10 монет\n"},
    };
    for (const Case& c : cases) {
        const HudText::Result r = HudText::SplitResult(c.text);
        EXPECT_EQ(r.headline, c.headline) << c.text;
        EXPECT_EQ(r.body, c.body) << c.text;
    }
}

TEST(HudTextTest, HitPointsRoundUpAndMaximumRoundsHalfToEven) {
    EXPECT_EQ(HudText::HpPair(0, 500), "0/500");
    EXPECT_EQ(HudText::HpPair(250.2f, 500), "251/500");
    EXPECT_EQ(HudText::HpPair(-12, 500), "0/500");
    // The two halves round differently: the maximum 2.5 goes to the even 2, and 3.5 below goes to
    // 4.
    EXPECT_EQ(HudText::HpPair(2, 2.5f), "2/2");
    EXPECT_EQ(HudText::HpPair(3.5f, 3.5f), "4/4");
    EXPECT_EQ(HudText::HpPair(499.0001f, 500.4f), "500/500");
}

TEST(HudTextTest, TileShowsTheWholeSecondsLeftRoundedUp) {
    const float cooldown = 30;
    const std::pair<float, int> cases[] = {{2.1f, 3}, {2.0f, 2}, {29.5f, 30}, {0.01f, 1}};
    // TileSeconds takes the elapsed share, not the time left: 2.1 of 30 seconds left goes in as
    // 0.93 and comes out as 3. The exact 2.0 matters because the float round trip can land a hair
    // above 2, which must not show as 3.
    for (auto [left, shown] : cases)
        EXPECT_EQ(HudText::TileSeconds(1 - left / cooldown, cooldown), shown) << left;
}

TEST(HudTextTest, SpeedIsSixTimesTheAbsoluteDrivingSpeed) {
    // Reversing shows no minus sign: 2.5 times 6 is 15.
    EXPECT_EQ(HudText::Speed(-2.5f), "15");
    EXPECT_EQ(HudText::Speed(7), "42");
    // A T-34 at its driving top speed shows its catalogue speed.
    EXPECT_EQ(HudText::Speed(TankStats::T34.MaxSpeedUp(0) * 0.6f), "55");
    EXPECT_EQ(HudText::Speed(0), "0");
}

TEST(HudTextTally, TheEndScreenSaysWhatTheBattleEarnedBesideTheBalance) {
    EXPECT_EQ(HudText::EndTally(500, 300, 400, 5, 12345, "R"),
              "Очки: 500\nЗа бой: +300 монет · +400 опыта · уничтожено врагов: 5\nМонеты: 12345\n\n"
              "Нажмите R — выйти в ангар");
}

TEST(HudTextTest, KeyNamesFollowTheBindings) {
    KeyBindings::ResetToDefaults();
    EXPECT_EQ(HudText::KeyHelp(),
              "WASD — движение · A/D — корпус\n"
              "Мышь — камера и башня · ЛКМ/Пробел — огонь\n"
              "ПКМ/колесо — прицел · зум · X — двигатель · V — кабина\n"
              "C — снаряд · 4 — дым · M — миникарта · 1/2/3 — ремонт/аптечка/огонь\n"
              "B — авиаудар · N — разведдрон · G — камикадзе\n"
              "Esc — меню/выход · R — заново");
    KeyBindings::Rebind(Action::Airstrike, 0, 'k');
    // Function key codes are consecutive, so F1 + 1 is F2. Letters are bound in lower case and
    // shown in upper case.
    KeyBindings::Rebind(Action::Sight, 0, eng::Key::F1 + 1);
    KeyBindings::Rebind(Action::Pause, 0, 'p');
    EXPECT_EQ(HudText::Key(Action::Airstrike), "K");
    EXPECT_EQ(HudText::Key(Action::Sight), "F2");
    EXPECT_NE(HudText::KeyHelp().find("K — авиаудар"), std::string::npos);
    EXPECT_NE(HudText::KeyHelp().find("P — меню"), std::string::npos);
    SettingsData::Reset();
}

}  // namespace
}  // namespace game
