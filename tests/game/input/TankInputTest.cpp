/*
 * Checks the input queries the tank uses, with keyboard and mouse and with the touch layer in
 * charge. Touch takes over when the TouchUI setting is on and a TouchControls component exists;
 * the tests change each condition separately. The setting and the touch source are static, so the
 * fixture resets them around each test.
 */
#include <gtest/gtest.h>

#include "engine/app/Sim.h"
#include "game/hangar/SettingsData.h"
#include "game/input/TankInput.h"
#include "game/input/TouchControls.h"

namespace game {
namespace {

class TankInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsData::Reset();
        TankInput::Touch.Reset();
    }
    void TearDown() override {
        SettingsData::Reset();
        TankInput::Touch.Reset();
    }
    eng::Sim sim;
    eng::Input& in = sim.GetInput();
};

TEST_F(TankInputTest, WithoutTouchComponentKeyboardAndMouseRuleEvenWithTouchUiOn) {
    SettingsData::TouchUI = true;
    in.PressKey('w');
    in.PressMouse(eng::MouseButton::Left);
    // TA() needs the component as well as the setting; otherwise a missing touch layer would leave
    // the tank without controls.
    EXPECT_FALSE(TankInput::TA());
    EXPECT_EQ(TankInput::Vertical(in), 1);
    EXPECT_TRUE(TankInput::FireHeld(in));
    EXPECT_TRUE(TankInput::FireDown(in));
}

TEST_F(TankInputTest, TouchInForceIgnoresMouseAndKeys) {
    auto* touch = sim.GetScene().Create("GameManager")->Add<TouchControls>();
    SettingsData::TouchUI = true;
    ASSERT_TRUE(TankInput::TA());
    in.PressKey('w');
    in.PressKey(' ');
    in.PressMouse(eng::MouseButton::Left);
    in.PressMouse(eng::MouseButton::Right);
    in.AddMouseMotion({50, 30});
    // The inputs pressed above stay down for the rest of the test, so each later answer shows
    // which source is being read.
    EXPECT_EQ(TankInput::Vertical(in), 0);
    EXPECT_FALSE(TankInput::FireHeld(in));
    EXPECT_FALSE(TankInput::FireDown(in));
    EXPECT_FALSE(TankInput::SightToggleDown(in));
    EXPECT_EQ(TankInput::LookX(in), 0);

    touch->MoveV = 1.7f;
    touch->MoveH = -3;
    touch->LookX = 4;
    touch->ZoomDelta = -2;
    touch->FireDown = touch->SightDown = true;
    // The move axes are clamped to -1..1, so 1.7 reads as 1 and -3 as -1, while look and zoom pass
    // through unchanged.
    EXPECT_EQ(TankInput::Vertical(in), 1);
    EXPECT_EQ(TankInput::Horizontal(in), -1);
    EXPECT_EQ(TankInput::LookX(in), 4) << "look is not clamped";
    EXPECT_EQ(TankInput::Scroll(in), -2);
    EXPECT_TRUE(TankInput::FireDown(in));
    sim.Step();
    EXPECT_FALSE(TankInput::FireDown(in)) << "one-frame presses end with the frame";
    EXPECT_FALSE(TankInput::SightToggleDown(in));

    // The setting is read at every call; the source goes when its component goes.
    SettingsData::TouchUI = false;
    // Space and the left button have been down all along, so they count again as soon as the
    // setting is off.
    EXPECT_TRUE(TankInput::FireHeld(in));
    SettingsData::TouchUI = true;
    // `touch` dangles after this call and must not be used again.
    sim.GetScene().DestroyNow(&touch->Object());
    EXPECT_FALSE(TankInput::TA());
    EXPECT_TRUE(TankInput::FireHeld(in));
}

TEST_F(TankInputTest, FireKeyRebindAndFrameEdges) {
    in.PressKey(' ');
    in.PressMouse(eng::MouseButton::Left);
    EXPECT_TRUE(TankInput::FireDown(in));
    sim.Step();
    EXPECT_TRUE(TankInput::FireHeld(in));
    EXPECT_FALSE(TankInput::FireDown(in)) << "down only in the frame it went down";
    in.ReleaseMouse(eng::MouseButton::Left);
    EXPECT_TRUE(TankInput::FireHeld(in)) << "the fire key alone is enough";

    // Written straight to the setting, without KeyBindings::Rebind, and in force at the next
    // query. Space is still down, so the old key has lost its effect even while held.
    SettingsData::FireKey = 'f';
    EXPECT_FALSE(TankInput::FireHeld(in)) << "Space no longer fires";
    in.PressKey('f');
    EXPECT_TRUE(TankInput::FireDown(in));
    in.PressMouse(eng::MouseButton::Right);
    EXPECT_TRUE(TankInput::SightToggleDown(in));
}

}  // namespace
}  // namespace game
