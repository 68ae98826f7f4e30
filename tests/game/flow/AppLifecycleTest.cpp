// The phone's life cycle seen by the game: going to the background pauses a running battle behind
// its pause menu, saves the preference store, pauses the audio and stops the frames; coming back
// resumes the audio and leaves the battle paused until the player resumes it.
#include <gtest/gtest.h>

#include "../hud/HudBattle.h"
#include "engine/app/Sim.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/flow/GameBootstrap.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"

namespace game {
namespace {

class AppLifecycle : public testing::HudBattle {};

TEST_F(AppLifecycle, BackgroundPausesTheBattleSavesAndSleeps) {
    gm->RequestBattle(GameManager::GameMode::TeamBattle);
    sim.Step();
    ASSERT_TRUE(gm->IsPlaying());
    eng::AudioSystem& audio = sim.GetScene().System<eng::AudioSystem>();
    // A value the store holds but has not written yet.
    eng::DevicePrefs().SetInt("lifecycle_probe", 7);
    ASSERT_FALSE(ReadFile().contains("lifecycle_probe"));

    sim.GetInput().SetBackground(true);
    sim.Step();
    EXPECT_TRUE(gm->Paused()) << "the pause menu is open on return";
    EXPECT_EQ(sim.GetScene().GetTime().TimeScale(), 0);
    EXPECT_EQ(ReadFile().value("lifecycle_probe", 0), 7) << "the store was saved";
    EXPECT_TRUE(audio.Paused());

    const uint64_t frames = sim.GetScene().GetTime().FrameCount();
    const double clock = sim.GetScene().GetTime().UnscaledNow();
    sim.Step(20);
    EXPECT_EQ(sim.GetScene().GetTime().FrameCount(), frames) << "no frame runs in the background";
    EXPECT_EQ(sim.GetScene().GetTime().UnscaledNow(), clock);

    sim.GetInput().SetBackground(false);
    sim.Step();
    EXPECT_FALSE(audio.Paused()) << "the sound comes back";
    EXPECT_TRUE(gm->Paused()) << "the battle waits for the player";
    EXPECT_EQ(sim.GetScene().GetTime().FrameCount(), frames + 1);
    gm->Resume();
    sim.Step();
    EXPECT_TRUE(gm->IsPlaying());
}

TEST_F(AppLifecycle, BackgroundLeavesHangarAndEndScreenAsTheyAre) {
    sim.Step();
    sim.GetInput().SetBackground(true);
    sim.Step();
    EXPECT_FALSE(gm->Paused()) << "nothing to pause in the hangar";
    sim.GetInput().SetBackground(false);
    sim.Step();
    EXPECT_EQ(gm->CurrentMode(), GameManager::Mode::Hangar);
}

}  // namespace
}  // namespace game
