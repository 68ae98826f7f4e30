// Every action, moved to a key of its own, reaches its effect in a running battle: the keys go
// through the binding table, the actions and the player's command record, nothing else.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../TempPrefs.h"
#include "engine/app/Sim.h"
#include "engine/app/StatsOverlay.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hud/ChatHUD.h"
#include "game/hud/GameHUD.h"
#include "game/input/KeyBindings.h"
#include "game/tank/Consumables.h"
#include "game/tank/Health.h"
#include "game/tank/TankController.h"
#include "game/weapons/TurretController.h"

namespace game {
namespace {

// Keeps one test's battle from leaking into the next: the tank registry is emptied on both sides
// of it, and the preferences are temporary. Booting is left to the test itself.
class ActionEffects : public testing::TempPrefs {
protected:
    void SetUp() override {
        TempPrefs::SetUp();
        TankRegistry::Clear();
        // A fixed seed makes the battle's random choices repeat from run to run.
        eng::Random::Seed(5);
    }
    void TearDown() override {
        sim.GetScene().Clear();
        // The scene clear spares this object, so it has to be destroyed by name. The registry and
        // the preferences go after it, when no game object is left to use them.
        sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
        TankRegistry::Clear();
        TempPrefs::TearDown();
    }
    eng::Sim sim{1.0f / 30};
};

TEST_F(ActionEffects, EveryActionOnANewKeyReachesItsEffectInABattle) {
    GameBootstrap::Boot(sim.GetScene());
    GameManager& gm = *GameManager::Instance();
    gm.RequestBattle(GameManager::GameMode::Hide);
    // The request is taken up during a step, so the player's tank may be fetched only after this
    // one.
    sim.Step();
    ASSERT_TRUE(gm.IsPlaying());
    eng::SceneObject& tank = gm.PlayerTransform()->Object();
    Health& hp = *gm.PlayerHealth();
    // Enough hit points that enemy fire can't end the battle while the table is worked through.
    hp.maxHealth = hp.current = 1e9f;
    auto& drive = *tank.Get<TankController>();
    auto& gun = *tank.Get<TurretController>();
    auto& kit = *tank.Get<Consumables>();
    drive.engineModes = true;
    const auto& stats = *sim.GetScene().FindObject("GameManager")->Get<eng::StatsOverlay>();

    // Keys no action has by default, one per button action, in the table's order.
    const std::string pool = "fhijklopquyze56789";
    // Character codes double as key codes. The 18 characters and the six function keys make 24
    // keys, and the loop below indexes them unchecked, so the pool has to grow if the button
    // actions outnumber it.
    std::vector<int> keys(pool.begin(), pool.end());
    for (int f = 0; f < 6; ++f) keys.push_back(eng::Key::F1 + f);
    // The actions before this one are the mouse axes, which take no key. Subtracting this index
    // lines the rest up with the pool: DriveForward gets 'f', the next action 'h'.
    const int first = Index(Action::DriveForward);
    for (int i = first; i < kActionCount; ++i)
        KeyBindings::Rebind(static_cast<Action>(i), 0, keys[static_cast<size_t>(i - first)]);
    const auto keyOf = [&](Action a) { return KeyBindings::Get(a, 0); };

    // Declared before the table because two lambdas of the TurretLock row share it by reference:
    // the preparation creates the target, and the measurement compares the gun's lock with it.
    eng::Ref<eng::SceneObject> dummy;
    // One action's check: the value it should move, the direction of that move, how long the key
    // is held and what must be set up first.
    struct Row {
        Action action;
        std::function<float()> measure;
        int expect;  // +1 rises, -1 falls, 0 changes
        // In seconds. Zero still holds the key for one simulation step.
        double hold = 0;
        std::function<void()> prepare = nullptr;
    };
    // The order of rows matters. Driving back comes first, so the speed drops below zero and
    // driving forward then has to raise it. Pause comes just before BackToHangar, whose
    // preparation counts on finding the game paused. The kit rows expect a fall because a ready
    // kit reads 1 and using it restarts its cooldown.
    const std::vector<Row> table{
        {Action::DriveBack, [&] { return drive.CurrentSpeed(); }, -1, 1},
        {Action::DriveForward, [&] { return drive.CurrentSpeed(); }, +1, 1.5},
        {Action::TurnLeft, [&] { return drive.Yaw(); }, -1, 0.5},
        {Action::TurnRight, [&] { return drive.Yaw(); }, +1, 0.5},
        {Action::Fire, [&] { return static_cast<float>(gun.lastFireTime); }, +1},
        {Action::Sight, [&] { return gun.zoom01; }, 0},
        {Action::TurretLock, [&] { return gun.lockTarget && gun.lockTarget == dummy ? 1.0f : 0.0f; }, +1, 0,
         [&] {
             // A target right on the line of sight, between the camera and the tank.
             eng::Camera* cam = eng::Camera::Main(sim.GetScene());
             // Worked out when the row runs, not when the table is built, because the earlier rows
             // have moved the tank and its camera by then.
             const eng::Ray ray = cam->ScreenPointToRay(sim.GetInput().ScreenSize() * 0.5f);
             dummy = sim.GetScene().Create("Target");
             dummy->GetTransform().SetPosition(ray.origin + ray.direction * 2.5f);
             // The collider gives the line of sight something to hit, and the Health added next
             // puts the target on the enemy team.
             dummy->Add<eng::BoxCollider>(eng::Vec3(0.8f));
             dummy->Add<Health>()->Init(Team::Enemy, 1e9f);
         }},
        {Action::NextShell, [&] { return static_cast<float>(gun.Shell); }, 0},
        {Action::Cockpit, [&] { return gun.CockpitView ? 1.0f : 0.0f; }, 0},
        {Action::EngineMode, [&] { return drive.MegaMode() ? 1.0f : 0.0f; }, 0},
        {Action::RepairKit, [&] { return kit.RepairCd(); }, -1},
        {Action::MedKit, [&] { return kit.MedCd(); }, -1},
        {Action::Extinguisher, [&] { return kit.ExtCd(); }, -1},
        {Action::SmokeScreen, [&] { return kit.SmokeCd(); }, -1},
        {Action::Airstrike, [&] { return static_cast<float>(gm.AirstrikesLeft()); }, -1},
        {Action::Recon, [&] { return gm.ReconActive() ? 1.0f : 0.0f; }, +1},
        {Action::Kamikaze, [&] { return static_cast<float>(gm.KamikazeLeft()); }, -1},
        {Action::Map, [&] { return GameHUD::Instance()->bigMap ? 1.0f : 0.0f; }, 0},
        {Action::Chat, [&] { return static_cast<float>(ChatHUD::Instance()->QuickIndex()); }, +1},
        {Action::FrameStats, [&] { return stats.shown ? 1.0f : 0.0f; }, 0},
        {Action::Pause, [&] { return gm.Paused() ? 1.0f : 0.0f; }, +1},
        // A running battle asks before it is left: it pauses with the question (resumed first).
        {Action::BackToHangar, [&] { return gm.Paused() && gm.CurrentMode() == GameManager::Mode::Battle ? 1.0f : 0.0f; },
         +1, 0, [&] { sim.TapKey(keyOf(Action::Pause)); }},
    };
    // An expectation of 0 means the value must differ, in either direction. It suits toggles such
    // as the cockpit view, whose starting state may depend on what ran before.
    const auto check = [](int expect, float before, float after, const std::string& what) {
        if (expect > 0) {
            EXPECT_GT(after, before) << what;
        } else if (expect < 0) {
            EXPECT_LT(after, before) << what;
        } else {
            EXPECT_NE(after, before) << what;
        }
    };

    // The old keys no longer act.
    const int strikes = gm.AirstrikesLeft();
    // 'b' and 'm' are the default keys of the airstrike and the big map. A tap that still worked
    // would use up a strike or open the map.
    sim.TapKey('b');
    sim.TapKey('m');
    EXPECT_EQ(gm.AirstrikesLeft(), strikes);
    EXPECT_FALSE(GameHUD::Instance()->bigMap);

    // The mouse's axes are not bound to keys; they reach the gun and the zoom.
    const float yaw = gun.lookYaw, elevation = gun.gunElevation, zoom = gun.zoom01;
    // Motion and scroll only wait in the input until the next step uses them, so the starting
    // values are read above and compared after it. Positive motion on both axes must raise yaw and
    // elevation.
    sim.GetInput().AddMouseMotion({40, 20});
    sim.GetInput().AddScroll(1);
    sim.Step();
    check(+1, yaw, gun.lookYaw, "LookX");
    check(+1, elevation, gun.gunElevation, "LookY");
    check(+1, zoom, gun.zoom01, "Zoom");

    // One flag per action index. The axis entries stay false, and the final loop skips them by
    // starting at the first button action.
    std::vector<bool> covered(kActionCount, false);
    for (const Row& row : table) {
        const std::string name = "action " + std::to_string(Index(row.action));
        // Has to run before the first reading. For BackToHangar the game is still paused from the
        // Pause row and would read 1. Tapping Pause resumes it, so the reading starts at 0 and the
        // question can raise it to 1.
        if (row.prepare) row.prepare();
        const float before = row.measure();
        const int key = keyOf(row.action);
        sim.PressKey(key);
        // The larger of the two times wins: a hold of 0 gives one step of 1/30 second, while 1.5
        // seconds gives 45 steps for the tank to pick up speed.
        sim.StepSeconds(std::max(row.hold, 1.0 / 30));
        sim.ReleaseKey(key);
        // Lets the game see the key released before the value is read and the next row presses its
        // own key.
        sim.Step();
        check(row.expect, before, row.measure(), name);
        covered[static_cast<size_t>(Index(row.action))] = true;
    }
    // Every button action is in the table except the online scoreboard, which has no effect
    // outside the arena.
    for (int i = first; i < kActionCount; ++i)
        if (static_cast<Action>(i) != Action::Scoreboard) {
            // Fails for an action added to the enum without a row in the table, and prints its
            // index.
            EXPECT_TRUE(covered[static_cast<size_t>(i)]) << i;
        }
}

}  // namespace
}  // namespace game
