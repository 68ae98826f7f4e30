/*
 * Forwards play and stop requests to the scene's AudioSystem, which owns the voices, and keeps
 * just the id of the main clip's voice. OnCreate must run first, as it fetches the system.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"

namespace eng {

float AudioSource::DistanceGain(float distance, float minDistance, float maxDistance) {
    // Handled apart because equal distances would divide by zero below. With 1 and 5, a distance
    // of 3 gives 1 - 2 / 4 = 0.5.
    if (maxDistance <= minDistance) return distance <= minDistance ? 1.0f : 0.0f;
    const float d = std::clamp(distance, minDistance, maxDistance);
    return 1.0f - (d - minDistance) / (maxDistance - minDistance);
}

void AudioSource::OnCreate() {
    system = &GetScene().System<AudioSystem>();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::Play() {
    if (!clip || clip->SampleCount() == 0 || !IsActiveAndEnabled()) return;
    if (mainVoice) system->StopVoice(mainVoice);
    mainVoice = system->Start(this, clip, true, 1);
}

void AudioSource::Stop() {
    system->StopOwnedBy(*this);
    mainVoice = 0;
}

void AudioSource::PlayOneShot(AudioClipPtr shot, float volumeScale) {
    if (!shot || shot->SampleCount() == 0 || !IsActiveAndEnabled()) return;
    system->Start(this, std::move(shot), false, volumeScale);
}

bool AudioSource::IsPlaying() const {
    // The id may outlast its voice; Sounding then finds nothing and returns false.
    return mainVoice && system->Sounding(mainVoice);
}

}  // namespace eng
