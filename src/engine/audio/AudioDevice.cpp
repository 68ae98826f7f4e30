/*
 * Plays clips through one OpenAL context. Open builds the device and context, Start uploads a clip
 * on first use and binds it to a pooled voice, Update sends changed values, and Release puts the
 * voice back for the next Start. OpenAL calls act on whichever context is current, so the methods
 * that touch sources, buffers or the listener select this device's context first. A handle of 0
 * stands for no voice or no buffer throughout.
 */
#include "engine/audio/AudioDevice.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Log.h"

namespace eng {

// Both are set once Open has succeeded, and the other methods use them without checking.
struct AudioDevice::Handles {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
};

namespace {

// OpenAL's frame is right-handed with the same X and Y, so our +Z (forward) is its -Z.
void ToAl(Vec3 v, ALfloat out[3]) {
    out[0] = v.x;
    out[1] = v.y;
    out[2] = -v.z;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string& reason) {
    auto handles = std::make_unique<Handles>();
    handles->device = alcOpenDevice(nullptr);
    if (!handles->device) {
        reason = "no playback device could be opened";
        return nullptr;
    }
    handles->context = alcCreateContext(handles->device, nullptr);
    if (!handles->context || !alcMakeContextCurrent(handles->context)) {
        reason = "the playback device refused a context";
        // A context can exist and still fail to become current, so it is destroyed here before its
        // device is closed.
        if (handles->context) alcDestroyContext(handles->context);
        alcCloseDevice(handles->device);
        return nullptr;
    }
    // Every source fades linearly from its minimum to its maximum distance and is silent beyond.
    alDistanceModel(AL_LINEAR_DISTANCE_CLAMPED);
    std::unique_ptr<AudioDevice> made(new AudioDevice(std::move(handles)));
    // The query needs a current context, so it has to follow alcMakeContextCurrent. The answer
    // decides which sample format BufferFor uploads.
    made->floatSamples = alIsExtensionPresent("AL_EXT_FLOAT32") == AL_TRUE;
    return made;
}

AudioDevice::AudioDevice(std::unique_ptr<Handles> h) : handles(std::move(h)) {}

// OpenAL refuses to delete a buffer that is still attached to a source, which is why the sources
// go first. The context is made non-current before it is destroyed.
AudioDevice::~AudioDevice() {
    MakeCurrent();
    if (!allVoices.empty()) alDeleteSources(static_cast<ALsizei>(allVoices.size()), allVoices.data());
    for (auto& [clip, up] : buffers)
        if (up.buffer) alDeleteBuffers(1, &up.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(handles->context);
    alcCloseDevice(handles->device);
}

void AudioDevice::MakeCurrent() {
    // Each scene may own a device; make sure calls land in this one's context.
    if (alcGetCurrentContext() != handles->context) alcMakeContextCurrent(handles->context);
}

void AudioDevice::SetPaused(bool on) {
    if (on == paused) return;
    paused = on;
    // The extension halts the device itself. The fallback below only turns the listener down, so
    // voices run on unheard, and listenerGain keeps the volume to restore.
    if (alcIsExtensionPresent(handles->device, "ALC_SOFT_pause_device") == ALC_TRUE) {
        auto pause = reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(handles->device, "alcDevicePauseSOFT"));
        auto resume =
            reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(handles->device, "alcDeviceResumeSOFT"));
        if (pause && resume) {
            (on ? pause : resume)(handles->device);
            return;
        }
    }
    MakeCurrent();
    alListenerf(AL_GAIN, on ? 0.0f : listenerGain);
}

std::string AudioDevice::Name() const {
    const ALCchar* name = alcGetString(handles->device, ALC_DEVICE_SPECIFIER);
    return name ? name : "";
}

// Buffers are keyed by clip address, and the weak pointer tells whether the clip uploaded from
// that address still lives. A failed upload is stored as 0 and not tried again during the clip's
// life, whereas a failed alGenBuffers stores nothing and is tried again at the next Start.
uint32_t AudioDevice::BufferFor(const AudioClipPtr& clip) {
    auto it = buffers.find(clip.get());
    if (it != buffers.end()) {
        if (!it->second.clip.expired()) return it->second.buffer;
        // A new clip at the address of a freed one: the old buffer is no longer attached anywhere.
        if (it->second.buffer) alDeleteBuffers(1, &it->second.buffer);
        buffers.erase(it);
    }
    // OpenAL holds an error until it is read, so a leftover one is cleared here; otherwise it
    // would be taken for a failure of alGenBuffers.
    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (alGetError() != AL_NO_ERROR) return 0;
    std::span<const float> samples = clip->Samples();
    if (floatSamples) {
        alBufferData(buffer, AL_FORMAT_MONO_FLOAT32, samples.data(),
                     static_cast<ALsizei>(samples.size() * sizeof(float)), clip->SampleRate());
    } else {
        std::vector<int16_t> pcm(samples.size());
        // Clamping comes before scaling so that a loud sample cannot overflow 16 bits: 1.5 becomes
        // 32767, -1 becomes -32767 and 0.5 becomes 16384.
        std::transform(samples.begin(), samples.end(), pcm.begin(), [](float s) {
            return static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
        });
        alBufferData(buffer, AL_FORMAT_MONO16, pcm.data(), static_cast<ALsizei>(pcm.size() * sizeof(int16_t)),
                     clip->SampleRate());
    }
    if (alGetError() != AL_NO_ERROR) {
        Log::WarnOnce("audio-upload", "Audio: could not upload the clip \"{}\"; it stays silent",
                      clip->Name());
        alDeleteBuffers(1, &buffer);
        buffer = 0;
    }
    buffers[clip.get()] = Uploaded{clip, buffer};
    return buffer;
}

uint32_t AudioDevice::Start(const AudioClipPtr& clip, const VoiceParams& params) {
    if (!clip || clip->SampleCount() == 0) return 0;
    MakeCurrent();
    ALuint buffer = BufferFor(clip);
    if (!buffer) return 0;
    ALuint voice = 0;
    // The pool grows on demand: a released voice is reused first, and a new source is generated
    // only when none is free and fewer than kMaxVoices exist.
    if (!freeVoices.empty()) {
        voice = freeVoices.back();
        freeVoices.pop_back();
    } else {
        if (allVoices.size() >= static_cast<size_t>(kMaxVoices)) return 0;
        alGetError();
        alGenSources(1, &voice);
        if (alGetError() != AL_NO_ERROR) return 0;
        alSourcef(voice, AL_ROLLOFF_FACTOR, 1.0f);
        allVoices.push_back(voice);
    }
    alSourcei(voice, AL_BUFFER, static_cast<ALint>(buffer));
    // With no earlier values given, all parameters are sent, because a reused voice still carries
    // those of its previous sound.
    Update(voice, params);
    alSourcePlay(voice);
    return voice;
}

void AudioDevice::Update(uint32_t voice, const VoiceParams& p, const VoiceParams* sent) {
    MakeCurrent();
    if (!sent || sent->spatial != p.spatial)
        alSourcei(voice, AL_SOURCE_RELATIVE, p.spatial ? AL_FALSE : AL_TRUE);
    // A change of spatial resends the position even if it is equal, since the same coordinates are
    // relative to the listener in one mode and to the world in the other.
    if (!sent || sent->spatial != p.spatial || sent->position != p.position) {
        // A non-positional voice sits on the listener, where the roll-off leaves it at full gain.
        ALfloat position[3] = {0, 0, 0};
        if (p.spatial) ToAl(p.position, position);
        alSourcefv(voice, AL_POSITION, position);
    }
    // OpenAL rejects a negative gain or pitch, so both are raised to 0.
    if (!sent || sent->gain != p.gain) alSourcef(voice, AL_GAIN, std::max(p.gain, 0.0f));
    if (!sent || sent->pitch != p.pitch) alSourcef(voice, AL_PITCH, std::max(p.pitch, 0.0f));
    // The two distances go out together because the maximum sent depends on the minimum: 10 and 4
    // are sent as 10 and 10.
    if (!sent || sent->minDistance != p.minDistance || sent->maxDistance != p.maxDistance) {
        const float minDistance = std::max(p.minDistance, 0.0f);
        alSourcef(voice, AL_REFERENCE_DISTANCE, minDistance);
        alSourcef(voice, AL_MAX_DISTANCE, std::max(p.maxDistance, minDistance));
    }
    if (!sent || sent->loop != p.loop) alSourcei(voice, AL_LOOPING, p.loop ? AL_TRUE : AL_FALSE);
}

bool AudioDevice::Playing(uint32_t voice) {
    MakeCurrent();
    // The initial value makes a voice whose state cannot be read count as finished.
    ALint state = AL_STOPPED;
    alGetSourcei(voice, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

void AudioDevice::Release(uint32_t voice) {
    MakeCurrent();
    alSourceStop(voice);
    // Detaching lets BufferFor delete the buffer later, once its clip is gone; an idle voice would
    // otherwise keep it in use.
    alSourcei(voice, AL_BUFFER, 0);
    freeVoices.push_back(voice);
}

void AudioDevice::SetListener(Vec3 position, Vec3 forward, Vec3 up, float gain) {
    MakeCurrent();
    ALfloat p[3];
    // OpenAL takes the forward vector in the first three values and the up vector in the last
    // three.
    ALfloat orientation[6];
    ToAl(position, p);
    ToAl(forward, orientation);
    ToAl(up, orientation + 3);
    alListenerfv(AL_POSITION, p);
    alListenerfv(AL_ORIENTATION, orientation);
    listenerGain = std::max(gain, 0.0f);
    // While paused the new gain is only remembered, so moving the listener cannot undo the mute;
    // SetPaused(false) applies it in the fallback.
    alListenerf(AL_GAIN, paused ? 0.0f : listenerGain);
}

// Needs a matching EndBatch, since changes may be held back until the context is processed.
void AudioDevice::BeginBatch() {
    MakeCurrent();
    alcSuspendContext(handles->context);
}

void AudioDevice::EndBatch() {
    alcProcessContext(handles->context);
}

}  // namespace eng
