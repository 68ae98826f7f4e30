// Focus navigation with the keyboard and the pad: moving, activating, sliders and text fields.
#include <gtest/gtest.h>

#include <string>

#include "GuiTestScript.h"

namespace eng {
namespace {

using test::AddScript;

// Three buttons in a row over a fourth, wide one; the screen asks for navigation every pass.
class GuiNavigation : public ::testing::Test {
protected:
    // Each pass reads navigate afresh, so a test can change it and Step to see the effect. The
    // small buttons start at x 100, 300 and 500, so x tells which one has the focus; the wide one
    // shares x 100 and is told apart by y.
    void SetUp() override {
        AddScript(sim, [this](Gui& gui) {
            if (navigate) gui.EnableNavigation();
            for (int i = 0; i < 3; ++i)
                if (gui.Button(Rect(100 + i * 200.0f, 100, 150, 40), "b" + std::to_string(i))) ++clicks[i];
            if (gui.Button(Rect(100, 300, 550, 40), "wide")) ++clicks[3];
            focused = gui.NavFocusRect(focus);
        });
        sim.Step(2);
    }
    void Tap(int key) {
        sim.TapKey(key);
        sim.Step();
    }
    // Press and release get a Step each, so the GUI sees the button go down in one frame and up in
    // the next, and must still count one click.
    void PadTap(PadButton b) {
        sim.GetInput().PressPad(b);
        sim.Step();
        sim.GetInput().ReleasePad(b);
        sim.Step();
    }
    // -1 matches no button, so a rectangle left from an earlier focus cannot pass for a current
    // one.
    float FocusX() const { return focused ? focus.x : -1; }

    Sim sim;
    bool navigate = true;
    int clicks[4] = {};
    bool focused = false;
    Rect focus;
};

TEST_F(GuiNavigation, ArrowsAndTheDpadMoveToTheNearestWidgetInThatDirection) {
    EXPECT_FALSE(focused) << "no focus is shown before the player navigates";
    Tap(Key::RightArrow);
    EXPECT_FLOAT_EQ(FocusX(), 100) << "the first move focuses the first widget drawn";
    Tap(Key::RightArrow);
    EXPECT_FLOAT_EQ(FocusX(), 300);
    PadTap(PadButton::DpadRight);
    EXPECT_FLOAT_EQ(FocusX(), 500);
    PadTap(PadButton::DpadRight);
    EXPECT_FLOAT_EQ(FocusX(), 500) << "nothing further right: the focus stays";
    Tap(Key::DownArrow);
    ASSERT_TRUE(focused);
    EXPECT_FLOAT_EQ(focus.y, 300);
    // The wide button's centre is x 100 + 275 = 375, the same as for the button at 300 (300 + 75).
    // The focus came down from 500, so merely going back would give a different result.
    Tap(Key::UpArrow);
    EXPECT_FLOAT_EQ(FocusX(), 300) << "up from the wide button: the one in line with its centre";
    Tap(Key::Tab);
    EXPECT_FLOAT_EQ(FocusX(), 500) << "Tab: the next one drawn";
    for (int c : clicks) EXPECT_EQ(c, 0) << "moving clicks nothing";
}

TEST_F(GuiNavigation, EnterOrAActivatesTheFocusedButtonOnce) {
    Tap(Key::RightArrow);
    Tap(Key::RightArrow);
    Tap(Key::Return);
    EXPECT_EQ(clicks[1], 1);
    PadTap(PadButton::A);
    EXPECT_EQ(clicks[1], 2);
    EXPECT_EQ(clicks[0] + clicks[2] + clicks[3], 0);
}

TEST_F(GuiNavigation, OffWhenNoScreenAsksAndHiddenByTheMouse) {
    // The Step runs a pass without EnableNavigation before the keys arrive.
    navigate = false;
    sim.Step();
    Tap(Key::RightArrow);
    Tap(Key::Return);
    EXPECT_FALSE(focused);
    for (int c : clicks) EXPECT_EQ(c, 0);

    navigate = true;
    sim.Step();
    Tap(Key::RightArrow);
    EXPECT_TRUE(focused);
    // The buttons end at x 650 and y 340, so this press hits no widget and the press itself drops
    // the focus.
    sim.Click(test::ToScreen(sim, {900, 600}));
    sim.Step(2);
    EXPECT_FALSE(focused) << "a mouse press takes the focus away";
}

TEST(GuiNavigationWidgets, SlidersStepWithLeftAndRightAndFieldsOpenForTyping) {
    Sim sim;
    float value = 5;
    std::string text = "ab";
    AddScript(sim, [&](Gui& gui) {
        gui.EnableNavigation();
        value = gui.HorizontalSlider(Rect(100, 100, 200, 20), value, 0, 10);
        text = gui.TextField(Rect(100, 200, 200, 30), text, 10);
    });
    sim.Step(2);
    sim.TapKey(Key::DownArrow);  // focuses the slider
    sim.Step();
    // The range is 10, so one step is 0.5 and 5 becomes 5.5.
    sim.TapKey(Key::RightArrow);
    sim.Step();
    EXPECT_FLOAT_EQ(value, 5.5f) << "a twentieth of the range";
    sim.TapKey(Key::DownArrow);
    sim.Step();
    EXPECT_FLOAT_EQ(value, 5.5f);
    sim.TapKey(Key::Return);  // opens the field; the Enter is not its first edit
    sim.Step();
    sim.Type("c");
    sim.Step();
    EXPECT_EQ(text, "abc");
    sim.TapKey(Key::LeftArrow);  // the caret's, while typing: the focus stays in the field
    sim.Step();
    sim.Type("d");
    sim.Step();
    EXPECT_EQ(text, "abdc") << "Left moved the caret, not the focus";
}

}  // namespace
}  // namespace eng
