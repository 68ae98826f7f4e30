#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Sim.h"

namespace eng {
namespace {

// Writes every hook it receives into a shared journal as "name:hook".
class Recorder : public Component {
public:
    Recorder(std::vector<std::string>& journal, std::string name, int order = 0)
        : journal(journal), name(std::move(name)), order(order) {}
    int ExecutionOrder() const override { return order; }
    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnDisable() override { Note("disable"); }
    void Start() override { Note("start"); }
    void FixedUpdate() override {
        fixedSteps++;
        if (logFixed) Note("fixed");
    }
    void Update() override {
        updates++;
        if (logUpdate) Note("update");
    }
    void LateUpdate() override {
        if (logUpdate) Note("late");
    }
    void OnDestroy() override { Note("destroy"); }

    int fixedSteps = 0;
    int updates = 0;
    bool logFixed = false;
    bool logUpdate = false;

private:
    void Note(const char* hook) { journal.push_back(name + ":" + hook); }
    std::vector<std::string>& journal;
    std::string name;
    int order;
};

using Journal = std::vector<std::string>;

TEST(Lifecycle, CreatedThenEnabledThenStartBeforeFirstUpdate) {
    Journal j;
    Sim sim;
    SceneObject* o = sim.GetScene().Create("A");
    auto* r = o->Add<Recorder>(j, "a");
    r->logUpdate = true;
    EXPECT_EQ(j, (Journal{"a:create", "a:enable"}));
    sim.Step();
    EXPECT_EQ(j, (Journal{"a:create", "a:enable", "a:start", "a:update", "a:late"}));
}

TEST(Lifecycle, StartRunsBeforeTheFirstFixedStepWhenThatComesFirst) {
    Journal j;
    Sim sim(0.05f);  // more than one fixed step per frame
    auto* r = sim.GetScene().Create("A")->Add<Recorder>(j, "a");
    r->logFixed = true;
    r->logUpdate = true;
    sim.Step();
    ASSERT_GE(j.size(), 6u);
    EXPECT_EQ(j[2], "a:start");
    EXPECT_EQ(j[3], "a:fixed");
    EXPECT_EQ(j[4], "a:fixed");  // 0.05 s holds two steps of 0.02 s
    EXPECT_EQ(j[5], "a:update");
}

TEST(Lifecycle, DisabledComponentGetsNoHooksUntilEnabled) {
    Journal j;
    Sim sim;
    auto* r = sim.GetScene().Create("A")->Add<Recorder>(j, "a");
    r->SetEnabled(false);
    sim.Step(3);
    EXPECT_EQ(r->updates, 0);
    EXPECT_EQ(j, (Journal{"a:create", "a:enable", "a:disable"}));
    r->SetEnabled(true);
    sim.Step();
    EXPECT_EQ(r->updates, 1);
    EXPECT_EQ(j.back(), "a:start");
}

TEST(Lifecycle, DeactivatingAParentDisablesItsChildren) {
    Journal j;
    Sim sim;
    Scene& s = sim.GetScene();
    SceneObject* parent = s.Create("P");
    SceneObject* child = s.Create("C", &parent->GetTransform());
    auto* r = child->Add<Recorder>(j, "c");
    parent->SetActive(false);
    EXPECT_FALSE(child->ActiveInHierarchy());
    EXPECT_EQ(j.back(), "c:disable");
    sim.Step();
    EXPECT_EQ(r->updates, 0);
    parent->SetActive(true);
    EXPECT_EQ(j.back(), "c:enable");
    sim.Step();
    EXPECT_EQ(r->updates, 1);
}

TEST(Lifecycle, ExecutionOrderThenCreationOrder) {
    Journal j;
    Sim sim;
    Scene& s = sim.GetScene();
    std::vector<Recorder*> rs = {
        s.Create("1")->Add<Recorder>(j, "late5", 5),
        s.Create("2")->Add<Recorder>(j, "first", -10),
        s.Create("3")->Add<Recorder>(j, "zeroA"),
        s.Create("4")->Add<Recorder>(j, "zeroB"),
    };
    sim.Step();
    j.clear();
    for (Recorder* r : rs) r->logUpdate = true;
    rs.push_back(s.Create("5")->Add<Recorder>(j, "early", -1));  // a newcomer takes its place by order
    rs.back()->logUpdate = true;
    sim.Step();
    Journal updates;
    for (const auto& e : j)
        if (e.ends_with(":update")) updates.push_back(e);
    EXPECT_EQ(updates, (Journal{"first:update", "early:update", "zeroA:update", "zeroB:update", "late5:update"}));
}

// Frames of uneven length: the number of fixed steps follows the accumulated scaled time.
TEST(FixedStep, CountFollowsAccumulatedTime) {
    struct Case {
        std::vector<float> frames;
        int steps;
    };
    const Case cases[] = {
        {{0.01f, 0.01f}, 1},
        {{0.019f}, 0},
        {{0.02f}, 1},
        {{0.05f, 0.005f, 0.005f}, 3},
        {{0.1f, 0.1f, 0.1f}, 15},
        {{1.0f}, 16},  // a one-second hitch is clipped to a third of a second
    };
    for (const Case& c : cases) {
        Journal j;
        HeadlessPlatform p;
        Engine engine(p);
        auto* r = engine.GetScene().Create("A")->Add<Recorder>(j, "a");
        for (float f : c.frames) engine.Frame(f);
        EXPECT_EQ(r->fixedSteps, c.steps) << "first frame " << c.frames.front();
    }
}

TEST(FixedStep, InsideAFixedStepTheClockReadsTheStep) {
    struct Probe : Component {
        std::vector<std::pair<double, float>> seen;
        void FixedUpdate() override { seen.emplace_back(GetTime().Now(), GetTime().DeltaTime()); }
    };
    Sim sim(0.05f);
    auto* p = sim.GetScene().Create("A")->Add<Probe>();
    sim.Step();
    ASSERT_EQ(p->seen.size(), 2u);
    EXPECT_NEAR(p->seen[0].first, 0.02, 1e-9);
    EXPECT_NEAR(p->seen[1].first, 0.04, 1e-9);
    EXPECT_FLOAT_EQ(p->seen[0].second, 0.02f);
    EXPECT_FLOAT_EQ(sim.GetScene().GetTime().DeltaTime(), 0.05f);
}

TEST(FixedStep, NoneAtTimeScaleZero) {
    Journal j;
    Sim sim;
    auto* r = sim.GetScene().Create("A")->Add<Recorder>(j, "a");
    sim.GetScene().GetTime().SetTimeScale(0);
    sim.Step(30);
    EXPECT_EQ(r->fixedSteps, 0);
    EXPECT_EQ(r->updates, 30);
    EXPECT_EQ(sim.GetScene().GetTime().Now(), 0.0);
    EXPECT_EQ(sim.GetScene().GetTime().DeltaTime(), 0.0f);
    EXPECT_NEAR(sim.GetScene().GetTime().UnscaledNow(), 0.5, 1e-6);
}

}  // namespace
}  // namespace eng
