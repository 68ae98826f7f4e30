/*
 * Pins down when scene objects and components die and what outlives a clear or a reload. Destroy
 * marks something for the end of the frame or for a later time, DestroyNow acts on the spot, and
 * Clear and a reload sweep the scene except for objects marked to be kept. The tests watch through
 * Ref, which reads null once its target is gone, because a raw pointer could not be asked safely.
 * Most deferred work needs a Sim step before its effect can be seen.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/Sim.h"

namespace eng {
namespace {

// Counts its updates and, if given a journal, writes entries such as "p1:disable" to it. The
// journal must outlive the scene, because the callbacks still write to it while the component is
// being torn down.
class Probe : public Component {
public:
    explicit Probe(std::vector<std::string>* journal = nullptr, std::string name = "") : journal(journal), name(name) {}
    void Update() override { updates++; }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    int updates = 0;

private:
    void Note(const char* what) {
        if (journal) journal->push_back(name + ":" + what);
    }
    std::vector<std::string>* journal;
    std::string name;
};

TEST(Destroy, DeferredWaitsForTheEndOfTheFrameImmediateDoesNot) {
    Sim sim;
    Scene& s = sim.GetScene();
    SceneObject* a = s.Create("A");
    SceneObject* b = s.Create("B");
    Ref<SceneObject> ra = a, rb = b;

    // A component that destroys A deferred and B at once during its update.
    struct Killer : Component {
        SceneObject* deferred = nullptr;
        SceneObject* now = nullptr;
        bool sawDeferredAlive = false;
        void Update() override {
            GetScene().Destroy(deferred);
            GetScene().DestroyNow(now);
            // A is still found after Destroy has been called on it, while B is already gone.
            sawDeferredAlive = GetScene().FindObject("A") != nullptr;
        }
    };
    auto* k = s.Create("K")->Add<Killer>();
    k->deferred = a;
    k->now = b;
    // One step only: a second Update would hand the scene pointers to objects that no longer
    // exist.
    sim.Step();
    EXPECT_TRUE(k->sawDeferredAlive);
    EXPECT_FALSE(ra);
    EXPECT_FALSE(rb);
    EXPECT_EQ(s.FindObject("A"), nullptr);
    EXPECT_EQ(s.ObjectCount(), 1u);
}

TEST(Destroy, ImmediateDestroyIsGoneFromLookupsAtOnce) {
    Sim sim;
    Scene& s = sim.GetScene();
    SceneObject* a = s.Create("A");
    a->Add<Probe>();
    Ref<SceneObject> ra = a;
    s.DestroyNow(a);
    EXPECT_FALSE(ra);
    EXPECT_EQ(s.FindObject("A"), nullptr);
    // The object's components leave the type lookup in the same call, with no step in between.
    EXPECT_TRUE(s.FindAll<Probe>().empty());
    EXPECT_TRUE(s.Roots().empty());
}

TEST(Destroy, ChildrenGoWithTheirParentComponentsDisabledThenDestroyed) {
    // Declared before the Sim so that it is destroyed after it.
    std::vector<std::string> j;
    Sim sim;
    Scene& s = sim.GetScene();
    SceneObject* parent = s.Create("P");
    SceneObject* child = s.Create("C", &parent->GetTransform());
    parent->Add<Probe>(&j, "p1");
    parent->Add<Probe>(&j, "p2");
    auto* c = child->Add<Probe>(&j, "c");
    Ref<Probe> rc = c;
    Ref<SceneObject> rchild = child;
    s.Destroy(parent);
    sim.Step();
    EXPECT_FALSE(rc);
    EXPECT_FALSE(rchild);
    EXPECT_EQ(s.ObjectCount(), 0u);
    // The child is finished completely before its parent is touched. Within one object the
    // components are first disabled in the order they were added, and only then destroyed in that
    // order, so no OnDestroy runs while a sibling is still enabled.
    EXPECT_EQ(j, (std::vector<std::string>{"c:disable", "c:destroy", "p1:disable", "p2:disable", "p1:destroy",
                                           "p2:destroy"}));
}

TEST(Destroy, DestroyingAChildDetachesItFromItsParent) {
    Sim sim;
    Scene& s = sim.GetScene();
    SceneObject* parent = s.Create("P");
    SceneObject* child = s.Create("C", &parent->GetTransform());
    s.DestroyNow(child);
    // Checked before the step: a dead child left in the parent's list would be a dangling pointer.
    EXPECT_EQ(parent->GetTransform().ChildCount(), 0);
    sim.Step();
    EXPECT_EQ(s.ObjectCount(), 1u);
}

TEST(Destroy, AComponentAlone) {
    Sim sim;
    Scene& s = sim.GetScene();
    SceneObject* a = s.Create("A");
    auto* p = a->Add<Probe>();
    Ref<Probe> rp = p;
    s.Destroy(p);
    // Destroying a component is deferred just like destroying an object, and the object itself
    // stays.
    EXPECT_TRUE(rp);
    sim.Step();
    EXPECT_FALSE(rp);
    EXPECT_EQ(a->Get<Probe>(), nullptr);
    EXPECT_NE(s.FindObject("A"), nullptr);
}

TEST(Destroy, AfterADelayOnScaledTime) {
    Sim sim(0.1f);
    Scene& s = sim.GetScene();
    Ref<SceneObject> r = s.Create("Effect");
    s.Destroy(r.Get(), 0.45);
    // Four steps of 0.1 s reach 0.4 s, short of the 0.45 s delay; the fifth, after the pause,
    // reaches 0.5 s.
    sim.Step(4);
    EXPECT_TRUE(r);
    s.GetTime().SetTimeScale(0);
    sim.Step(20);  // paused: the timer stands still
    EXPECT_TRUE(r);
    s.GetTime().SetTimeScale(1);
    sim.Step(1);
    EXPECT_FALSE(r);
}

TEST(Destroy, ObjectsCreatedDuringAPassRunFromTheNextOne) {
    struct Spawner : Component {
        Probe* spawned = nullptr;
        void Update() override {
            // The guard matters, as a new object per frame would replace the probe whose updates
            // are counted.
            if (!spawned) spawned = GetScene().Create("New")->Add<Probe>();
        }
    };
    Sim sim;
    auto* sp = sim.GetScene().Create("S")->Add<Spawner>();
    sim.Step();
    ASSERT_NE(sp->spawned, nullptr);
    // The new probe exists within the frame that created it but gets its first Update in the next
    // one.
    EXPECT_EQ(sp->spawned->updates, 0);
    sim.Step();
    EXPECT_EQ(sp->spawned->updates, 1);
}

TEST(Ref, ReadsNullAfterDestructionAndSurvivesTheMemory) {
    Ref<Probe> r;
    {
        // The Sim owns the scene and everything in it, so closing this block destroys the probe
        // while r lives on.
        Sim sim;
        r = sim.GetScene().Create("A")->Add<Probe>();
        EXPECT_TRUE(r);
        EXPECT_NE(r.Get(), nullptr);
    }
    EXPECT_FALSE(r);  // the whole scene is gone; the reference still answers
    Ref<Probe> none = nullptr;
    EXPECT_FALSE(none);
}

TEST(Clear, SparesKeptObjectsAndCancelsScheduledWork) {
    Sim sim;
    Scene& s = sim.GetScene();
    SceneObject* keep = s.Create("GameManager");
    // The mark protects the object and its components, but not the calls they have scheduled.
    keep->SetKeepOnClear(true);
    int calls = 0;
    auto* p = keep->Add<Probe>();
    p->Invoke("NextWave", 0.5, [&] { calls++; });
    Ref<SceneObject> gone = s.Create("Terrain");
    SceneObject* parent = s.Create("Tank");
    s.Create("Turret", &parent->GetTransform());
    // This timer is still pending when Clear destroys its object, so it must not fire at a dead
    // target later.
    s.Destroy(gone.Get(), 1.0);
    s.Clear();
    EXPECT_FALSE(gone);
    // Turret is not a root; it went together with Tank.
    EXPECT_EQ(s.Roots(), std::vector<SceneObject*>{keep});
    EXPECT_FALSE(p->IsInvoking("NextWave"));
    // Runs past both the 0.5 s call and the 1.0 s destroy, so either would show if it had
    // survived.
    sim.StepSeconds(2);
    EXPECT_EQ(calls, 0);
}

TEST(Reload, DestroysEverythingRestartsTheClockAndNotifies) {
    Sim sim;
    Scene& s = sim.GetScene();
    int loaded = 0;
    s.OnLoaded([&](Scene& scene) {
        loaded++;
        // Being kept on a clear does not spare an object from a reload. The callback makes a fresh
        // manager for each load, so one that survived would leave two.
        scene.Create("GameManager")->SetKeepOnClear(true);
    });
    sim.Step(10);  // the first Step announces the first scene
    EXPECT_EQ(loaded, 1);
    Ref<SceneObject> old = s.FindObject("GameManager");
    ASSERT_TRUE(old);
    // Only asks for the reload; the next Step carries it out, so code in the middle of an update
    // does not lose its own scene.
    s.RequestReload();
    sim.Step();
    EXPECT_EQ(loaded, 2);
    EXPECT_FALSE(old);
    EXPECT_NE(s.FindObject("GameManager"), nullptr);
    EXPECT_EQ(s.ObjectCount(), 1u);
    EXPECT_EQ(s.GetTime().Now(), 0.0);
}

TEST(Reload, KeepsObjectsMarkedToSurviveItWithTheirChildrenAndState) {
    Sim sim;
    Scene& s = sim.GetScene();
    struct Counter : Component {
        int starts = 0, updates = 0;
        void Start() override { starts++; }
        void Update() override { updates++; }
    };
    SceneObject* service = s.Create("NetworkManager");
    service->SetKeepOnReload(true);
    auto* r = service->Add<Counter>();
    // Carries no mark of its own and survives because its parent is kept.
    SceneObject* child = s.Create("Child", &service->GetTransform());
    Ref<SceneObject> other = s.Create("Arena");
    SceneObject* doomed = s.Create("Doomed", &service->GetTransform());
    sim.Step(3);
    s.Destroy(doomed);  // a destroy already asked for still happens
    s.RequestReload();
    sim.Step();
    EXPECT_FALSE(other);
    // The very same object as before, not a new one with the same name.
    EXPECT_EQ(s.FindObject("NetworkManager"), service);
    EXPECT_EQ(s.FindObject("Child"), child);
    EXPECT_EQ(s.FindObject("Doomed"), nullptr);
    EXPECT_FALSE(r->Destroyed());
    // Started once, before the reload; it keeps running after it.
    EXPECT_EQ(r->starts, 1);
    // Read after the reload, so the test does not fix how many updates the reloading step itself
    // gives.
    const int updates = r->updates;
    sim.Step(2);
    EXPECT_EQ(r->updates, updates + 2);
    // A clear spares it too.
    s.Clear();
    EXPECT_EQ(s.FindObject("NetworkManager"), service);
}

}  // namespace
}  // namespace eng
