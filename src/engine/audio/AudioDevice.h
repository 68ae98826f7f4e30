#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/math/Math.h"

namespace eng {

// What one playing voice sounds like, in world terms (metres, the game's left-handed axes).
struct VoiceParams {
    Vec3 position{0};
    float gain = 1;
    float pitch = 1;
    float minDistance = 1;
    float maxDistance = 500;
    bool spatial = true;
    bool loop = false;
    bool operator==(const VoiceParams&) const = default;
};

// The OpenAL Soft output: one playback device with its context, the clips uploaded to it and a
// pool of voices (OpenAL sources). It owns every OpenAL object it makes and frees them in its
// destructor, voices before buffers before the context before the device. Only this class
// talks to OpenAL; its header stays free of OpenAL types.
class AudioDevice {
public:
    // Most voices sounding at once; a sound asked for beyond that is dropped.
    static constexpr int kMaxVoices = 64;

    // Opens the default playback device, or returns null and says why.
    static std::unique_ptr<AudioDevice> Open(std::string& reason);
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // Starts `clip` from its beginning on a free voice; returns the voice, or 0 when none is free
    // or the clip could not be uploaded.
    uint32_t Start(const AudioClipPtr& clip, const VoiceParams& params);
    // Sends the values of `params` that differ from `sent` (all of them when `sent` is null).
    void Update(uint32_t voice, const VoiceParams& params, const VoiceParams* sent = nullptr);
    bool Playing(uint32_t voice);
    // Stops the voice and returns it to the pool.
    void Release(uint32_t voice);
    void SetListener(Vec3 position, Vec3 forward, Vec3 up, float gain);
    // Changes between these two calls reach the mixer together.
    void BeginBatch();
    void EndBatch();

    std::string Name() const;

    // Stops the mixer and the sound card with every voice keeping its place (the application
    // went to the background), and starts them again. Without the device-pause extension the
    // output is muted instead.
    void SetPaused(bool paused);

private:
    struct Handles;
    explicit AudioDevice(std::unique_ptr<Handles> handles);
    void MakeCurrent();
    // The OpenAL buffer holding `clip`, uploaded on first use; 0 when the upload failed.
    uint32_t BufferFor(const AudioClipPtr& clip);

    struct Uploaded {
        std::weak_ptr<const AudioClip> clip;
        uint32_t buffer = 0;
    };

    std::unique_ptr<Handles> handles;
    std::unordered_map<const AudioClip*, Uploaded> buffers;
    std::vector<uint32_t> allVoices;
    std::vector<uint32_t> freeVoices;
    bool floatSamples = false;
    bool paused = false;
    float listenerGain = 1;  // as last asked for; kept at 0 while paused without the extension
};

}  // namespace eng
