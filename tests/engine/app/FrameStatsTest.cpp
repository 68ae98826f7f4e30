/*
 * Checks how frame samples become per-second means, how the statistics panel is toggled, how the
 * pacer picks a cap and spaces frames, and what the GUI does when there is no picture. The
 * averaging and pacing cases pass in made-up times, so their results do not depend on the speed of
 * the machine. The others step a Sim, whose scene hands out the system under test through
 * System<T>().
 */
#include <gtest/gtest.h>

#include "engine/app/FramePacer.h"
#include "engine/app/FrameStats.h"
#include "engine/app/Sim.h"
#include "engine/app/StatsOverlay.h"
#include "engine/gui/Gui.h"

namespace eng {
namespace {

// The first sample opens the second at 100.0, and the sample that arrives a full 1.0 s later
// closes it and is itself counted. That makes four frames over one second, hence 4.0 fps.
TEST(FrameStats, MeansOfEachWholeSecondAndOneJsonLine) {
    Sim sim;
    FrameStats& stats = sim.GetScene().System<FrameStats>();
    FrameSample a;
    a.frameMs = 10, a.updateMs = 1, a.prepareMs = 2, a.submitMs = 7, a.drawCalls = 10, a.triangles = 1000;
    a.components = 50;
    // Only the fields changed in b can show averaging. With a, b, a, b the means are (1+3+1+3)/4 =
    // 2 ms of update, 15 draw calls and 2000 triangles.
    FrameSample b = a;
    b.updateMs = 3, b.drawCalls = 20, b.triangles = 3000;
    // Frames ending at 0.0, 0.4, 0.8: not yet a second.
    stats.Record(a, 100.0);
    stats.Record(b, 100.4);
    stats.Record(a, 100.8);
    EXPECT_EQ(stats.Seconds(), 0);
    // Last() follows each Record at once, while Second() has to wait for a whole second.
    EXPECT_EQ(stats.Last().updateMs, 1);
    stats.Record(b, 101.0);  // the second is complete with four frames
    ASSERT_EQ(stats.Seconds(), 1);
    EXPECT_DOUBLE_EQ(stats.SecondFps(), 4.0);
    EXPECT_DOUBLE_EQ(stats.Second().updateMs, 2.0);
    EXPECT_EQ(stats.Second().drawCalls, 15);
    EXPECT_EQ(stats.Second().triangles, 2000);
    // Compared as exact text, so key order and precision are part of the format: two decimals for
    // fps, three for milliseconds, none for counts.
    EXPECT_EQ(stats.SecondJson(),
              "{\"second\":1,\"fps\":4.00,\"frame_ms\":10.000,\"update_ms\":2.000,\"prepare_ms\":2.000,"
              "\"submit_ms\":7.000,\"draw_calls\":15,\"triangles\":2000,\"components\":50}");
    stats.Record(a, 101.5);
    EXPECT_EQ(stats.Seconds(), 1) << "the next second starts afresh";
}

TEST(FrameStats, TheEngineRecordsEveryFrameWithTheLiveComponentCount) {
    struct Busy : Component {
        void Update() override {}
    };
    Sim sim;
    for (int i = 0; i < 5; ++i) sim.GetScene().Create("B")->Add<Busy>();
    sim.Step(2);
    const FrameStats& stats = sim.GetScene().System<FrameStats>();
    // Exactly five, one Busy per object: the objects' transforms do not add to the count.
    EXPECT_EQ(stats.Last().components, 5u);
    EXPECT_GT(stats.Last().frameMs, 0);
    // An empty Update may take less than the clock can resolve, so zero is allowed here.
    EXPECT_GE(stats.Last().updateMs, 0);
    EXPECT_EQ(stats.Last().drawCalls, 0) << "headless: no renderer";
}

TEST(StatsOverlay, F3ShowsAndHidesThePanel) {
    Sim sim;
    auto* overlay = sim.GetScene().Create("O")->Add<StatsOverlay>();
    const Gui& gui = sim.GetScene().System<Gui>();
    sim.Step(2);
    EXPECT_FALSE(overlay->shown);
    // The list must be empty while the panel is hidden, otherwise the check after the key tap
    // would prove nothing.
    EXPECT_TRUE(gui.DrawList().Commands().empty());
    sim.TapKey(StatsOverlay::DefaultKey);
    // One step is enough for both the toggle and the drawing, so the panel appears in the frame
    // that sees the key.
    sim.Step();
    EXPECT_TRUE(overlay->shown);
    EXPECT_FALSE(gui.DrawList().Commands().empty());
    sim.TapKey(StatsOverlay::DefaultKey);
    sim.Step();
    EXPECT_FALSE(overlay->shown);
    EXPECT_TRUE(gui.DrawList().Commands().empty());
}

TEST(FramePacer, TheCapInForce) {
    struct Case {
        std::optional<int> option;
        int target, display;
        bool hidden;
        int cap;
    };
    // An empty option means the command line is silent, a target of -1 means no setting, and a cap
    // of 0 means unlimited. Being hidden only lowers the cap: unlimited becomes 10, but 5 stays 5.
    const Case cases[] = {
        {{}, -1, 0, false, 60},    // no setting, no known display rate
        {{}, -1, 144, false, 144}, // the display's rate
        {{}, 30, 144, false, 30},  {{}, 0, 60, false, 0},
        {0, 30, 60, false, 0},     // the command line wins
        {120, 30, 60, false, 120}, {{}, 0, 60, true, 10},  // out of sight
        {{}, 5, 60, true, 5},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FramePacer::EffectiveCap(c.option, c.target, c.display, c.hidden), c.cap)
            << c.target << " " << c.display << " " << c.hidden;
}

TEST(FramePacer, FramesStartOnASteadyBeatAndALateFrameRestartsIt) {
    using namespace std::chrono_literals;
    FramePacer pacer;
    const auto t0 = FramePacer::Clock::time_point{} + 100s;
    EXPECT_EQ(pacer.Next(t0, 0), t0) << "no cap: no wait";
    // Rounded to clock ticks, because the starts below are compared exactly.
    const auto period = std::chrono::duration_cast<FramePacer::Clock::duration>(std::chrono::duration<double>(0.02));
    auto next = pacer.Next(t0 + 5ms, 50);
    // The uncapped call left no beat behind, so the first capped start is counted from now: 5 + 20
    // = 25 ms after t0.
    EXPECT_EQ(next, t0 + 5ms + period);
    // A frame that took 5 ms after starting on the beat: the next start stays on the beat.
    auto after = pacer.Next(next + 5ms, 50);
    // Asked at 30 ms, the pacer answers 45 ms, not 50: it adds the period to the planned start, so
    // work time does not stretch the beat.
    EXPECT_EQ(after, next + period);
    // A frame 100 ms late: the beat starts again from now rather than rushing to catch up.
    const auto late = after + 100ms;
    // Asked at 145 ms, when the planned start is long past, it answers 165 ms.
    EXPECT_EQ(pacer.Next(late, 50), late + period);
}

TEST(GuiWithoutPicture, WidgetsActButNothingIsLaidOut) {
    Sim sim;
    Scene& scene = sim.GetScene();
    scene.SetHasPicture(false);
    int clicks = 0;
    struct Panel : Component {
        int* clicks = nullptr;
        void OnGUI() override {
            Gui& gui = GetScene().System<Gui>();
            gui.Label(Rect(10, 10, 200, 30), "Очки: 0");
            if (gui.Button(Rect(100, 100, 120, 40), "Пуск")) ++*clicks;
        }
    };
    scene.Create("P")->Add<Panel>()->clicks = &clicks;
    const Gui& gui = scene.System<Gui>();
    sim.Step();
    EXPECT_TRUE(gui.DrawList().Commands().empty());
    const float h = sim.GetInput().ScreenSize().y;
    // GUI rectangles count y from the top and the mouse from the bottom, so h - 120 is the middle
    // of a button that spans 100 to 140.
    sim.Click(Vec2(150, h - 120));
    sim.Step(2);
    EXPECT_EQ(clicks, 1) << "the button still acts";
    scene.System<Gui>().drawWithoutPicture = true;  // a test of the layout asks for drawing
    sim.Step();
    EXPECT_FALSE(gui.DrawList().Commands().empty());
}

}  // namespace
}  // namespace eng
