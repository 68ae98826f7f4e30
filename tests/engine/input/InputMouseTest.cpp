/*
 * Checks that the first mouse position only sets the starting point and that the next one gives
 * axis movement.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"

namespace eng {
namespace {

TEST(InputMouseTest, TheFirstReportedPositionIsNoMovement) {
    Input in;
    in.MoveMouseTo({640, 360});  // the pointer enters the window
    EXPECT_EQ(in.MousePosition(), Vec2(640, 360));
    EXPECT_EQ(in.GetAxis("Mouse X"), 0);
    EXPECT_EQ(in.GetAxis("Mouse Y"), 0);
    in.EndFrame();
    in.MoveMouseTo({650, 355});
    // From (640, 360) to (650, 355) the change is 10 and -5, and both axes keep that sign.
    EXPECT_GT(in.GetAxis("Mouse X"), 0);
    EXPECT_LT(in.GetAxis("Mouse Y"), 0);
}

}  // namespace
}  // namespace eng
