// Buttons, toggles, sliders and scroll views driven by injected mouse events.
#include <gtest/gtest.h>

#include <string>

#include "GuiTestScript.h"

namespace eng {
namespace {

using test::AddScript;
using test::ToScreen;

class GuiInput : public ::testing::Test {
protected:
    void Click(Vec2 gui) { sim.Click(ToScreen(sim, gui)); }
    void Move(Vec2 gui) { sim.MoveMouse(ToScreen(sim, gui)); }
    Sim sim;
};

TEST_F(GuiInput, ButtonReportsOneClickOnReleaseInside) {
    int clicks = 0, framesTrue = 0;
    AddScript(sim, [&](Gui& gui) {
        if (gui.Button(Rect(100, 100, 120, 40), "Пуск")) clicks++, framesTrue++;
    });
    sim.Step();
    Click({150, 120});
    sim.Step(3);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(framesTrue, 1);

    Click({400, 400});  // outside
    EXPECT_EQ(clicks, 1);

    Move({150, 120});  // press inside, leave, release outside
    sim.PressMouse();
    sim.Step();
    Move({400, 400});
    sim.Step();
    sim.ReleaseMouse();
    sim.Step(2);
    EXPECT_EQ(clicks, 1);

    Move({400, 400});  // press outside, release inside
    sim.PressMouse();
    sim.Step();
    Move({150, 120});
    sim.Step();
    sim.ReleaseMouse();
    sim.Step(2);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiInput, TopmostWidgetTakesTheClick) {
    int under = 0, over = 0, deepFront = 0, deepBack = 0, disabled = 0, behindDisabled = 0;
    AddScript(sim, [&](Gui& gui) {
        if (gui.Button(Rect(10, 10, 100, 30), "under")) under++;
        if (gui.Button(Rect(10, 10, 100, 30), "over")) over++;  // same place, drawn later
        if (gui.Button(Rect(10, 200, 100, 30), "behind disabled")) behindDisabled++;
        gui.enabled = false;
        if (gui.Button(Rect(10, 200, 100, 30), "disabled")) disabled++;
        gui.enabled = true;
    });
    // A lower GUI depth draws later, on top, whatever the order the components were added in.
    AddScript(
        sim, [&](Gui& gui) { deepFront += gui.Button(Rect(300, 10, 100, 30), "front"); }, -1);
    AddScript(
        sim, [&](Gui& gui) { deepBack += gui.Button(Rect(300, 10, 100, 30), "back"); }, 5);
    sim.Step();
    Click({50, 20});
    Click({350, 20});
    Click({50, 210});
    EXPECT_EQ(under, 0);
    EXPECT_EQ(over, 1);
    EXPECT_EQ(deepFront, 1);
    EXPECT_EQ(deepBack, 0);
    EXPECT_EQ(disabled, 0);
    EXPECT_EQ(behindDisabled, 1);
}

TEST_F(GuiInput, TapWithinOneFrameStillClicks) {
    int clicks = 0;
    AddScript(sim, [&](Gui& gui) { clicks += gui.Button(Rect(0, 0, 50, 50), "x"); });
    sim.Step();
    Move({25, 25});
    sim.PressMouse();
    sim.ReleaseMouse();
    sim.Step(3);
    EXPECT_EQ(clicks, 1);
}

TEST_F(GuiInput, ToggleFlipsOnClick) {
    bool on = false;
    AddScript(sim, [&](Gui& gui) { on = gui.Toggle(Rect(20, 20, 200, 24), on, "Звук"); });
    sim.Step();
    Click({30, 30});
    EXPECT_TRUE(on);
    Click({30, 30});
    EXPECT_FALSE(on);
}

TEST_F(GuiInput, SliderJumpsToAClickAndFollowsADrag) {
    float volume = 0.5f, reversed = 0;
    const Rect track(100, 100, 212, 20);  // thumb 12 px: 200 px of travel
    AddScript(sim, [&](Gui& gui) {
        volume = gui.HorizontalSlider(track, volume, 0, 1);
        reversed = gui.HorizontalSlider(Rect(100, 200, 212, 20), reversed, 10, -10);
    });
    sim.Step();
    Click({106 + 150, 110});
    EXPECT_NEAR(volume, 0.75f, 1e-4f);

    Move({106 + 150, 110});
    sim.PressMouse();
    sim.Step();
    const float path[] = {106 + 100, 106 + 20, 50, 900};
    const float expected[] = {0.5f, 0.1f, 0, 1};
    for (int i = 0; i < 4; ++i) {
        Move({path[i], 300});  // vertical position no longer matters while held
        sim.Step();
        EXPECT_NEAR(volume, expected[i], 1e-4f) << i;
    }
    sim.ReleaseMouse();
    sim.Step();
    Move({106 + 20, 110});
    sim.Step(2);
    EXPECT_NEAR(volume, 1.0f, 1e-4f) << "moving without a press changes nothing";

    Click({106 + 50, 210});
    EXPECT_NEAR(reversed, 5.0f, 1e-4f);
}

TEST_F(GuiInput, ScrollViewScrollsByWheelAndThumbAndClipsItsContent) {
    Vec2 scroll(0);
    int rowClicks[20] = {};
    const Rect view(50, 50, 200, 100);
    AddScript(sim, [&](Gui& gui) {
        scroll = gui.BeginScrollView(view, scroll, Rect(0, 0, 180, 400));
        for (int i = 0; i < 20; ++i) rowClicks[i] += gui.Button(Rect(0, i * 20.0f, 180, 20), "row");
        gui.EndScrollView();
        // Outside the view: its own clip does not apply.
        gui.Label(Rect(50, 300, 100, 20), "after");
    });
    Move({100, 100});
    sim.Step(2);
    sim.GetInput().AddScroll(-2);  // towards the user: content moves up
    sim.Step();
    EXPECT_FLOAT_EQ(scroll.y, 80);
    sim.GetInput().AddScroll(-100);
    sim.Step();
    EXPECT_FLOAT_EQ(scroll.y, 300) << "clamped to content minus view";
    Move({500, 500});
    sim.Step();
    sim.GetInput().AddScroll(5);
    sim.Step();
    EXPECT_FLOAT_EQ(scroll.y, 300) << "the wheel away from the view does nothing";

    // Row 16 (content y 320..340) is now at view y 20..40.
    Click({100, 50 + 30});
    EXPECT_EQ(rowClicks[16], 1);
    // Below the view (it ends at y 150) the rows are clipped away and take no clicks.
    Click({100, 160});
    int total = 0;
    for (int c : rowClicks) total += c;
    EXPECT_EQ(total, 1);

    // Every vertex of the rows lies inside the view; the label after it is unclipped.
    const GuiDrawList& list = sim.GetScene().System<Gui>().DrawList();
    ASSERT_FALSE(list.Vertices().empty());
    bool labelDrawn = false;
    for (const GuiVertex& v : list.Vertices()) {
        if (v.y >= 290) {
            labelDrawn = true;
            continue;
        }
        EXPECT_GE(v.x, view.x);
        EXPECT_LE(v.x, view.Right());
        EXPECT_GE(v.y, view.y);
        EXPECT_LE(v.y, view.Bottom());
    }
    EXPECT_TRUE(labelDrawn);

    // Dragging the thumb (12 px bar at the right, thumb 25 px for a 100/400 view) to the top.
    const float thumbTop = 50 + 75;  // at the bottom now
    Move({view.Right() - 6, thumbTop + 5});
    sim.PressMouse();
    sim.Step();
    Move({view.Right() - 6, 50 + 5 + 37.5f});  // half way: 37.5 px of 75
    sim.Step();
    EXPECT_NEAR(scroll.y, 150, 0.5f);
    Move({view.Right() - 6, 0});
    sim.Step();
    EXPECT_FLOAT_EQ(scroll.y, 0);
    sim.ReleaseMouse();
    sim.Step();
}

TEST_F(GuiInput, DisabledWidgetsLookDisabledAndIgnoreInput) {
    float value = 0.5f;
    std::string text = "abc";
    AddScript(sim, [&](Gui& gui) {
        gui.enabled = false;
        gui.Button(Rect(0, 0, 100, 30), "off");
        value = gui.HorizontalSlider(Rect(0, 100, 212, 20), value, 0, 1);
        text = gui.TextField(Rect(0, 200, 200, 30), text);
    });
    sim.Step();
    Click({200, 110});
    Click({50, 215});
    sim.Type("x");
    sim.Step();
    EXPECT_FLOAT_EQ(value, 0.5f);
    EXPECT_EQ(text, "abc");
    const Gui& gui = sim.GetScene().System<Gui>();
    EXPECT_EQ(gui.DrawList().Vertices()[0].color, PackRgba8(gui.skin.button.disabled.background));
}

TEST_F(GuiInput, WideScrollViewScrollsSideways) {
    Vec2 scroll(0);
    const Rect view(0, 300, 200, 80);  // content 60 high fits above the 12 px bar: no vertical bar
    AddScript(sim, [&](Gui& gui) {
        scroll = gui.BeginScrollView(view, scroll, Rect(0, 0, 1000, 60));
        gui.EndScrollView();
    });
    Move({100, 330});
    sim.Step(2);
    sim.GetInput().AddScroll(-1);
    sim.Step();
    EXPECT_EQ(scroll, Vec2(40, 0));
    // Thumb: 200 * 200 / 1000 = 40 px on a 200 px track, 160 px of room for 800 px of scroll,
    // so it starts at 8 px now. Taken 10 px into it and moved 80 px: 8 + 80 px of 160.
    Move({8 + 10, 375});
    sim.PressMouse();
    sim.Step();
    Move({8 + 10 + 80, 375});
    sim.Step();
    EXPECT_NEAR(scroll.x, 88.0f / 160 * 800, 0.5f);
    sim.ReleaseMouse();
    sim.Step();
}

}  // namespace
}  // namespace eng
