/*
 * Checks how loudness falls with distance and how long voices live when there is no sound device.
 * The fixture builds a scene with one source and keeps its AudioSystem, so a test can compare what
 * the source reports with the number of voices in use. Stepping the Sim is what moves playback on,
 * so a clip's end is reached without real waiting.
 */
#include <gtest/gtest.h>

#include "engine/app/Sim.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace eng {
namespace {

TEST(AudioSourceDistanceGain, LinearBetweenMinimumAndMaximum) {
    struct Case {
        float distance, minDistance, maxDistance, gain;
    };
    // The gain is (max - distance) / (max - min), held between 0 and 1: (70 - 37) / 66 = 0.5 and
    // (110 - 60) / 105 = 0.476. When both limits are equal, that would divide by zero, so the
    // limit itself still counts as near.
    const Case cases[] = {
        {0, 4, 70, 1},  {4, 4, 70, 1},   {37, 4, 70, 0.5f},
        {70, 4, 70, 0}, {500, 4, 70, 0}, {60, 5, 110, 0.47619048f},
        {2, 3, 3, 1},   {3, 3, 3, 1},    {3.01f, 3, 3, 0},  // degenerate range: a step
    };
    for (const Case& c : cases)
        EXPECT_NEAR(AudioSource::DistanceGain(c.distance, c.minDistance, c.maxDistance), c.gain, 1e-6f)
            << "at " << c.distance << " m between " << c.minDistance << " and " << c.maxDistance;
}

// A constant signal, since only its length matters: 0.5 s at 1000 samples a second is 500 samples,
// and 0 s gives an empty clip.
AudioClipPtr Tone(double seconds, int rate = 1000) {
    return std::make_shared<const AudioClip>(
        "tone", std::vector<float>(static_cast<size_t>(seconds * rate), 0.5f), rate);
}

// Without a device (the test environment has none) a clip still plays for its length on the
// unscaled clock, so game logic sees the same state it would with sound.
class SilentPlayback : public testing::Test {
protected:
    void SetUp() override {
        source = sim.GetScene().Create("Source")->Add<AudioSource>();
        audio = &sim.GetScene().System<AudioSystem>();
        // The expected times hold for the path without a device. A fatal failure here keeps the
        // test body from running.
        ASSERT_FALSE(audio->HasDevice());
    }

    // Steps of 0.01 s keep the 0.05 s margins used below several frames wide.
    Sim sim{0.01f};
    AudioSource* source = nullptr;
    AudioSystem* audio = nullptr;
};

TEST_F(SilentPlayback, ClipPlaysForItsLengthOverPitch) {
    struct Case {
        float pitch;
        double endsAfter;  // seconds
    };
    // A clip lasts its length divided by its pitch: 0.5 s at pitch 2 ends after 0.25 s, and at
    // pitch 0.5 after 1 s.
    for (Case c : {Case{1, 0.5}, Case{2, 0.25}, Case{0.5f, 1.0}}) {
        source->clip = Tone(0.5);
        source->pitch = c.pitch;
        source->Play();
        EXPECT_TRUE(source->IsPlaying());
        // Looks 0.05 s before the expected end and then 0.05 s after it.
        sim.StepSeconds(c.endsAfter - 0.05);
        EXPECT_TRUE(source->IsPlaying()) << "pitch " << c.pitch;
        sim.StepSeconds(0.1);
        EXPECT_FALSE(source->IsPlaying()) << "pitch " << c.pitch;
        EXPECT_EQ(audio->VoiceCount(), 0);
    }
}

TEST_F(SilentPlayback, LoopPlaysUntilStoppedAndPlayRestarts) {
    source->clip = Tone(0.3);
    source->loop = true;
    source->Play();
    // Long enough for the 0.3 s clip to run out six times over.
    sim.StepSeconds(2);
    EXPECT_TRUE(source->IsPlaying());
    source->Play();  // restarts rather than adding a second voice
    EXPECT_EQ(audio->VoiceCount(), 1);
    source->Stop();
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio->VoiceCount(), 0);
}

TEST_F(SilentPlayback, OneShotsOverlapAndAreReleasedWhenDone) {
    source->clip = Tone(10);
    source->loop = true;
    source->Play();
    source->PlayOneShot(Tone(0.2));
    source->PlayOneShot(Tone(0.4), 0.5f);
    // The loop and the two one-shots have a voice each; a one-shot replaces neither the clip nor
    // another one-shot.
    EXPECT_EQ(audio->VoiceCount(), 3);
    // At 0.3 s the 0.2 s shot is over and the 0.4 s one is not; at 0.5 s only the loop is left.
    sim.StepSeconds(0.3);
    EXPECT_EQ(audio->VoiceCount(), 2);
    sim.StepSeconds(0.2);
    EXPECT_EQ(audio->VoiceCount(), 1);
    EXPECT_TRUE(source->IsPlaying());
}

TEST_F(SilentPlayback, DisabledOrDestroyedSourceFallsSilent) {
    source->clip = Tone(10);
    source->Play();
    source->PlayOneShot(Tone(5));
    // Disabling takes effect without a step and ends the one-shot along with the clip.
    source->SetEnabled(false);
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio->VoiceCount(), 0);
    source->Play();  // refused while disabled
    source->PlayOneShot(Tone(5));
    EXPECT_EQ(audio->VoiceCount(), 0);

    source->SetEnabled(true);
    source->Play();
    source->PlayOneShot(Tone(5));
    sim.GetScene().Destroy(&source->Object());
    // Destroy is deferred to the end of the frame, so the voices are released only once a step has
    // run.
    sim.Step();
    EXPECT_EQ(audio->VoiceCount(), 0);
}

TEST_F(SilentPlayback, NothingToPlayIsNotAnError) {
    source->Play();
    source->PlayOneShot(nullptr);
    // An empty clip is treated like a missing one and takes no voice, not even for one frame.
    source->PlayOneShot(Tone(0));
    audio->PlayClipAtPoint(nullptr, Vec3{0});
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_EQ(audio->VoiceCount(), 0);
}

TEST_F(SilentPlayback, SoundAtAPointLastsAsLongAsItsClip) {
    // The voice belongs to the audio system and not to the fixture's source, which stays idle. The
    // checks fall at 0.45 s and 0.55 s, either side of the clip's end.
    audio->PlayClipAtPoint(Tone(0.5), Vec3{10, 0, 3}, 0.5f);
    sim.StepSeconds(0.45);
    EXPECT_EQ(audio->VoiceCount(), 1);
    sim.StepSeconds(0.1);
    EXPECT_EQ(audio->VoiceCount(), 0);
}

TEST(AudioWithoutDevice, WarnsOnceAndSourcesKeepTheirState) {
    // The record of warnings already given outlives a scene, so an earlier test could have used up
    // this one. It has to be forgotten before the capture is read.
    Log::ForgetOnceKeys();
    LogCapture log;
    for (int scene = 0; scene < 2; ++scene) {
        Sim sim;
        AudioListener* ears = sim.GetScene().Create("Camera")->Add<AudioListener>();
        AudioSource* s = sim.GetScene().Create("Source")->Add<AudioSource>();
        s->clip = Tone(1);
        s->Play();
        ears->volume = 0.25f;
        sim.Step(3);
        EXPECT_TRUE(s->IsPlaying());
    }
    // Two scenes ran without a device, yet the warning comes once for both.
    EXPECT_EQ(log.Count(LogLevel::Warning), 1) << log.Text();
    EXPECT_TRUE(log.Contains("without sound")) << log.Text();
}

}  // namespace
}  // namespace eng
