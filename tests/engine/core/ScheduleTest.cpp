/*
 * These tests cover delayed calls made through a component's Invoke, and the scene's registry of
 * named object builders. A delay is measured on the scene's scaled clock, and calls run while the
 * Sim steps, so their timing is only as fine as a frame. Most tests use frames of 0.1 s to keep
 * the step counts easy to follow.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Sim.h"

namespace eng {
namespace {

struct Waves : Component {
    std::vector<double> fired;
    // Records the clock when the call runs, so fired shows both how often it ran and when.
    void Schedule(double delay) {
        Invoke("NextWave", delay, [this] { fired.push_back(GetTime().Now()); });
    }
};

TEST(Invoke, RunsOnceAfterItsDelay) {
    Sim sim(0.1f);
    auto* w = sim.GetScene().Create("GM")->Add<Waves>();
    w->Schedule(2.5);
    EXPECT_TRUE(w->IsInvoking("NextWave"));
    sim.Step(24);
    EXPECT_TRUE(w->fired.empty());
    // After 24 frames the clock stands at 2.4. Two more are allowed because summed frame times may
    // land just before or just after 2.5; the tolerance of one frame below covers both.
    sim.Step(2);
    ASSERT_EQ(w->fired.size(), 1u);
    EXPECT_NEAR(w->fired[0], 2.5, 0.1 + 1e-6);
    EXPECT_FALSE(w->IsInvoking("NextWave"));
    sim.Step(50);
    EXPECT_EQ(w->fired.size(), 1u);
}

TEST(Invoke, StandsStillAtTimeScaleZero) {
    Sim sim(0.1f);
    Scene& s = sim.GetScene();
    auto* w = s.Create("GM")->Add<Waves>();
    w->Schedule(1.0);
    sim.Step(5);
    s.GetTime().SetTimeScale(0);
    sim.Step(100);
    EXPECT_TRUE(w->fired.empty());
    s.GetTime().SetTimeScale(1);
    // Half a second had passed before the pause, so six more frames bring the clock to 1.1, past
    // the due time of 1.0.
    sim.Step(6);
    EXPECT_EQ(w->fired.size(), 1u);
}

TEST(Invoke, CancelledByNameAllOrDestruction) {
    Sim sim(0.1f);
    Scene& s = sim.GetScene();
    auto* a = s.Create("A")->Add<Waves>();
    auto* b = s.Create("B")->Add<Waves>();
    auto* c = s.Create("C")->Add<Waves>();
    int other = 0;
    a->Schedule(0.5);
    a->Invoke("Other", 0.5, [&] { other++; });
    b->Schedule(0.5);
    c->Schedule(0.5);
    a->CancelInvoke("NextWave");
    b->CancelInvoke();
    // The third component goes away with its pending call. It is not read after the steps, since
    // its object has been destroyed by then.
    s.Destroy(&c->Object());
    sim.Step(10);
    EXPECT_TRUE(a->fired.empty());
    EXPECT_EQ(other, 1);
    EXPECT_TRUE(b->fired.empty());
}

TEST(Invoke, SameDueTimeRunsInSchedulingOrderAndACallMayReschedule) {
    struct Chain : Component {
        std::vector<int> order;
        int rounds = 0;
        void Go() {
            Invoke("x", 0.2, [this] { order.push_back(1); });
            Invoke("y", 0.2, [this] { order.push_back(2); });
            Invoke("again", 0.2, [this] {
                // Schedules under the name of the call that is still running. If zero-delay calls
                // joined the current pass, the 9 would already appear after the second step.
                if (++rounds < 3) Invoke("again", 0.0, [this] { order.push_back(9); });
            });
        }
    };
    Sim sim(0.1f);
    auto* c = sim.GetScene().Create("A")->Add<Chain>();
    c->Go();
    sim.Step(2);
    EXPECT_EQ(c->order, (std::vector<int>{1, 2}));
    sim.Step();  // the zero-delay call made inside a call waits one frame
    EXPECT_EQ(c->order, (std::vector<int>{1, 2, 9}));
}

TEST(Templates, MissingIsNullAndRegisteredBuilds) {
    Sim sim;
    Scene& s = sim.GetScene();
    EXPECT_EQ(s.GetTemplates().Instantiate("RobotBoss", s), nullptr);
    // "RobotBoss" is the key for lookup, while the object's name comes from the builder, so the
    // two may differ.
    s.GetTemplates().Register("RobotBoss", [](Scene& scene) { return scene.Create("Robot"); });
    SceneObject* made = s.GetTemplates().Instantiate("RobotBoss", s);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Robot");
    EXPECT_TRUE(s.GetTemplates().Has("RobotBoss"));
}

}  // namespace
}  // namespace eng
