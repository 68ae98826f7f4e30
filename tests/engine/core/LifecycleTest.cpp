/*
 * These tests step a small simulated scene and check in which order, and in which frame,
 * components and scene systems receive their calls. Components append text to a journal vector
 * that the test owns, and the test compares that journal with the exact expected sequence.
 * Journals are declared before the Sim or Engine, so they outlive the components that hold a
 * reference or pointer to them. Several tests run one frame first and then clear the journal,
 * which keeps start-up entries out of the comparison. The later tests count fixed steps against
 * frame time and check what the clock reads inside a step.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Sim.h"
#include "engine/audio/AudioSystem.h"
#include "engine/gui/Gui.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderWorld.h"

namespace eng {
namespace {

// Writes every hook it receives into a shared journal as "name:hook".
class Recorder : public Component {
public:
    // Keeps a reference to the journal, not a copy, so the vector has to outlive the component.
    // The order defaults to 0, which leaves creation order to decide between such recorders.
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

    // The two counters advance even while logging is off, so a test can count hooks over many
    // frames without filling its journal.
    int fixedSteps = 0;
    int updates = 0;
    // Both flags start off, so unless a test sets them the journal holds only create, enable,
    // start, disable and destroy entries and can be compared whole.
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
    // Create and enable are already in the journal when Add returns. Start is not, because it
    // waits for the first frame.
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
    // ASSERT ends the test here if the journal is too short, so the indexing below cannot run past
    // its end. The first two entries are create and enable.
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
    // Disabled before its first frame, so Start has not run yet. It is postponed and not lost: it
    // comes in the first frame after the component is enabled again.
    r->SetEnabled(false);
    sim.Step(3);
    EXPECT_EQ(r->updates, 0);
    EXPECT_EQ(j, (Journal{"a:create", "a:enable", "a:disable"}));
    r->SetEnabled(true);
    sim.Step();
    EXPECT_EQ(r->updates, 1);
    // With logUpdate off the update leaves no entry, so the last entry is the late start, written
    // after the second enable.
    EXPECT_EQ(j.back(), "a:start");
}

TEST(Lifecycle, DeactivatingAParentDisablesItsChildren) {
    Journal j;
    Sim sim;
    Scene& s = sim.GetScene();
    SceneObject* parent = s.Create("P");
    SceneObject* child = s.Create("C", &parent->GetTransform());
    auto* r = child->Add<Recorder>(j, "c");
    // Only the parent's own flag changes. The child is inactive through the hierarchy, and its
    // component hears that at once as a disable, before another frame runs.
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
    // Created with the highest order first, so creation order alone would give a wrong result. The
    // two recorders of order 0 show how a tie is settled: the one created earlier runs first.
    std::vector<Recorder*> rs = {
        s.Create("1")->Add<Recorder>(j, "late5", 5),
        s.Create("2")->Add<Recorder>(j, "first", -10),
        s.Create("3")->Add<Recorder>(j, "zeroA"),
        s.Create("4")->Add<Recorder>(j, "zeroB"),
    };
    // Runs the start hooks of the first four, so that clearing the journal removes them. Logging
    // is switched on only afterwards.
    sim.Step();
    j.clear();
    for (Recorder* r : rs) r->logUpdate = true;
    rs.push_back(s.Create("5")->Add<Recorder>(j, "early", -1));  // a newcomer takes its place by order
    rs.back()->logUpdate = true;
    sim.Step();
    Journal updates;
    // The journal also holds the newcomer's create, enable and start entries and the late updates,
    // so only the update entries are picked out. Order -1 places "early" between -10 and the two
    // zeros.
    for (const auto& e : j)
        if (e.ends_with(":update")) updates.push_back(e);
    EXPECT_EQ(updates, (Journal{"first:update", "early:update", "zeroA:update", "zeroB:update", "late5:update"}));
}

// Draws by writing "name:gui" into the journal; used where the GUI order matters.
class GuiRecorder : public Component {
public:
    // The depth goes into the inherited guiDepth field, which is read again as frames run, so a
    // test can change it later through the component pointer.
    GuiRecorder(Journal& journal, std::string name, int depth = 0) : journal(journal), name(std::move(name)) {
        guiDepth = depth;
    }
    void Start() override { journal.push_back(name + ":start"); }
    void OnGUI() override { journal.push_back(name + ":gui"); }

private:
    Journal& journal;
    std::string name;
};

TEST(Lifecycle, AComponentMadeDuringAnUpdateStartsBeforeItsFirstGui) {
    struct Spawner : Component {
        Journal* journal = nullptr;
        bool done = false;
        // Creates the new object in the middle of the update pass, when this frame's start hooks
        // have already had their turn. The flag limits it to one object over the two frames.
        void Update() override {
            if (done) return;
            done = true;
            GetScene().Create("Made")->Add<GuiRecorder>(*journal, "made");
        }
    };
    Journal j;
    Sim sim;
    sim.GetScene().Create("S")->Add<Spawner>()->journal = &j;
    sim.Step();
    // The new component has neither started nor drawn in the frame that made it. Drawing it
    // already would break the rule that Start comes before any other frame hook.
    EXPECT_EQ(j, Journal{}) << "no GUI call before the start hook";
    sim.Step();
    EXPECT_EQ(j, (Journal{"made:start", "made:gui"}));
}

TEST(Lifecycle, GuiRunsFromTheHighestDepthAndFollowsADepthChange) {
    Journal j;
    Sim sim;
    Scene& s = sim.GetScene();
    auto* a = s.Create("A")->Add<GuiRecorder>(j, "a", 0);
    s.Create("B")->Add<GuiRecorder>(j, "b", 5);
    s.Create("C")->Add<GuiRecorder>(j, "c", 0);
    // The first frame brings the start hooks and a first GUI pass. Both are cleared, so the next
    // frame shows the GUI order alone.
    sim.Step();
    j.clear();
    sim.Step();
    // Depth 5 draws before depth 0, and the two at depth 0 keep their creation order.
    EXPECT_EQ(j, (Journal{"b:gui", "a:gui", "c:gui"}));
    a->guiDepth = 9;  // may change at any time
    s.Create("D")->Add<GuiRecorder>(j, "d", 7);
    // This frame starts "d" and lets the new depths take effect. The frame compared below then
    // draws depths 9, 7, 5 and 0.
    sim.Step();
    j.clear();
    sim.Step();
    EXPECT_EQ(j, (Journal{"a:gui", "d:gui", "b:gui", "c:gui"}));
}

// Components that override only some hooks get exactly those, in the usual order, and a component
// with no frame hook at all is still found and destroyed as any other.
TEST(Lifecycle, EachPassRunsTheComponentsThatHaveItsHook) {
    struct OnlyLate : Component {
        Journal* j = nullptr;
        void LateUpdate() override { j->push_back("late"); }
    };
    struct OnlyUpdate : Component {
        // The order is part of the logged text, so "update-3" and "update3" tell the two instances
        // apart.
        OnlyUpdate(Journal* j, int order) : j(j), order(order) {}
        Journal* j;
        int order;
        int ExecutionOrder() const override { return order; }
        void Update() override { j->push_back("update" + std::to_string(order)); }
    };
    struct NoHooks : Component {
        bool* gone = nullptr;
        void OnDestroy() override { *gone = true; }
    };
    Journal j;
    bool gone = false;
    Sim sim;
    Scene& s = sim.GetScene();
    SceneObject* o = s.Create("O");
    o->Add<OnlyLate>()->j = &j;
    o->Add<OnlyUpdate>(&j, 3);
    // OnDestroy writes through this pointer without a check, so it has to be set before the object
    // is destroyed.
    o->Add<NoHooks>()->gone = &gone;
    s.Create("P")->Add<OnlyUpdate>(&j, -3);
    sim.Step(2);
    // Updates follow execution order across objects: P's component has order -3 and runs before
    // O's, though O was created first. The late pass begins only after the whole update pass.
    EXPECT_EQ(j, (Journal{"update-3", "update3", "late", "update-3", "update3", "late"}));
    EXPECT_NE(s.Find<NoHooks>(), nullptr);
    s.Destroy(o);
    sim.Step();  // carried out at the end of this frame
    EXPECT_TRUE(gone);
    j.clear();
    sim.Step();
    // Destroying O took its late and update components with it, so only P's update is left.
    EXPECT_EQ(j, Journal{"update-3"});
}

// Systems run by their declared kind, whatever order they were first asked for in.
template <SystemOrder kOrder>
class OrderedSystem : public SceneSystem {
public:
    explicit OrderedSystem(Scene& scene) : SceneSystem(scene) {}
    SystemOrder Order() const override { return kOrder; }
    void FixedStep(float) override { (*log).push_back("fixed" + std::to_string(static_cast<int>(kOrder))); }
    void FrameEnd() override { (*log).push_back("end" + std::to_string(static_cast<int>(kOrder))); }
    Journal* log = nullptr;
};

TEST(SceneSystems, RunInTheirDeclaredOrderNotTheOrderAskedFor) {
    Journal j;
    // A frame of 0.02 s holds exactly one fixed step, so each system logs one "fixed" and one
    // "end" entry.
    Sim sim(0.02f);
    Scene& s = sim.GetScene();
    s.System<OrderedSystem<SystemOrder::Render>>().log = &j;
    s.System<OrderedSystem<SystemOrder::Audio>>().log = &j;
    s.System<OrderedSystem<SystemOrder::Game>>().log = &j;
    s.System<OrderedSystem<SystemOrder::Physics>>().log = &j;
    s.System<OrderedSystem<SystemOrder::NetworkReceive>>().log = &j;
    s.System<OrderedSystem<SystemOrder::Input>>().log = &j;
    sim.Step();
    // The passes are nested by phase: the fixed step visits the systems from the lowest kind to
    // the highest, and only then does the frame end visit them in the same order.
    EXPECT_EQ(j, (Journal{"fixed0", "fixed1", "fixed2", "fixed3", "fixed4", "fixed5", "end0", "end1", "end2", "end3",
                          "end4", "end5"}));
}

TEST(SceneSystems, EngineSystemsDeclareTheirKind) {
    Sim sim;
    Scene& s = sim.GetScene();
    EXPECT_EQ(s.System<AudioSystem>().Order(), SystemOrder::Audio);
    EXPECT_EQ(s.System<PhysicsWorld>().Order(), SystemOrder::Physics);
    EXPECT_EQ(s.System<RenderWorld>().Order(), SystemOrder::Render);
    EXPECT_EQ(s.System<Gui>().Order(), SystemOrder::Render);
    // Asked for after the audio mixer, a game system still runs before it.
    Journal j;
    s.System<OrderedSystem<SystemOrder::Game>>().log = &j;
    s.System<OrderedSystem<SystemOrder::Audio>>().log = &j;
    // Runs the frame-end pass by itself, so no "fixed" entries appear in the journal.
    s.SystemsFrameEnd();
    EXPECT_EQ(j, (Journal{"end3", "end4"}));
}

// Frames of uneven length: the number of fixed steps follows the accumulated scaled time.
TEST(FixedStep, CountFollowsAccumulatedTime) {
    struct Case {
        std::vector<float> frames;
        int steps;
    };
    // Time left over from one frame carries into the next. With 0.05, 0.005 and 0.005, the first
    // frame runs two steps of 0.02 and keeps 0.01; the second raises that to 0.015, and the third
    // reaches 0.02 for the third step. The clipped hitch gives 0.333 / 0.02 = 16.7, so 16 steps.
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
        // A fresh engine per case, so no leftover time from one case counts in the next.
        Engine engine(p);
        auto* r = engine.GetScene().Create("A")->Add<Recorder>(j, "a");
        for (float f : c.frames) engine.Frame(f);
        EXPECT_EQ(r->fixedSteps, c.steps) << "first frame " << c.frames.front();
    }
}

TEST(FixedStep, InsideAFixedStepTheClockReadsTheStep) {
    struct Probe : Component {
        std::vector<std::pair<double, float>> seen;
        // Records the clock as gameplay code sees it within the step, which may differ from what
        // it reads once the frame is over.
        void FixedUpdate() override { seen.emplace_back(GetTime().Now(), GetTime().DeltaTime()); }
    };
    Sim sim(0.05f);
    auto* p = sim.GetScene().Create("A")->Add<Probe>();
    sim.Step();
    ASSERT_EQ(p->seen.size(), 2u);
    EXPECT_NEAR(p->seen[0].first, 0.02, 1e-9);
    EXPECT_NEAR(p->seen[1].first, 0.04, 1e-9);
    EXPECT_FLOAT_EQ(p->seen[0].second, 0.02f);
    // After the steps the clock is back on frame time, so DeltaTime gives the whole 0.05 s and not
    // the 0.02 s of a step.
    EXPECT_FLOAT_EQ(sim.GetScene().GetTime().DeltaTime(), 0.05f);
}

TEST(FixedStep, NoneAtTimeScaleZero) {
    Journal j;
    Sim sim;
    auto* r = sim.GetScene().Create("A")->Add<Recorder>(j, "a");
    sim.GetScene().GetTime().SetTimeScale(0);
    sim.Step(30);
    EXPECT_EQ(r->fixedSteps, 0);
    // Updates go on while scaled time stands still, so code in Update still runs during a pause
    // but sees a DeltaTime of 0.
    EXPECT_EQ(r->updates, 30);
    EXPECT_EQ(sim.GetScene().GetTime().Now(), 0.0);
    EXPECT_EQ(sim.GetScene().GetTime().DeltaTime(), 0.0f);
    // Unscaled time keeps running: 30 default frames of 1/60 s make 0.5 s.
    EXPECT_NEAR(sim.GetScene().GetTime().UnscaledNow(), 0.5, 1e-6);
}

}  // namespace
}  // namespace eng
