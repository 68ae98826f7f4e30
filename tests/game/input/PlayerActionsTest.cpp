/*
 * Checks how several input sources are merged into one answer per action: keyboard and mouse, a
 * fake pad and the touch layer. The fixture registers the pad for each test, and the tests change
 * its states or the simulated input and then query PlayerActions or TankInput. Presses and
 * releases are edges that last until sim.Step() ends the frame.
 */
#include <gtest/gtest.h>

#include <map>

#include "engine/app/Sim.h"
#include "game/hangar/SettingsData.h"
#include "game/input/ActionSource.h"
#include "game/input/KeyBindings.h"
#include "game/input/PlayerActions.h"
#include "game/input/TankInput.h"
#include "game/input/TouchControls.h"

namespace game {
namespace {

// A device with fixed values, standing for a game controller plugged in as a further source.
struct FixedSource : ActionSource {
    std::map<Action, ActionState> states;
    // An action without an entry reads as a default ActionState, so the pad affects just the
    // actions a test sets.
    ActionState Read(Action a, const eng::Input&) const override {
        const auto it = states.find(a);
        return it == states.end() ? ActionState{} : it->second;
    }
};

class PlayerActionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsData::Reset();
        KeyBindings::ResetToDefaults();
        TankInput::Touch.Reset();
        PlayerActions::AddSource(pad);
    }
    void TearDown() override {
        // The source list refers to the fixture's own pad, whose states the tests fill in after
        // AddSource, so it must be taken out before the fixture is destroyed. One test has already
        // removed it by then, so a second removal must be harmless.
        PlayerActions::RemoveSource(pad);
        SettingsData::Reset();
        TankInput::Touch.Reset();
    }
    eng::Sim sim;
    // Refers into `sim`, so it must stay declared after it.
    eng::Input& in = sim.GetInput();
    FixedSource pad;
};

TEST_F(PlayerActionsTest, PressHoldAndReleaseLastTheirFrames) {
    in.PressKey('b');
    EXPECT_TRUE(PlayerActions::Pressed(in, Action::Airstrike));
    EXPECT_TRUE(PlayerActions::Held(in, Action::Airstrike));
    sim.Step();
    EXPECT_FALSE(PlayerActions::Pressed(in, Action::Airstrike));
    EXPECT_TRUE(PlayerActions::Held(in, Action::Airstrike));
    in.ReleaseKey('b');
    EXPECT_TRUE(PlayerActions::Released(in, Action::Airstrike));
    EXPECT_FALSE(PlayerActions::Held(in, Action::Airstrike));
    sim.Step();
    EXPECT_FALSE(PlayerActions::Released(in, Action::Airstrike));

    in.AddMouseMotion({30, -20});
    in.AddScroll(2);
    EXPECT_FLOAT_EQ(PlayerActions::Axis(in, Action::LookX), in.GetAxis("Mouse X"));
    EXPECT_FLOAT_EQ(PlayerActions::Axis(in, Action::LookY), in.GetAxis("Mouse Y"));
    EXPECT_FLOAT_EQ(PlayerActions::Axis(in, Action::Zoom), in.GetAxis("Mouse ScrollWheel"));
}

TEST_F(PlayerActionsTest, FurtherSourcesAddUpAndTouchTakesOverWhatItClaims) {
    pad.states[Action::Fire] = {true, true, false, 0};
    pad.states[Action::Throttle] = {false, false, false, 0.5f};
    pad.states[Action::Airstrike] = {true, true, false, 0};
    EXPECT_TRUE(TankInput::FireDown(in));
    EXPECT_FLOAT_EQ(TankInput::Vertical(in), 0.5f);
    in.PressKey('s');
    // The pad still gives 0.5 and the key gives -1; adding them would give -0.5.
    EXPECT_FLOAT_EQ(TankInput::Vertical(in), -1) << "the axis of largest magnitude";
    in.ReleaseKey('s');

    auto* touch = sim.GetScene().Create("GameManager")->Add<TouchControls>();
    SettingsData::TouchUI = true;
    touch->MoveV = 0.25f;
    in.PressKey('w');
    in.PressKey('b');
    // Touch wins with the smallest value, against 1 from 'w' and 0.5 from the pad, so a claimed
    // axis is not decided by magnitude.
    EXPECT_FLOAT_EQ(TankInput::Vertical(in), 0.25f);
    EXPECT_FALSE(PlayerActions::Held(in, Action::DriveForward)) << "the keys do not drive under touch";
    EXPECT_FALSE(TankInput::FireDown(in)) << "nor does any other source fire";
    EXPECT_TRUE(PlayerActions::Pressed(in, Action::Airstrike)) << "actions touch does not claim stay open";

    PlayerActions::RemoveSource(pad);
    SettingsData::TouchUI = false;
    in.ReleaseKey('b');
    sim.Step();
    EXPECT_FALSE(PlayerActions::Held(in, Action::Airstrike));
    // With touch off nothing masks the pad, so a false here shows that its Fire state went with
    // it.
    EXPECT_FALSE(TankInput::FireHeld(in));
}

}  // namespace
}  // namespace game
