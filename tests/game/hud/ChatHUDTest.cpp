/*
 * Checks the battle chat by driving a simulated battle through the shared fixture and reading the
 * chat's log after each action. Quick phrases come from key taps or the touch button, bot lines
 * from direct BotChatter calls or the game clock, and both end up in the same log. The phrase
 * position outlives a battle while the log does not, so the order of steps inside a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "HudBattle.h"
#include "engine/core/Random.h"
#include "game/hangar/GarageData.h"
#include "game/hud/ChatHUD.h"
#include "game/hud/HealthBar.h"

namespace game {
namespace {

class ChatHUDTest : public testing::HudBattle {
protected:
    ChatHUD& Chat() { return *ChatHUD::Instance(); }
};

TEST_F(ChatHUDTest, QuickPhrasesGoInOrderAndTheLogKeepsSixLines) {
    StartBattle();
    ChatHUD& chat = Chat();
    // A bot line falling among the taps would shift the log, so its due time is kept and compared
    // with the clock after the loop.
    const double botTime = chat.NextBotChatter();
    std::vector<std::string> said;
    for (int i = 0; i < 13; ++i) {
        sim.TapKey('t');
        ASSERT_FALSE(chat.Log().empty());
        said.push_back(chat.Log().back().text);
        EXPECT_EQ(chat.Log().back().who, GarageData::PlayerName);
        EXPECT_LE(chat.Log().size(), ChatHUD::kMaxLines);
    }
    ASSERT_LT(sim.GetScene().GetTime().Now(), botTime) << "no bot line in between";
    for (int i = 0; i < 12; ++i) EXPECT_EQ(said[i], ChatHUD::Quick[i].ru);
    EXPECT_EQ(said[12], "Атакую!");
    ASSERT_EQ(chat.Log().size(), 6u);
    // Thirteen taps leave said[7] to said[12] in the six places, so the front is phrase 7. The
    // thirteenth tap has wrapped round to phrase 0, which makes phrase 1 the next one.
    EXPECT_EQ(chat.Log().front().text, ChatHUD::Quick[7].ru) << "the oldest lines were pushed out";

    ChatHUD::QuickSend();
    EXPECT_EQ(chat.Log().back().text, ChatHUD::Quick[1].ru) << "the touch button sends the next phrase";
    gm->EnterHangar();
    sim.Step();
    EXPECT_TRUE(chat.Log().empty()) << "the log lives only in battle";
    StartBattle();
    sim.TapKey('t');
    EXPECT_EQ(chat.Log().back().text, ChatHUD::Quick[2].ru) << "the phrases continue across battles";
}

TEST_F(ChatHUDTest, BotChatterPicksALivingTankOtherThanThePlayer) {
    // The first battle's opening line goes to the tanks its set-up spawned; the next battle starts
    // with the log empty and the next line still seconds away.
    StartBattle();
    gm->EnterHangar();
    sim.Step();
    StartBattle();
    ChatHUD& chat = Chat();
    for (int i = 0; i < 20; ++i) chat.BotChatter(*gm);
    EXPECT_TRUE(chat.Log().empty()) << "only the player's tank: every pick fails";

    TankAt(Team::Enemy, {10, 0, 0})->current = 0;
    Health* named = TankAt(Team::Player, {-10, 0, 0});
    eng::Random::Seed(11);
    ASSERT_TRUE(chat.Log().empty());
    int spoken = 0;
    // Stopping at kMaxLines keeps the log from overflowing: once it is full, a new line pushes out
    // an old one and the unchanged size would look like a failed pick.
    for (size_t i = 0; i < ChatHUD::kMaxLines; ++i) {
        const size_t n = chat.Log().size();
        chat.BotChatter(*gm);
        if (chat.Log().size() == n) continue;
        ++spoken;
        const ChatHUD::Line& l = chat.Log().back();
        EXPECT_EQ(l.who, "Союзник");
        EXPECT_EQ(l.col, eng::Color(0.7f, 1, 0.7f, 1));
        EXPECT_TRUE(std::any_of(ChatHUD::BotLines.begin(), ChatHUD::BotLines.end(),
                                [&](const ChatHUD::Phrase& p) { return l.text == p.ru; }))
            << l.text;
    }
    EXPECT_GE(spoken, 5) << "one living bot among three tanks is nearly always found within six picks";

    named->current = 0;
    Health* bare = TankAt(Team::Enemy, {0, 0, 10});
    sim.GetScene().Destroy(bare->Get<HealthBar>());
    sim.Step();
    for (int i = 0; i < 10; ++i) chat.BotChatter(*gm);
    EXPECT_EQ(chat.Log().back().who, "Боец") << "no bar, no name";
    EXPECT_EQ(chat.Log().back().col, eng::Color(1, 0.6f, 0.55f, 1));
}

TEST_F(ChatHUDTest, BotLinesFollowTheGameClockAndLinesFadeOnRealTime) {
    StartBattle();
    ChatHUD& chat = Chat();
    const double next = chat.NextBotChatter();
    EXPECT_GE(next - sim.GetScene().GetTime().Now(), 7 - 0.06);
    EXPECT_LE(next - sim.GetScene().GetTime().Now(), 14);
    sim.TapKey(eng::Key::Escape);
    // Twenty seconds exceed the longest wait of 14 s, so a timer running on real time would have
    // fired and moved the due time.
    sim.StepSeconds(20);
    EXPECT_EQ(chat.NextBotChatter(), next) << "no bot lines while paused";

    // The values fit (9 - age) / 2, capped at 1 but not clamped below: age 8 gives 0.5 and age 10
    // gives -0.5.
    const std::pair<double, float> fades[] = {{0, 1}, {7, 1}, {8, 0.5f}, {9, 0}, {10, -0.5f}};
    for (auto [age, a] : fades) EXPECT_NEAR(ChatHUD::Opacity(age), a, 1e-6f) << age;
}

}  // namespace
}  // namespace game
