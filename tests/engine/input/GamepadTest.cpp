// The merged pad's dead zones, curve and trigger edges, and the last device used.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/Input.h"

namespace eng {
namespace {

TEST(Gamepad, SticksHaveARadialDeadZoneAndACurveUpToOne) {
    struct Case {
        float x, yDown;     // as fed
        float length;       // of the stick read
    };
    const float mid = std::pow((0.6f - Gamepad::kStickDeadZone) / (1 - Gamepad::kStickDeadZone), Gamepad::kCurve);
    for (const Case& c : {Case{0.15f, 0, 0}, Case{0.12f, -0.12f, 0}, Case{0.6f, 0, mid}, Case{0, -0.6f, mid},
                          Case{1, 0, 1}, Case{1, -1, 1}}) {
        Gamepad pad;
        pad.SetAxis(PadAxis::LeftX, c.x);
        pad.SetAxis(PadAxis::LeftY, c.yDown);
        const Vec2 s = pad.LeftStick();
        EXPECT_NEAR(std::sqrt(s.x * s.x + s.y * s.y), c.length, 1e-4f) << c.x << "," << c.yDown;
        if (c.length > 0) {
            // The direction is kept, with y turned to point up.
            EXPECT_GE(s.x * c.x, 0);
            EXPECT_GE(s.y * -c.yDown, 0);
        }
    }
    Gamepad pad;
    pad.SetAxis(PadAxis::RightX, std::nanf(""));
    pad.SetAxis(PadAxis::RightY, 7);  // out of range: clamped
    EXPECT_FLOAT_EQ(pad.Raw(PadAxis::RightX), 0);
    EXPECT_FLOAT_EQ(pad.RightStick().y, -1);
}

TEST(Gamepad, TriggersPressAndReleaseAsButtonsOncePerCrossing) {
    Gamepad pad;
    pad.SetAxis(PadAxis::RightTrigger, 0.05f);
    EXPECT_FLOAT_EQ(pad.Trigger(PadAxis::RightTrigger), 0);
    pad.SetAxis(PadAxis::RightTrigger, 0.9f);
    EXPECT_TRUE(pad.TriggerHeld(PadAxis::RightTrigger));
    EXPECT_TRUE(pad.TriggerPressed(PadAxis::RightTrigger));
    pad.EndFrame();
    EXPECT_TRUE(pad.TriggerHeld(PadAxis::RightTrigger));
    EXPECT_FALSE(pad.TriggerPressed(PadAxis::RightTrigger));
    pad.SetAxis(PadAxis::RightTrigger, 0.2f);
    EXPECT_TRUE(pad.TriggerReleased(PadAxis::RightTrigger));
    EXPECT_FALSE(pad.TriggerPressed(PadAxis::LeftTrigger));
}

TEST(Gamepad, TheLastPadUnpluggedReleasesEverythingOnce) {
    Gamepad pad;
    pad.OnConnected();
    pad.OnConnected();
    pad.Press(PadButton::A);
    pad.SetAxis(PadAxis::LeftY, -1);
    pad.EndFrame();
    pad.OnDisconnected();
    EXPECT_FALSE(pad.DisconnectedThisFrame()) << "one pad is still there";
    EXPECT_TRUE(pad.Held(PadButton::A));
    pad.OnDisconnected();
    EXPECT_TRUE(pad.DisconnectedThisFrame());
    EXPECT_FALSE(pad.Connected());
    EXPECT_FALSE(pad.Held(PadButton::A));
    EXPECT_TRUE(pad.Released(PadButton::A));
    EXPECT_FLOAT_EQ(pad.LeftStick().y, 0);
    pad.EndFrame();
    EXPECT_FALSE(pad.DisconnectedThisFrame());
    pad.OnDisconnected();  // a stray event with no pad left
    EXPECT_FALSE(pad.DisconnectedThisFrame());
}

TEST(InputDevice, TheLastDeviceUsedFollowsPressesAndRealMovementOnly) {
    Input in;
    EXPECT_EQ(in.LastDevice(), InputDevice::KeyboardMouse);
    in.PressPad(PadButton::X);
    EXPECT_EQ(in.LastDevice(), InputDevice::Gamepad);
    in.MoveMouseTo({100, 100});  // the first position is no movement
    in.MoveMouseTo({101, 102});  // a nudge of the desk
    in.AddMouseMotion({1, -1});
    EXPECT_EQ(in.LastDevice(), InputDevice::Gamepad);
    in.SetPadAxis(PadAxis::LeftX, 0.1f);  // resting in the dead zone: no use of the pad
    in.PressKey('w');
    EXPECT_EQ(in.LastDevice(), InputDevice::KeyboardMouse);
    in.SetPadAxis(PadAxis::LeftX, 0.1f);
    EXPECT_EQ(in.LastDevice(), InputDevice::KeyboardMouse);
    in.SetPadAxis(PadAxis::LeftX, 0.8f);
    EXPECT_EQ(in.LastDevice(), InputDevice::Gamepad);
    in.MoveMouseTo({160, 102});
    EXPECT_EQ(in.LastDevice(), InputDevice::KeyboardMouse);
    in.ReleasePad(PadButton::X);  // letting go is not taking the pad up again
    EXPECT_EQ(in.LastDevice(), InputDevice::KeyboardMouse);
    in.SetTouches({Touch{0, {10, 10}, {0, 0}, TouchPhase::Began}});
    EXPECT_EQ(in.LastDevice(), InputDevice::Touch);
}

}  // namespace
}  // namespace eng
