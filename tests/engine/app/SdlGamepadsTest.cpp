// SDL's controller events reach the engine's pad: plug-in, buttons, axes and unplugging.
#include <gtest/gtest.h>

#include "VirtualPad.h"

namespace eng {
namespace {

TEST(SdlGamepads, AVirtualControllerIsOpenedReadAndLetGo) {
    Input in;
    test::VirtualPad pad;
    ASSERT_TRUE(pad.Ok()) << SDL_GetError();
    // The device was attached after SdlGamepads started, so the pad is opened by the event that
    // this Pump delivers.
    pad.Pump(in);
    EXPECT_EQ(pad.Pads().OpenCount(), 1);
    EXPECT_TRUE(in.Pad().Connected());
    // Ends the frame, so that the next Pump's presses and releases count as new.
    in.EndFrame();

    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
    pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, -1);  // pushed away: ahead
    pad.Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1);
    pad.Pump(in);
    EXPECT_TRUE(in.Pad().Pressed(PadButton::DpadUp));
    // SDL's stick axis is negative when pushed away and the engine's is positive, so the sign
    // flips.
    EXPECT_NEAR(in.Pad().LeftStick().y, 1, 1e-3f);
    EXPECT_TRUE(in.Pad().TriggerPressed(PadAxis::RightTrigger));
    EXPECT_EQ(in.LastDevice(), InputDevice::Gamepad);
    in.EndFrame();

    pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
    pad.Pump(in);
    EXPECT_TRUE(in.Pad().Released(PadButton::DpadUp));
    in.EndFrame();

    // The right trigger is still fully pulled here and is never let go, so only the unplugging can
    // clear it.
    pad.Unplug();
    pad.Pump(in);
    EXPECT_EQ(pad.Pads().OpenCount(), 0);
    EXPECT_TRUE(in.Pad().DisconnectedThisFrame());
    EXPECT_FALSE(in.Pad().TriggerHeld(PadAxis::RightTrigger)) << "nothing stays held on a pad that is gone";
}

}  // namespace
}  // namespace eng
