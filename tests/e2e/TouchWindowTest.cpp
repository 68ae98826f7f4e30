// The game's window on a phone's terms, driven only through SDL's own event queue: a battle
// played by fingers alone (drive, aim, fire, repair, leave), the trip to the background and back,
// and a lost GL context after which the frame looks as it did. Screenshots go to
// $BRONYA_SCREENSHOT_DIR when set, else to the temporary directory.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameWindow.h"
#include "engine/app/SdlPlatform.h"
#include "engine/app/Sim.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/SettingsData.h"
#include "game/input/TouchControls.h"
#include "game/tank/Consumables.h"
#include "game/weapons/Projectile.h"
#include "game/weapons/TurretController.h"

namespace game {
namespace {

using eng::Vec2;

constexpr int kW = 1280, kH = 720;

class TouchWindow : public e2e::GameWindowTest {
protected:
    TouchWindow() : GameWindowTest(kW, kH, "touch") {}
    void SetUp() override {
        GameWindowTest::SetUp();
        if (HasFatalFailure()) return;
        SettingsData::TouchUI = true;  // a phone's default; the desktop's is off
        touch = gm->Object().Get<TouchControls>();
        ASSERT_NE(touch, nullptr);
    }

    // A finger event in GUI pixels, into SDL's real queue; the next frame polls it.
    static void Push(Uint32 type, SDL_FingerID finger, Vec2 gui) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.timestamp = SDL_GetTicks();
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = finger;
        e.tfinger.x = gui.x / kW;
        e.tfinger.y = gui.y / kH;
        e.tfinger.pressure = 1;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    static void PushApp(Uint32 type) {
        SDL_Event e{};
        e.type = type;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    void Tap(Vec2 gui) {
        Push(SDL_FINGERDOWN, 9, gui);
        sim->Step();
        Push(SDL_FINGERUP, 9, gui);
        sim->Step();
    }
    std::filesystem::path Shot(const std::string& name) {
        const char* env = std::getenv("BRONYA_SCREENSHOT_DIR");
        const std::filesystem::path out = env && *env ? std::filesystem::path(env) : dir;
        std::filesystem::create_directories(out);
        const auto file = out / ("touch-" + name + ".png");
        EXPECT_TRUE(platform->Screenshot(file.string()));
        return file;
    }
    void StartBattle() {
        gm->RequestBattle(GameManager::GameMode::TeamBattle);
        sim->Step();
        ASSERT_TRUE(gm->IsPlaying());
    }

    TouchControls* touch = nullptr;
};

TEST_F(TouchWindow, BattlePlayedByFingersAlone) {
    StartBattle();
    eng::Transform& tank = *gm->PlayerTransform();
    auto* gun = tank.Object().Get<TurretController>();
    auto* kit = tank.Object().Get<Consumables>();
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(kit, nullptr);
    sim->Step(30);  // settle on the ground

    // Drive forward: the stick floats to the finger and is pushed up.
    const eng::Vec3 start = tank.Position();
    const eng::Vec3 ahead = tank.Forward();
    Push(SDL_FINGERDOWN, 1, Vec2(250, 500));
    sim->Step();
    for (int i = 1; i <= 10; ++i) {
        Push(SDL_FINGERMOTION, 1, Vec2(250, 500 - 15.0f * i));
        sim->Step();
    }
    EXPECT_FLOAT_EQ(touch->MoveV, 1) << "pushed past the ring";
    sim->Step(150);
    const eng::Vec3 moved = tank.Position() - start;
    EXPECT_GT(moved.x * ahead.x + moved.z * ahead.z, 1.5f) << "the tank drove forward";
    Push(SDL_FINGERUP, 1, Vec2(250, 350));
    sim->Step();

    // Turn the view with a drag in the middle.
    const float yaw = gun->LookYaw();
    Push(SDL_FINGERDOWN, 2, Vec2(700, 360));
    sim->Step();
    for (int i = 1; i <= 10; ++i) {
        Push(SDL_FINGERMOTION, 2, Vec2(700 + 20.0f * i, 360));
        sim->Step();
    }
    Push(SDL_FINGERUP, 2, Vec2(900, 360));
    sim->Step();
    EXPECT_NEAR(std::remainder(gun->LookYaw() - yaw, 360.0f), 200 * 0.06f * gun->lookSensitivity, 0.5f)
        << "the view turned right by the drag";

    // Fire: hold a finger on the fire area until a shell is in the air.
    const Vec2 fire = touch->FireRect().Center();
    Push(SDL_FINGERDOWN, 3, fire);
    bool inAir = false;
    for (int i = 0; i < 240 && !inAir; ++i) {
        sim->Step();
        inAir = !sim->GetScene().FindAll<Projectile>().empty();
    }
    Push(SDL_FINGERUP, 3, fire);
    sim->Step();
    EXPECT_TRUE(inAir) << "a shell left the gun";
    Shot("battle-1280x720");

    // "Ремонт" uses the repair kit.
    ASSERT_GE(kit->RepairCd(), 1);
    Tap(touch->BtnRect(5).Center());
    EXPECT_LT(kit->RepairCd(), 1);

    // Leave through "R", which asks like the pause menu: "Да" (the pause panel's red button,
    // centred on the 1280 x 720 screen) answers.
    Tap(touch->BtnRect(8).Center());
    EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Battle);
    EXPECT_TRUE(gm->Paused());
    sim->Step(2);
    Tap(eng::Vec2((1280 - 380) / 2 + 110, (720 - 200) / 2 + 118));
    sim->Step(2);
    EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Hangar);
    EXPECT_FALSE(sim->GetInput().GetMouseButton(eng::MouseButton::Left)) << "no mouse was used";
}

TEST_F(TouchWindow, BackgroundPausesSavesSilencesAndSleeps) {
    StartBattle();
    sim->Step(10);
    eng::AudioSystem& audio = sim->GetScene().System<eng::AudioSystem>();
    eng::DevicePrefs().SetInt("lifecycle_probe", 3);

    PushApp(SDL_APP_WILLENTERBACKGROUND);
    PushApp(SDL_APP_DIDENTERBACKGROUND);
    sim->Step();
    EXPECT_TRUE(gm->Paused());
    EXPECT_TRUE(audio.Paused());
    std::ifstream saved(dir / "prefs.json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(nlohmann::json::parse(saved).value("lifecycle_probe", 0), 3) << "the store was saved";

    // In the background: nothing drawn, and the frames sleep in SDL instead of spinning.
    const uint64_t shown = platform->PresentedFrames();
    const std::clock_t cpu0 = std::clock();
    const Uint32 wall0 = SDL_GetTicks();
    sim->Step(4);
    const double cpu = double(std::clock() - cpu0) / CLOCKS_PER_SEC;
    const Uint32 wall = SDL_GetTicks() - wall0;
    EXPECT_EQ(platform->PresentedFrames(), shown);
    EXPECT_GE(wall, 900u) << "each background frame waits for events (a quarter second at most)";
    EXPECT_LT(cpu, 0.5 * wall / 1000.0) << "waiting, not working";

    PushApp(SDL_APP_WILLENTERFOREGROUND);
    PushApp(SDL_APP_DIDENTERFOREGROUND);
    sim->Step(3);
    EXPECT_FALSE(audio.Paused());
    EXPECT_TRUE(gm->Paused()) << "back behind the pause menu";
    EXPECT_GT(platform->PresentedFrames(), shown);
    Shot("back-from-background");
}

// Mean absolute difference per channel of two frames of equal size, 0 to 255.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 255;
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += std::abs(int(a[i]) - int(b[i]));
    return sum / double(a.size());
}

TEST_F(TouchWindow, LostContextIsRebuiltAndTheFrameLooksTheSame) {
    for (const bool battle : {true, false}) {
        SCOPED_TRACE(battle ? "battle" : "hangar");
        if (battle) {
            StartBattle();
            sim->Step(30);
        }
        // Time stands still: the two frames must show the same moment.
        sim->GetScene().GetTime().SetTimeScale(0);
        sim->Step(3);
        const std::vector<uint8_t> before = platform->LastFrame();
        const int contexts = platform->ContextCount();

        platform->LoseContext();
        sim->Step(3);
        EXPECT_EQ(platform->ContextCount(), contexts + 1);
        const double diff = MeanDifference(before, platform->LastFrame());
        EXPECT_LE(diff, 2.0) << "mean difference per channel";
        Shot(battle ? "after-context-loss-battle" : "after-context-loss-hangar");
        sim->GetScene().GetTime().SetTimeScale(1);
        if (battle) {
            gm->RequestExitToHangar();
            sim->Step(2);
        }
    }
}

}  // namespace
}  // namespace game
