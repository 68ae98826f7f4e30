#pragma once

#include <cstdint>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace eng {

class AudioSystem;

// A sound emitter at its object's position. The fields may change at any time; the scene's
// AudioSystem passes them to the mixer once per frame (and at once when something starts).
// Without an audio device everything behaves the same, only nothing is heard: a clip "plays"
// for its length on the unscaled clock, so IsPlaying still tells the truth.
class AudioSource : public Component {
public:
    AudioClipPtr clip;  // what Play plays
    bool loop = false;
    float pitch = 1;   // playback rate; 2 plays an octave up in half the time; >= 0
    float volume = 1;  // gain, >= 0
    // Positional: heard from the source's position with the linear roll-off below. Otherwise heard
    // at the listener, at full volume wherever it is.
    bool spatial = true;
    float minDistance = 1;    // metres; full volume up to this distance
    float maxDistance = 500;  // metres; silent from this distance on

    // Starts `clip` from the beginning (restarting it if it was playing). Does nothing without a
    // clip or while the source is disabled.
    void Play();
    // Stops the clip and every one-shot still sounding from this source.
    void Stop();
    // Plays `shot` once on top of whatever is playing, at volume × volumeScale, following the
    // source and its current pitch, volume and distances until it ends.
    void PlayOneShot(AudioClipPtr shot, float volumeScale = 1);
    // The clip started by Play is still sounding (one-shots do not count).
    bool IsPlaying() const;

    // The gain the roll-off gives at `distance` metres: 1 up to minDistance, 0 from maxDistance
    // on, linear in between (OpenAL's clamped linear distance model with a roll-off factor of 1).
    // With maxDistance <= minDistance the step is at minDistance.
    static float DistanceGain(float distance, float minDistance, float maxDistance);

    void OnCreate() override;
    void OnDisable() override;

private:
    AudioSystem* system = nullptr;
    uint64_t mainVoice = 0;  // the voice of the clip started by Play, 0 when none
};

}  // namespace eng
