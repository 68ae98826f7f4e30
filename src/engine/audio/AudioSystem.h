#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/math/Math.h"

namespace eng {

class AudioListener;
class AudioSource;

// The scene's audio: it owns the output device (opened when the system is created) and every
// voice that sounds. Each frame it moves the voices with their sources, follows the listener and
// releases the voices that have finished. With no device it logs one warning per process and
// keeps the same books silently, so sources report the same state as with sound.
class AudioSystem : public SceneSystem {
public:
    SystemOrder Order() const override { return SystemOrder::Audio; }
    // Default roll-off of PlayClipAtPoint: full volume within 5 m, silent from 110 m.
    static constexpr float kPointMinDistance = 5;
    static constexpr float kPointMaxDistance = 110;

    explicit AudioSystem(Scene& scene);
    ~AudioSystem() override;

    bool HasDevice() const { return device != nullptr; }

    // Plays `clip` once, positionally, at a fixed world point with its own gain (like a source
    // created there for the sound and destroyed after it).
    void PlayClipAtPoint(AudioClipPtr clip, Vec3 point, float volume = 1,
                         float minDistance = kPointMinDistance, float maxDistance = kPointMaxDistance);

    // Voices still sounding: clips started by Play, one-shots and sounds at points.
    int VoiceCount() const { return static_cast<int>(voices.size()); }

    void FrameEnd() override;
    // In the background the output is paused and no voice moves on or ends; back, it resumes
    // where it stopped.
    void EnterBackground() override;
    void EnterForeground() override;
    bool Paused() const { return paused; }

private:
    friend class AudioSource;
    friend class AudioListener;

    struct Voice {
        uint64_t id = 0;
        uint32_t handle = 0;  // the device's voice; 0 when silent
        AudioClipPtr clip;
        Ref<AudioSource> owner;  // null for sounds at a point
        bool owned = false;      // has an owner (which may since have been destroyed)
        bool main = false;       // the owner's Play clip (follows its loop flag)
        float volumeScale = 1;
        VoiceParams params;   // as last sent
        double playhead = 0;  // seconds into the clip, kept when there is no device
    };

    // A voice for `owner` (its Play clip when `main`, else a one-shot), or for a sound at a point
    // when `owner` is null, with `pointParams` fixed for its whole life. Returns its id.
    uint64_t Start(AudioSource* owner, AudioClipPtr clip, bool main, float volumeScale,
                   const VoiceParams& pointParams = {});
    void StopVoice(uint64_t id);
    void StopOwnedBy(const AudioSource& owner);
    bool Sounding(uint64_t id) const;
    VoiceParams ParamsFor(const Voice& v) const;
    void AddListener(AudioListener* listener);
    void RemoveListener(AudioListener* listener);
    void SyncListener();
    // Advances one voice by `dt` seconds; false once it has finished (the voice is then released).
    bool Advance(Voice& v, float dt);

    std::unique_ptr<AudioDevice> device;
    std::vector<Voice> voices;
    std::vector<Ref<AudioListener>> listeners;
    uint64_t nextVoiceId = 1;
    bool paused = false;
};

}  // namespace eng
