/*
 * Presses key and mouse codes in simulated input and checks which player actions they set off, so
 * the binding table and the code that reads it are tested together. The bindings and the fire key
 * are static state, so the fixture resets both around each test. The tests go from the default
 * table through rebinding, with its swaps and refusals, to saving and loading, where a rejected
 * text must leave the defaults in force.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/Sim.h"
#include "game/hangar/SettingsData.h"
#include "game/input/KeyBindings.h"
#include "game/input/PlayerActions.h"

namespace game {
namespace {

using eng::MouseButton;
namespace Key = eng::Key;

class KeyBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsData::Reset();
        KeyBindings::ResetToDefaults();
    }
    // Runs after a failed ASSERT too, so a test cut short does not hand its bindings to the next
    // one.
    void TearDown() override {
        SettingsData::Reset();
        KeyBindings::ResetToDefaults();
    }
    // The button actions that `press` sets off in a fresh frame.
    std::vector<Action> PressedBy(int code) {
        eng::Input in;
        if (KeyBindings::IsMouse(code))
            in.PressMouse(KeyBindings::MouseOf(code));
        else
            in.PressKey(code);
        std::vector<Action> hit;
        // Starts at DriveForward to leave out the actions numbered before it. A comparison with a
        // one-element vector also proves that no second action fired.
        for (int i = Index(Action::DriveForward); i < kActionCount; ++i)
            if (PlayerActions::Pressed(in, static_cast<Action>(i))) hit.push_back(static_cast<Action>(i));
        return hit;
    }
};

TEST_F(KeyBindingsTest, DefaultsAreTheGamesKeysEachForOneAction) {
    const std::vector<std::pair<int, Action>> keys{
        {'w', Action::DriveForward},
        {Key::UpArrow, Action::DriveForward},
        {'s', Action::DriveBack},
        {Key::DownArrow, Action::DriveBack},
        {'a', Action::TurnLeft},
        {Key::LeftArrow, Action::TurnLeft},
        {'d', Action::TurnRight},
        {Key::RightArrow, Action::TurnRight},
        {Key::Space, Action::Fire},
        {KeyBindings::MouseCode(MouseButton::Left), Action::Fire},
        {KeyBindings::MouseCode(MouseButton::Right), Action::Sight},
        {KeyBindings::MouseCode(MouseButton::Middle), Action::TurretLock},
        {'c', Action::NextShell},
        {'v', Action::Cockpit},
        {'x', Action::EngineMode},
        {'1', Action::RepairKit},
        {'2', Action::MedKit},
        {'3', Action::Extinguisher},
        {'4', Action::SmokeScreen},
        {'b', Action::Airstrike},
        {'n', Action::Recon},
        {'g', Action::Kamikaze},
        {'m', Action::Map},
        {'t', Action::Chat},
        {Key::Tab, Action::Scoreboard},
        {Key::Escape, Action::Pause},
        {'r', Action::BackToHangar},
        {Key::F1 + 2, Action::FrameStats},
    };
    for (const auto& [code, action] : keys)
        EXPECT_EQ(PressedBy(code), std::vector<Action>{action}) << KeyBindings::CodeName(code);
    EXPECT_TRUE(PressedBy('q').empty());
    EXPECT_EQ(KeyBindings::Get(Action::Fire, 0), SettingsData::FireKey);

    // The driving axes equal the engine's named axes for every combination of the eight keys.
    const int driveKeys[] = {
        'w', 's', 'a', 'd', Key::UpArrow, Key::DownArrow, Key::LeftArrow, Key::RightArrow};
    // Eight keys give 2^8 = 256 combinations, opposite keys together included: mask 5 is binary
    // 101 and presses driveKeys[0] and [2], 'w' and 'a'.
    for (int mask = 0; mask < 256; ++mask) {
        eng::Input in;
        for (int k = 0; k < 8; ++k)
            if (mask & (1 << k)) in.PressKey(driveKeys[k]);
        ASSERT_EQ(PlayerActions::Axis(in, Action::Throttle), in.GetAxis("Vertical")) << mask;
        ASSERT_EQ(PlayerActions::Axis(in, Action::Steering), in.GetAxis("Horizontal")) << mask;
    }
}

TEST_F(KeyBindingsTest, RebindingMovesTheKeyAndAConflictSwaps) {
    // nullopt means that no other binding was displaced. A refused call returns it too, as with
    // Throttle below, so the table is read back as well.
    EXPECT_EQ(KeyBindings::Rebind(Action::Airstrike, 0, 'k'), std::nullopt);
    EXPECT_EQ(PressedBy('k'), std::vector<Action>{Action::Airstrike});
    EXPECT_TRUE(PressedBy('b').empty());

    // The fire key is a key like the others, and its rebinding is SettingsData::FireKey's.
    const auto swapped = KeyBindings::Rebind(Action::Fire, 0, 'w');
    ASSERT_TRUE(swapped);
    EXPECT_EQ(*swapped, (KeyBindings::Place{Action::DriveForward, 0}));
    EXPECT_EQ(SettingsData::FireKey, 'w');
    // Fire gave up Space for 'w', so DriveForward's slot 0 receives Space and neither action loses
    // a key.
    EXPECT_EQ(KeyBindings::Get(Action::DriveForward, 0), Key::Space);
    EXPECT_EQ(PressedBy('w'), std::vector<Action>{Action::Fire});
    EXPECT_EQ(PressedBy(Key::Space), std::vector<Action>{Action::DriveForward});

    // A key may replace a mouse button; the button then goes to the slot the key came from.
    KeyBindings::Rebind(Action::Sight, 1, 'e');
    EXPECT_EQ(PressedBy('e'), std::vector<Action>{Action::Sight});
    // 'e' came from no slot, so the right button has nowhere to go and ends up unbound.
    EXPECT_TRUE(PressedBy(KeyBindings::MouseCode(MouseButton::Right)).empty());

    // Refused: the axes, codes that are no key, slots that do not exist.
    EXPECT_EQ(KeyBindings::Rebind(Action::Throttle, 0, 'k'), std::nullopt);
    EXPECT_EQ(KeyBindings::Get(Action::Throttle, 0), KeyBindings::kNone);
    KeyBindings::Rebind(Action::Map, 0, Key::kCount);
    KeyBindings::Rebind(Action::Map, 0, -5);
    KeyBindings::Rebind(Action::Map, 2, 'z');
    EXPECT_EQ(KeyBindings::Get(Action::Map, 0), 'm');

    KeyBindings::ResetToDefaults();
    EXPECT_EQ(SettingsData::FireKey, Key::Space);
    EXPECT_EQ(PressedBy('b'), std::vector<Action>{Action::Airstrike});
    EXPECT_EQ(PressedBy('w'), std::vector<Action>{Action::DriveForward});
}

TEST_F(KeyBindingsTest, SavedTableLoadsBackAndABadOneFallsBackToTheDefaults) {
    KeyBindings::Rebind(Action::Map, 0, 'k');
    KeyBindings::Rebind(Action::Chat, 1, Key::F1);
    KeyBindings::Rebind(Action::Pause, 0, 'p');
    const std::string saved = KeyBindings::Serialize();
    KeyBindings::ResetToDefaults();
    ASSERT_TRUE(KeyBindings::Load(saved));
    EXPECT_EQ(KeyBindings::Get(Action::Map, 0), 'k');
    EXPECT_EQ(KeyBindings::Get(Action::Chat, 1), Key::F1);
    EXPECT_EQ(KeyBindings::Get(Action::Pause, 0), 'p');
    EXPECT_EQ(KeyBindings::Serialize(), saved);

    // Codes are saved in decimal: 'k' is 107 and 't' is 116. Chat keeps 't' in slot 0, so the edit
    // gives one key to two actions.
    std::string duplicate = saved;
    duplicate.replace(duplicate.find("map:107"), 7, "map:116");  // Chat's 't' twice
    std::string unknown = saved + ";warp:1,0";
    std::string missing = saved.substr(saved.find(';') + 1);
    // The replace calls work on temporary copies, so `saved` stays intact for the loads below.
    const std::vector<std::string> bad{
        "",
        "garbage",
        missing,
        duplicate,
        unknown,
        saved + ";map:1,2",
        std::string(saved).replace(saved.find("map:107"), 7, "map:9999"),
        std::string(saved).replace(saved.find("map:107"), 7, "map:1x"),
        std::string(saved).replace(saved.find("map:107,0"), 9, "map:107"),
    };
    // A table saved before the frame statistics had an action still loads: the action takes F3,
    // or no key where the player had given F3 to something else.
    const auto without = [](std::string table) {
        // Cuts the entry with its leading separator: ";stats:5,0" followed by another ';' loses 10
        // characters. If the entry is last, find gives npos, and erase clamps the huge count to
        // the end of the string.
        const size_t at = table.find(";stats:");
        return at == std::string::npos ? table : table.erase(at, table.find(';', at + 1) - at);
    };
    ASSERT_TRUE(KeyBindings::Load(without(saved)));
    EXPECT_EQ(KeyBindings::Get(Action::Map, 0), 'k');
    EXPECT_EQ(KeyBindings::Get(Action::FrameStats, 0), Key::F1 + 2);
    // Chat's slot 1 held F1, so this swap moves F1 to FrameStats. The cut then drops that entry,
    // and Load must not give FrameStats the F3 that Chat now holds.
    KeyBindings::Rebind(Action::Chat, 1, Key::F1 + 2);
    ASSERT_TRUE(KeyBindings::Load(without(KeyBindings::Serialize())));
    EXPECT_EQ(KeyBindings::Get(Action::Chat, 1), Key::F1 + 2);
    EXPECT_EQ(KeyBindings::Get(Action::FrameStats, 0), KeyBindings::kNone);
    KeyBindings::ResetToDefaults();

    for (const std::string& table : bad) {
        // Map is moved off its default first, so finding 'm' afterwards proves that a failed Load
        // resets the table and does not just leave it alone.
        KeyBindings::Rebind(Action::Map, 0, 'k');
        EXPECT_FALSE(KeyBindings::Load(table)) << table;
        EXPECT_EQ(KeyBindings::Get(Action::Map, 0), 'm') << table;
        // The texts made from `saved` bind Pause to 'p', so Escape here shows that no part of a
        // rejected table was kept.
        EXPECT_EQ(KeyBindings::Get(Action::Pause, 0), Key::Escape) << table;
    }
}

}  // namespace
}  // namespace game
