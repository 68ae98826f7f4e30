// The touch layer driven through the engine's frame with injected touches: its layout at several
// screen sizes, the stick, the look drag, the fire area, the button edges and the online layout,
// the mouse as one touch, and the buttons' actions in a real battle.
#include "game/input/TouchControls.h"

#include <gtest/gtest.h>

#include <map>

#include "../TempPrefs.h"
#include "../flow/GameManagerPeer.h"
#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "game/ai/EnemyAI.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/SettingsData.h"
#include "game/hud/ChatHUD.h"
#include "game/hud/GameHUD.h"
#include "game/input/TankInput.h"
#include "game/net/NetGame.h"
#include "game/tank/Consumables.h"
#include "game/tank/Health.h"
#include "game/weapons/TurretController.h"

namespace game {
namespace {

using eng::Rect;
using eng::Vec2;

// Fingers by id in GUI pixels; each call is what the platform would report this frame.
class Fingers {
public:
    explicit Fingers(eng::Sim& sim) : sim(sim) {}
    void Down(int id, Vec2 g) { Set(id, g, eng::TouchPhase::Began); }
    void Move(int id, Vec2 g) { Set(id, g, eng::TouchPhase::Moved); }
    void Up(int id) { Set(id, now[id], eng::TouchPhase::Ended); }

private:
    void Set(int id, Vec2 g, eng::TouchPhase phase) {
        now[id] = g;
        std::vector<eng::Touch> touches = sim.GetInput().Touches();
        const float H = sim.GetInput().ScreenSize().y;
        const Vec2 p(g.x, H - g.y);
        auto t = std::find_if(touches.begin(), touches.end(), [id](const eng::Touch& x) { return x.fingerId == id; });
        if (t == touches.end()) {
            touches.push_back({id, p, Vec2(0), phase});
        } else {
            t->delta = p - t->position;
            t->position = p;
            t->phase = phase;
        }
        sim.GetInput().SetTouches(std::move(touches));
    }
    eng::Sim& sim;
    std::map<int, Vec2> now;
};

// A touch layer on a game state in a running battle on a bare scene.
class TouchLayer : public ::testing::Test {
protected:
    void SetUp() override {
        SettingsData::Reset();
        SettingsData::TouchUI = true;
        TouchControls::NetMode = false;
        ScreenSize(1280, 720);
        gm = GameManagerTestPeer::BareBattle(sim.GetScene());
        touch = gm->Object().Add<TouchControls>();
    }
    void TearDown() override {
        SettingsData::Reset();
        TouchControls::NetMode = false;
        TankInput::Touch.Reset();
    }
    void ScreenSize(float w, float h) { sim.GetInput().SetScreenSize(Vec2(w, h)); }

    eng::Sim sim;
    Fingers fingers{sim};
    GameManager* gm = nullptr;
    TouchControls* touch = nullptr;
};

TEST_F(TouchLayer, LayoutFollowsTheScreenHeightAndTheSizeSetting) {
    ScreenSize(2560, 1440);
    EXPECT_FLOAT_EQ(touch->Ui(), 2);
    // Left of the column's 350-pixel strip with a 20-pixel gap, over the HUD's tiles (64 interface
    // pixels at scale 2).
    EXPECT_EQ(touch->FireRect(), Rect(2560 - 350 - 20 - 400, 1440 - 128 - 400, 400, 400));
    EXPECT_FLOAT_EQ(touch->JoyRadius(), 260);
    EXPECT_EQ(touch->BtnRect(3), Rect(2560 - 340, (60 + 58 * 3) * 2, 310, 100));
    EXPECT_EQ(touch->BtnRect(11), Rect(16 + 240, 220 + 92, 224, 84))
        << "left grid, stack position 3, under the status lines drawn at scale 2";

    ScreenSize(1000, 600);
    EXPECT_FLOAT_EQ(touch->Ui(), 1) << "u never goes below 1";
    EXPECT_FLOAT_EQ(touch->LeftBtn(0).y, 110) << "nor does the grid rise above 110 pixels";
    ScreenSize(4000, 3000);
    EXPECT_FLOAT_EQ(touch->Ui(), 3) << "nor above 3";

    ScreenSize(2400, 1080);
    EXPECT_FLOAT_EQ(touch->Ui(), 1.5f);
    SettingsData::TouchSize = 120;
    EXPECT_FLOAT_EQ(touch->Ui(), 1.8f);
    SettingsData::TouchSize = 400;
    EXPECT_FLOAT_EQ(touch->Ui(), 1.5f * 1.5f) << "the size setting is read clamped to 150 %";
    SettingsData::TouchSize = 100;

    // A rotation to portrait re-lays the layer at once: everything is computed from the screen.
    ScreenSize(1080, 2400);
    EXPECT_FLOAT_EQ(touch->Ui(), 3) << "2400 / 720 is above the cap";
    EXPECT_LE(touch->FireRect().Right(), 1080);
    EXPECT_LE(touch->BtnRect(0).Right(), 1080);
}

TEST_F(TouchLayer, HitButtonEdgesAndTheOnlineLayout) {
    const Rect r = touch->BtnRect(5);
    EXPECT_EQ(touch->HitButton(r.Position()), 5) << "left and top edges are inside";
    EXPECT_EQ(touch->HitButton(Vec2(r.Right() - 0.01f, r.Bottom() - 0.01f)), 5);
    EXPECT_EQ(touch->HitButton(Vec2(r.Right(), r.y + 1)), -1) << "the right edge is outside";
    EXPECT_EQ(touch->HitButton(Vec2(r.x + 1, r.Bottom())), -1) << "the bottom edge too (a gap follows)";
    EXPECT_EQ(touch->HitButton(touch->LeftBtn(7).Center()), 15);
    EXPECT_EQ(touch->HitButton(Vec2(640, 400)), -1);

    TouchControls::NetMode = true;
    EXPECT_EQ(touch->BtnCount(), 3);
    EXPECT_EQ(touch->HitButton(touch->BtnRect(2).Center()), 2);
    EXPECT_EQ(touch->HitButton(touch->BtnRect(3).Center()), -1) << "only sight and zoom exist online";
    EXPECT_EQ(touch->HitButton(touch->LeftBtn(0).Center()), -1);
}

TEST_F(TouchLayer, StickFloatsAndStopsAtItsRing) {
    const float u = touch->Ui();
    const Vec2 start(300, 500);
    fingers.Down(0, start);
    sim.Step();
    EXPECT_EQ(touch->joyId, 0);
    EXPECT_EQ(touch->joyOrigin, start) << "the stick floats to where the finger lands";
    EXPECT_FLOAT_EQ(touch->MoveV, 0);

    fingers.Move(0, start - Vec2(0, 260 * u));
    sim.Step();
    EXPECT_FLOAT_EQ(touch->MoveV, 1);
    EXPECT_FLOAT_EQ(touch->MoveH, 0);
    EXPECT_EQ(touch->joyKnob, start - Vec2(0, 130 * u)) << "the knob stops at the ring edge";
    EXPECT_FLOAT_EQ(TankInput::Vertical(sim.GetInput()), 1);

    fingers.Move(0, start + Vec2(65 * u, 0));
    sim.Step();
    EXPECT_FLOAT_EQ(touch->MoveH, 0.5f);
    EXPECT_FLOAT_EQ(touch->MoveV, 0);

    // A second finger in the stick zone is ignored while the stick is held.
    fingers.Down(1, Vec2(100, 300));
    sim.Step();
    EXPECT_EQ(touch->joyId, 0);
    EXPECT_EQ(touch->lookId, TouchControls::kNone);
    EXPECT_EQ(touch->joyOrigin, start);

    fingers.Up(0);
    sim.Step();
    EXPECT_EQ(touch->joyId, TouchControls::kNone);
    EXPECT_FLOAT_EQ(touch->MoveH, 0) << "the lifting frame does not steer";
    sim.Step();
    EXPECT_FLOAT_EQ(touch->MoveH, 0);
}

TEST_F(TouchLayer, LookDragAndStickTogetherAndButtonsNeverSteer) {
    fingers.Down(0, Vec2(200, 500));
    fingers.Down(1, Vec2(700, 360));
    sim.Step();
    EXPECT_EQ(touch->joyId, 0);
    EXPECT_EQ(touch->lookId, 1);
    fingers.Move(1, Vec2(750, 340));
    sim.Step();
    EXPECT_FLOAT_EQ(touch->LookX, 50 * 0.06f);
    EXPECT_FLOAT_EQ(touch->LookY, 20 * 0.06f) << "dragging up looks up";
    EXPECT_FLOAT_EQ(TankInput::LookX(sim.GetInput()), 3);
    sim.Step();
    EXPECT_FLOAT_EQ(touch->LookX, 0) << "a resting finger does not turn the view";
    fingers.Up(0);
    fingers.Up(1);
    sim.Step();

    // A finger that lands on a button, then drags into the stick and look zones.
    fingers.Down(2, touch->BtnRect(4).Center());
    sim.Step();
    for (Vec2 p : {Vec2(700, 400), Vec2(800, 300), Vec2(200, 500), Vec2(100, 650)}) {
        fingers.Move(2, p);
        sim.Step();
        EXPECT_EQ(touch->joyId, TouchControls::kNone);
        EXPECT_EQ(touch->lookId, TouchControls::kNone);
        EXPECT_FLOAT_EQ(touch->MoveV, 0);
        EXPECT_FLOAT_EQ(touch->LookX, 0);
    }
}

// Reads the one-frame presses the way the turret does, after the touch layer and before the
// end-of-frame clear.
struct PressReader : eng::Component {
    int fireDowns = 0, sightDowns = 0;
    void Update() override {
        fireDowns += TankInput::FireDown(GetInput());
        sightDowns += TankInput::SightToggleDown(GetInput());
    }
};

TEST_F(TouchLayer, FireAreaSightAndZoomPresses) {
    auto* reader = sim.GetScene().Create("Reader")->Add<PressReader>();
    fingers.Down(0, touch->FireRect().Center());
    fingers.Down(1, touch->BtnRect(0).Center());
    sim.Step();
    EXPECT_EQ(reader->fireDowns, 1);
    EXPECT_EQ(reader->sightDowns, 1);
    EXPECT_TRUE(touch->FireHeld);
    EXPECT_FALSE(touch->FireDown) << "cleared after the frame's updates";
    EXPECT_FALSE(touch->SightDown);
    sim.Step(3);
    EXPECT_EQ(reader->fireDowns, 1) << "a held finger is one press";
    EXPECT_EQ(reader->sightDowns, 1);
    EXPECT_TRUE(TankInput::FireHeld(sim.GetInput()));
    fingers.Up(0);
    fingers.Up(1);
    sim.Step();
    EXPECT_FALSE(touch->FireHeld);

    // "Зум +": every frame the finger rests on it, the landing frame too, but not the lifting one.
    float zoom = 0;
    fingers.Down(2, touch->BtnRect(1).Center());
    for (int i = 0; i < 10; ++i) {
        sim.Step();
        zoom += TankInput::Scroll(sim.GetInput());
    }
    fingers.Up(2);
    sim.Step();
    zoom += touch->ZoomDelta;
    EXPECT_NEAR(zoom, 0.3f, 1e-5f);
    fingers.Down(3, touch->BtnRect(2).Center());
    sim.Step();
    EXPECT_FLOAT_EQ(touch->ZoomDelta, -0.03f);
}

TEST_F(TouchLayer, MouseActsAsOneTouchWhenNoFingerIsDown) {
    const float H = 720;
    sim.MoveMouse(Vec2(700, H - 360));
    sim.PressMouse();
    sim.Step();
    EXPECT_EQ(touch->lookId, -1) << "the mouse is pointer -1";
    sim.MoveMouse(Vec2(740, H - 350));
    sim.Step();
    EXPECT_FLOAT_EQ(TankInput::LookX(sim.GetInput()), 40 * 0.06f) << "a mouse drag aims with touch on";
    EXPECT_FLOAT_EQ(TankInput::LookY(sim.GetInput()), 10 * 0.06f);
    sim.ReleaseMouse();
    sim.Step();
    EXPECT_EQ(touch->lookId, TouchControls::kNone);

    // Pressing the mouse on the fire area fires through the touch layer, not the mouse path.
    const Vec2 fire = touch->FireRect().Center();
    sim.MoveMouse(Vec2(fire.x, H - fire.y));
    sim.PressMouse();
    auto* reader = sim.GetScene().Create("Reader")->Add<PressReader>();
    sim.Step();
    EXPECT_EQ(reader->fireDowns, 1);
    sim.ReleaseMouse();

    // With a finger down the mouse is not a pointer at all.
    sim.Step();
    fingers.Down(0, Vec2(200, 500));
    sim.MoveMouse(Vec2(700, H - 360));
    sim.PressMouse();
    sim.Step();
    EXPECT_EQ(touch->joyId, 0);
    EXPECT_EQ(touch->lookId, TouchControls::kNone);
}

TEST_F(TouchLayer, WorksOnlyWithTheSettingOnInBattleOrOnline) {
    fingers.Down(0, Vec2(200, 500));
    sim.Step();
    ASSERT_EQ(touch->joyId, 0);
    fingers.Move(0, Vec2(200, 400));
    SettingsData::TouchUI = false;
    sim.Step();
    EXPECT_EQ(touch->joyId, TouchControls::kNone) << "switching touch off releases the stick";
    EXPECT_FLOAT_EQ(touch->MoveV, 0);
    EXPECT_FALSE(TankInput::TA());

    // In the hangar the layer does nothing; the online arena's NetMode makes it work without a
    // battle.
    SettingsData::TouchUI = true;
    gm->EnterHangar();
    fingers.Up(0);
    sim.Step();
    fingers.Down(1, Vec2(200, 500));
    sim.Step();
    EXPECT_EQ(touch->joyId, TouchControls::kNone);
    fingers.Up(1);
    sim.Step();
    TouchControls::NetMode = true;
    fingers.Down(2, Vec2(200, 500));
    sim.Step();
    EXPECT_EQ(touch->joyId, 2);
}

// The arena's layout ends with the arena's own layer, whichever way the arena goes: a scene torn
// down without the way back to the hangar must not leave the hangar with the arena's buttons.
TEST(TouchControlsArena, TheArenaLayoutEndsWithTheArenasLayer) {
    TouchControls::NetMode = false;
    {
        eng::Sim arena(1.0f / 60.0f);
        NetGame::BuildArena(arena.GetScene());
        EXPECT_TRUE(TouchControls::NetMode);
        ASSERT_NE(arena.GetScene().FindObject("NetTouch"), nullptr);
    }
    EXPECT_FALSE(TouchControls::NetMode);
}

TEST(TouchControlsText, CaptionsWithoutGameStateAreFixed) {
    EXPECT_EQ(TouchControls::BtnText(12, nullptr), "Авиа");
    EXPECT_EQ(TouchControls::BtnText(14, nullptr), "Дрон");
    EXPECT_EQ(TouchControls::BtnText(15, nullptr), "Камикадзе");
    EXPECT_EQ(TouchControls::BtnText(2, nullptr), "Зум −");
}

// The buttons in a real battle: each does what its key does.
class TouchButtonsInBattle : public testing::TempPrefs {
protected:
    void SetUp() override {
        TempPrefs::SetUp();
        TankRegistry::Clear();
        sim.GetInput().SetScreenSize(Vec2(1280, 720));
        GameBootstrap::Boot(sim.GetScene());
        SettingsData::TouchUI = true;  // the settings were loaded with the desktop's default
        gm = GameManager::Instance();
        touch = gm->Object().Get<TouchControls>();
        gm->RequestBattle(GameManager::GameMode::TeamBattle);
        sim.Step();
        for (EnemyAI* ai : sim.GetScene().FindAll<EnemyAI>()) ai->passive = true;
        gm->PlayerHealth()->maxHealth = gm->PlayerHealth()->current = 1e9f;
    }
    void TearDown() override {
        sim.GetScene().Clear();
        sim.GetScene().DestroyNow(sim.GetScene().FindObject("GameManager"));
        TankRegistry::Clear();
        TankInput::Touch.Reset();
        TempPrefs::TearDown();
    }
    void Tap(int button) {
        fingers.Down(7, touch->BtnRect(button).Center());
        sim.Step();
        fingers.Up(7);
        sim.Step();
    }
    eng::Sim sim{0.05f};
    Fingers fingers{sim};
    GameManager* gm = nullptr;
    TouchControls* touch = nullptr;
};

TEST_F(TouchButtonsInBattle, ButtonsTriggerTheirActions) {
    ASSERT_NE(touch, nullptr) << "start-up adds the touch layer";
    ASSERT_EQ(TankInput::Touch.Get(), touch);
    auto* gun = gm->PlayerTransform()->Object().Get<TurretController>();
    auto* kit = gm->PlayerTransform()->Object().Get<Consumables>();
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(kit, nullptr);

    EXPECT_EQ(TouchControls::BtnText(12, gm), "Авиа 4");
    Tap(12);
    EXPECT_EQ(gm->AirstrikesLeft(), 3);
    EXPECT_EQ(TouchControls::BtnText(12, gm), "Авиа 20с");
    Tap(14);
    EXPECT_TRUE(gm->ReconActive());
    EXPECT_EQ(TouchControls::BtnText(14, gm), "Дрон✓");
    Tap(15);
    EXPECT_EQ(gm->KamikazeLeft(), 2);
    EXPECT_EQ(TouchControls::BtnText(15, gm), "Кмкз 14с");

    const ShellType shell = gun->Shell;
    Tap(9);
    EXPECT_NE(gun->Shell, shell);
    Tap(11);
    EXPECT_TRUE(gun->CockpitView);
    Tap(4);
    EXPECT_TRUE(GameHUD::Instance()->bigMap);
    const size_t lines = ChatHUD::Instance()->Log().size();
    Tap(13);
    EXPECT_EQ(ChatHUD::Instance()->Log().size(), lines + 1);

    Tap(5);
    EXPECT_LT(kit->RepairCd(), 1) << "the repair kit was used";
    const double ready = kit->repairReady;
    Tap(5);
    EXPECT_EQ(kit->repairReady, ready) << "not again before it is ready";
    Tap(10);
    EXPECT_LT(kit->SmokeCd(), 1);

    Tap(8);
    EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Battle) << "R asks before the battle is left";
    EXPECT_TRUE(gm->Paused()) << "with the pause menu's question";
}

// The pause menu is worked by tapping its own buttons: the layer neither draws nor acts behind
// it. Behind the result screen only the R button is left, and it leaves.
TEST_F(TouchButtonsInBattle, StepsAsideWhilePausedAndLeavesOnlyRAtTheEnd) {
    ASSERT_NE(touch, nullptr);
    const auto chatLines = [] { return ChatHUD::Instance()->Log().size(); };
    size_t lines = chatLines();
    Tap(13);
    ASSERT_EQ(chatLines(), lines + 1) << "the chat button works in a running battle";

    Tap(8);
    ASSERT_TRUE(gm->Paused());
    lines = chatLines();
    Tap(13);
    EXPECT_EQ(chatLines(), lines) << "no chat from under the pause menu";
    fingers.Down(7, touch->FireRect().Center());
    sim.Step();
    EXPECT_FALSE(touch->FireHeld);
    fingers.Up(7);
    sim.Step();
    gm->Resume();

    GameManagerTestPeer::EndBattle(*gm, true, 200, "ПОБЕДА!");
    ASSERT_TRUE(gm->GameOver());
    EXPECT_EQ(touch->HitButton(touch->BtnRect(13).Center()), -1);
    lines = chatLines();
    Tap(13);
    EXPECT_EQ(chatLines(), lines);
    fingers.Down(7, touch->FireRect().Center());
    sim.Step();
    EXPECT_FALSE(touch->FireHeld) << "no fire area on the result screen";
    fingers.Up(7);
    sim.Step();
    Tap(8);
    EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Hangar) << "R leaves the result screen";
}

}  // namespace
}  // namespace game
