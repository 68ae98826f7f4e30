/*
 * Drives a tank through simulated frames and reads the pitch and volume that its sound component
 * leaves on the engine source. A helper component moves the tank first in each frame, so the speed
 * heard is the one the test has set. Further tests cover one-shot reports through the mixer's
 * voice count, and the cases where the game is held, the sources are gone or the tank is switched
 * off and on. The game-state query is shared by the whole process and is therefore cleared after
 * each fixture test.
 */
#include <gtest/gtest.h>

#include <set>

#include "engine/app/Sim.h"
#include "engine/audio/AudioSystem.h"
#include "game/flow/GameState.h"
#include "game/sound/Sfx.h"
#include "game/sound/TankAudio.h"

namespace game {
namespace {

// Moves its object by `velocity` (m/s) every frame, before the tank's sound measures it.
class Mover : public eng::Component {
public:
    int ExecutionOrder() const override { return -10; }
    void Update() override {
        GetTransform().SetPosition(GetTransform().Position() + velocity * GetTime().DeltaTime());
    }
    eng::Vec3 velocity{0};
};

class TankAudioTest : public testing::Test {
protected:
    void SetUp() override {
        tank = sim.GetScene().Create("PlayerTank");
        mover = tank->Add<Mover>();
        audio = tank->Add<TankAudio>();
        sim.Step();
    }
    void TearDown() override { GameState::SetQuery({}); }

    // Dereferences the source, so it must not be called once a test has destroyed it.
    eng::AudioSource& Engine() { return *audio->engine; }

    // Declared first and so destroyed last; the raw pointers below refer to objects in its scene.
    eng::Sim sim{1.0f / 60};
    eng::SceneObject* tank = nullptr;
    Mover* mover = nullptr;
    TankAudio* audio = nullptr;
};

TEST_F(TankAudioTest, SourcesAreSetUpOnCreation) {
    ASSERT_TRUE(audio->engine && audio->sfx);
    const eng::AudioSource& e = *audio->engine;
    EXPECT_EQ(e.clip, Sfx::Engine());
    EXPECT_TRUE(e.loop && e.spatial && e.IsPlaying());
    EXPECT_FLOAT_EQ(e.minDistance, 4);
    EXPECT_FLOAT_EQ(e.maxDistance, 70);
    const eng::AudioSource& s = *audio->sfx;
    EXPECT_TRUE(s.spatial);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_FLOAT_EQ(s.volume, 0.7f);
    EXPECT_FLOAT_EQ(s.minDistance, 5);
    EXPECT_FLOAT_EQ(s.maxDistance, 110);
}

// Uses its own Sim and runs no frame, since the fixture's first step could already ease these
// values towards the resting 0.85 and 0.28.
TEST(TankAudioCreation, EngineStartsAtItsInitialPitchAndVolume) {
    eng::Sim sim;
    TankAudio* audio = sim.GetScene().Create("Tank")->Add<TankAudio>();
    EXPECT_FLOAT_EQ(audio->engine->pitch, 0.9f);
    EXPECT_FLOAT_EQ(audio->engine->volume, 0.3f);
}

TEST_F(TankAudioTest, EngineSettlesAtRestAndAtFullSpeed) {
    struct Case {
        float speedFraction, pitch, volume;
    };
    // The targets are linear in speed: at half speed the pitch is 0.85 + 0.9 * 0.5 = 1.3 and the
    // volume 0.28 + 0.22 * 0.5 = 0.39. Ending at rest again checks the way down too.
    for (Case c :
         {Case{0, 0.85f, 0.28f}, Case{1, 1.75f, 0.5f}, Case{0.5f, 1.3f, 0.39f}, Case{0, 0.85f, 0.28f}}) {
        mover->velocity = eng::Vec3{0, 0, audio->maxSpeed * c.speedFraction};
        // 180 frames that each close a tenth of the gap leave far less than the 1e-3 tolerance.
        sim.StepSeconds(3);
        EXPECT_NEAR(Engine().pitch, c.pitch, 1e-3f) << "at " << c.speedFraction << " of top speed";
        EXPECT_NEAR(Engine().volume, c.volume, 1e-3f) << "at " << c.speedFraction << " of top speed";
    }
}

TEST_F(TankAudioTest, MaxSpeedSetsTheTop) {
    audio->maxSpeed = 15;
    // Speed is the length of the movement, sqrt(81 + 144) = 15, whatever its direction.
    mover->velocity = eng::Vec3{9, 0, 12};  // 15 m/s
    sim.StepSeconds(3);
    EXPECT_NEAR(Engine().pitch, 1.75f, 1e-3f);
    mover->velocity = eng::Vec3{0, 0, 7.5f};
    sim.StepSeconds(3);
    EXPECT_NEAR(Engine().pitch, 1.3f, 1e-3f);
}

TEST_F(TankAudioTest, TeleportDrivesOnlyToTheClampedTop) {
    sim.StepSeconds(3);
    const float pitch = Engine().pitch, volume = Engine().volume;
    tank->GetTransform().SetPosition(eng::Vec3{100, 0, 0});
    sim.Step();
    // 100 m in one frame would be 6000 m/s, but the target stays at full speed. One frame closes
    // 6/60 = 0.1 of the gap, so a pitch of 0.85 rises to 0.94.
    const float k = 6.0f / 60;
    EXPECT_NEAR(Engine().pitch, pitch + (1.75f - pitch) * k, 1e-4f);
    EXPECT_NEAR(Engine().volume, volume + (0.5f - volume) * k, 1e-4f);
}

TEST_F(TankAudioTest, PausedOrStoppedGameHoldsTheSound) {
    mover->velocity = eng::Vec3{0, 0, 4};
    sim.StepSeconds(1);
    const float pitch = Engine().pitch, volume = Engine().volume;

    sim.GetScene().GetTime().SetTimeScale(0);
    tank->GetTransform().SetPosition(eng::Vec3{50, 0, 0});
    sim.Step(5);
    // Exact equality: a held sound is left untouched, not eased by a small amount.
    EXPECT_EQ(Engine().pitch, pitch);
    EXPECT_EQ(Engine().volume, volume);

    sim.GetScene().GetTime().SetTimeScale(1);
    // Time runs again but the game reports that it is not in play; the mover still covers 2 m in
    // these 30 frames.
    GameState::SetQuery([] { return false; });
    sim.Step(30);
    EXPECT_EQ(Engine().pitch, pitch);
    EXPECT_EQ(Engine().volume, volume);

    // Back in play, the distance covered meanwhile is not heard as one burst of speed.
    GameState::SetQuery({});
    // With the tank at rest, only leftover distance could raise the pitch: 2 m taken as one
    // frame's movement would read as 120 m/s.
    mover->velocity = eng::Vec3{0};
    sim.Step();
    EXPECT_LT(Engine().pitch, pitch);
}

TEST_F(TankAudioTest, ReportsPlayOnceAtARandomPitch) {
    struct Case {
        void (*play)(TankAudio&);
        float minPitch, maxPitch;
    };
    eng::AudioSystem& mixer = sim.GetScene().System<eng::AudioSystem>();
    for (Case c : {Case{[](TankAudio& a) { a.PlayShot(); }, 0.95f, 1.06f},
                   Case{[](TankAudio& a) { a.PlayBoom(); }, 0.88f, 0.98f}}) {
        std::set<float> pitches;
        for (int i = 0; i < 20; ++i) {
            const int voices = mixer.VoiceCount();
            c.play(*audio);
            EXPECT_EQ(mixer.VoiceCount(), voices + 1);
            pitches.insert(audio->sfx->pitch);
            EXPECT_GE(audio->sfx->pitch, c.minPitch);
            EXPECT_LE(audio->sfx->pitch, c.maxPitch);
        }
        // Twenty plays must give more than ten different pitches, which a fixed or rarely changed
        // pitch would fail.
        EXPECT_GT(pitches.size(), 10u);
        EXPECT_FALSE(audio->sfx->IsPlaying());  // one-shots leave the source's own clip alone
        // Long enough for the slowest report: the 1 s boom at pitch 0.88 lasts about 1.14 s.
        sim.StepSeconds(1.2);
        EXPECT_EQ(mixer.VoiceCount(), 1);  // just the engine loop
    }
}

TEST_F(TankAudioTest, MissingSourcesAreSkipped) {
    eng::AudioSystem& mixer = sim.GetScene().System<eng::AudioSystem>();
    // The component outlives both sources, so the reports and the per-frame update must cope with
    // empty handles.
    sim.GetScene().DestroyNow(audio->sfx.Get());
    sim.GetScene().DestroyNow(audio->engine.Get());
    audio->PlayShot();
    audio->PlayBoom();
    mover->velocity = eng::Vec3{0, 0, 5};
    sim.Step(10);
    EXPECT_EQ(mixer.VoiceCount(), 0);
}

TEST_F(TankAudioTest, EngineComesBackWhenTheTankIsReactivated) {
    tank->SetActive(false);
    // Checked without a step in between: the loop stops and restarts within the SetActive calls
    // themselves.
    EXPECT_FALSE(Engine().IsPlaying());
    tank->SetActive(true);
    EXPECT_TRUE(Engine().IsPlaying());
}

}  // namespace
}  // namespace game
