#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"

namespace game {

// A tank's sound: a positional engine loop whose pitch and volume follow the tank's measured
// speed, and a positional source for its one-shot gun and artillery reports. Both sources are
// added to the tank's object when this component is created and live and die with it.
class TankAudio : public eng::Component {
public:
    eng::Ref<eng::AudioSource> engine;  // looping engine sound
    eng::Ref<eng::AudioSource> sfx;     // one-shot reports
    float maxSpeed = 7;                 // m/s at which the engine sound is at its top

    // The gun report, at a random pitch from 0.95 to 1.06.
    void PlayShot();
    // The artillery report (the explosion clip), at a random pitch from 0.88 to 0.98.
    void PlayBoom();

    void OnCreate() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

private:
    // Engine pitch and volume head for these at rest (s = 0) and at maxSpeed (s = 1), closing the
    // gap with a time constant of 1 / kResponse seconds.
    static constexpr float kIdlePitch = 0.85f, kPitchRange = 0.9f;
    static constexpr float kIdleVolume = 0.28f, kVolumeRange = 0.22f;
    static constexpr float kResponse = 6;  // 1/s

    void PlayReport(const eng::AudioClipPtr& clip, float minPitch, float maxPitch);

    eng::Vec3 prevPos{0};  // position in the previous frame
};

}  // namespace game
