// The GUI with a finger: a tap is a click, a drag scrolls a scroll view and then clicks nothing, a
// cancelled touch clicks nothing, and a text field with the focus asks for the on-screen keyboard.
#include <gtest/gtest.h>

#include "GuiTestScript.h"

namespace eng {
namespace {

using test::AddScript;
using test::ToScreen;

// Setting touches has no effect on the GUI until a Step runs a pass, so each phase of a gesture
// needs its own Step.
class GuiTouch : public ::testing::Test {
protected:
    // One finger this frame, in GUI pixels.
    void Finger(Vec2 gui, TouchPhase phase) {
        // The id stays 3, which ties the phases of a gesture to one finger. The Vec2(0) is zero
        // for moves too, so scrolling has to come from the positions in successive frames.
        sim.SetTouches({Touch{3, ToScreen(sim, gui), Vec2(0), phase}});
    }
    void Tap(Vec2 gui) {
        Finger(gui, TouchPhase::Began);
        sim.Step();
        Finger(gui, TouchPhase::Ended);
        sim.Step();
    }
    Sim sim;
};

TEST_F(GuiTouch, TapClicksAndCancelledTouchDoesNot) {
    int clicks = 0;
    AddScript(sim, [&](Gui& gui) { clicks += gui.Button(Rect(100, 100, 120, 40), "Пуск"); });
    sim.Step();
    Tap({150, 120});
    sim.Step();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(sim.GetInput().GetMouseButton(MouseButton::Left)) << "the finger is not made a mouse";

    Finger({150, 120}, TouchPhase::Began);
    sim.Step();
    // Still inside the button, as in the tap above, so the phase alone decides that no click is
    // counted.
    Finger({150, 120}, TouchPhase::Canceled);
    sim.Step(2);
    EXPECT_EQ(clicks, 1);

    // A second finger while the first is the pointer changes nothing; the first one clicks.
    Finger({150, 120}, TouchPhase::Began);
    sim.Step();
    // Finger 3 was down first and stays the pointer: its end clicks although finger 4 is still
    // down elsewhere.
    sim.SetTouches({Touch{3, ToScreen(sim, {150, 120}), Vec2(0), TouchPhase::Stationary},
                    Touch{4, ToScreen(sim, {600, 600}), Vec2(0), TouchPhase::Began}});
    sim.Step();
    sim.SetTouches({Touch{3, ToScreen(sim, {150, 120}), Vec2(0), TouchPhase::Ended},
                    Touch{4, ToScreen(sim, {600, 600}), Vec2(0), TouchPhase::Stationary}});
    sim.Step();
    EXPECT_EQ(clicks, 2);
}

TEST_F(GuiTouch, DragScrollsTheViewAndDoesNotClickTheRowUnderIt) {
    Vec2 scroll(0), strip(0);
    int rowClicks = 0, tileClicks = 0;
    AddScript(sim, [&](Gui& gui) {
        scroll = gui.BeginScrollView(Rect(50, 50, 200, 100), scroll, Rect(0, 0, 180, 400));
        for (int i = 0; i < 20; ++i) rowClicks += gui.Button(Rect(0, i * 20.0f, 180, 20), "row");
        gui.EndScrollView();
        // A strip that scrolls sideways only.
        strip = gui.BeginScrollView(Rect(300, 50, 300, 80), strip, Rect(0, 0, 900, 60));
        for (int i = 0; i < 9; ++i) tileClicks += gui.Button(Rect(i * 100.0f, 0, 90, 60), "tile");
        gui.EndScrollView();
    });
    sim.Step();
    Finger({100, 130}, TouchPhase::Began);
    sim.Step();
    // Twelve moves of 5 px take the finger from y 130 to 70, and the offset ends at the full 60,
    // so the first few pixels of the drag are not lost.
    for (float y = 125; y >= 70; y -= 5) {
        Finger({100, y}, TouchPhase::Moved);
        sim.Step();
    }
    EXPECT_NEAR(scroll.y, 60, 0.01f) << "the content follows the finger";
    // The finger is still over the row it started on: content y was 130 - 50 = 80 and is now 70 -
    // 50 + 60 = 80. Position alone would allow a click here; the drag rules it out.
    Finger({100, 70}, TouchPhase::Ended);
    sim.Step(2);
    EXPECT_EQ(rowClicks, 0) << "a drag is not a click";
    EXPECT_NEAR(scroll.y, 60, 0.01f);

    Tap({100, 60});
    EXPECT_EQ(rowClicks, 1) << "a tap still clicks after a drag";

    Finger({500, 90}, TouchPhase::Began);
    sim.Step();
    // From x 500 to 300 is 200 px of scroll. The 5 px downwards moves nothing, since the content
    // is 60 px high and fits the view.
    for (float x = 480; x >= 300; x -= 20) {
        Finger({x, 95}, TouchPhase::Moved);
        sim.Step();
    }
    EXPECT_NEAR(strip.x, 200, 0.01f);
    EXPECT_FLOAT_EQ(strip.y, 0);
    Finger({300, 95}, TouchPhase::Ended);
    sim.Step(2);
    EXPECT_EQ(tileClicks, 0);

    // A small wobble stays a tap.
    Finger({100, 60}, TouchPhase::Began);
    sim.Step();
    // A move of 4 px across and 3 down, 5 px in all. Content y goes from 70 to 73, inside the same
    // row, so the release clicks it.
    Finger({104, 63}, TouchPhase::Moved);
    sim.Step();
    Finger({104, 63}, TouchPhase::Ended);
    sim.Step();
    EXPECT_EQ(rowClicks, 2);
    EXPECT_NEAR(scroll.y, 60, 0.01f);
}

TEST_F(GuiTouch, FocusedTextFieldAsksForTheKeyboard) {
    std::string text = "Игрок";
    AddScript(sim, [&](Gui& gui) { text = gui.TextField(Rect(100, 100, 200, 30), text, 16); });
    sim.Step();
    EXPECT_FALSE(sim.GetInput().TextInputWanted());
    Tap({150, 115});
    EXPECT_TRUE(sim.GetInput().TextInputWanted());
    sim.Type("!");
    sim.Step();
    EXPECT_EQ(text, "Игрок!");
    sim.TapKey(Key::Return);
    sim.Step();
    EXPECT_FALSE(sim.GetInput().TextInputWanted()) << "done: the keyboard goes away";
    // Takes the focus again after Return, so that the tap outside has a keyboard to close.
    Tap({150, 115});
    EXPECT_TRUE(sim.GetInput().TextInputWanted());
    Tap({600, 600});
    EXPECT_FALSE(sim.GetInput().TextInputWanted()) << "a tap elsewhere closes it too";
}

}  // namespace
}  // namespace eng
