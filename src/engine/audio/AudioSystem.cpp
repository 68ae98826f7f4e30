/*
 * Keeps a list of voices, each tied to a source or to a fixed point, and mirrors them onto the
 * device when there is one. Start adds a voice; FrameEnd then places the listener, refreshes each
 * voice from its source and drops those that have ended. A voice without a device handle is timed
 * by its playhead instead. Whatever removes a voice from the list must also release its handle, or
 * the device's pool would run dry.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace eng {

AudioSystem::AudioSystem(Scene& scene) : SceneSystem(scene) {
    // A run without a picture (headless: a bot, a tool) has no one listening either.
    if (!scene.HasPicture()) return;
    std::string reason;
    device = AudioDevice::Open(reason);
    if (device)
        Log::Info("Audio: playing through \"{}\"", device->Name());
    else
        Log::WarnOnce("audio-device", "Audio: {}; the game runs without sound", reason);
}

AudioSystem::~AudioSystem() {
    // Handles go back while the device still exists; it is a member and is destroyed after this
    // body.
    if (device)
        for (Voice& v : voices)
            if (v.handle) device->Release(v.handle);
    voices.clear();
}

uint64_t AudioSystem::Start(AudioSource* owner, AudioClipPtr clip, bool main, float volumeScale,
                            const VoiceParams& pointParams) {
    Voice v;
    v.id = nextVoiceId++;
    v.clip = std::move(clip);
    v.owner = owner;
    v.owned = owner != nullptr;
    v.main = main;
    v.volumeScale = volumeScale;
    // Stored first because ParamsFor returns v.params unchanged for a voice without an owner; with
    // an owner the next line replaces them.
    v.params = pointParams;
    v.params = ParamsFor(v);
    if (device) {
        v.handle = device->Start(v.clip, v.params);
        if (!v.handle) Log::WarnOnce("audio-voices", "Audio: out of voices; some sounds are dropped");
    }
    // A voice the device refused is still listed, with handle 0, so its source reports it as
    // playing for the clip's length.
    voices.push_back(std::move(v));
    return voices.back().id;
}

void AudioSystem::PlayClipAtPoint(AudioClipPtr clip, Vec3 point, float volume, float minDistance,
                                  float maxDistance) {
    if (!clip || clip->SampleCount() == 0) return;
    VoiceParams p;
    p.position = point;
    p.gain = volume;
    p.minDistance = minDistance;
    p.maxDistance = maxDistance;
    Start(nullptr, std::move(clip), false, 1, p);
}

// Reads the source's current values, so field changes reach its one-shots too. Only the main voice
// follows the loop flag; a looping one-shot would not end by itself.
VoiceParams AudioSystem::ParamsFor(const Voice& v) const {
    const AudioSource* s = v.owner.Get();
    if (!s) return v.params;
    VoiceParams p;
    p.position = s->GetTransform().Position();
    p.gain = s->volume * v.volumeScale;
    p.pitch = s->pitch;
    p.minDistance = s->minDistance;
    p.maxDistance = s->maxDistance;
    p.spatial = s->spatial;
    p.loop = v.main && s->loop;
    return p;
}

void AudioSystem::StopVoice(uint64_t id) {
    auto it = std::find_if(voices.begin(), voices.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices.end()) return;
    if (device && it->handle) device->Release(it->handle);
    voices.erase(it);
}

void AudioSystem::StopOwnedBy(const AudioSource& owner) {
    std::erase_if(voices, [&](Voice& v) {
        if (!v.owned) return false;
        const AudioSource* o = v.owner.Get();
        // A null owner counts as a match: that source has been destroyed, and Advance would end
        // its voice anyway.
        if (o && o != &owner) return false;
        if (device && v.handle) device->Release(v.handle);
        return true;
    });
}

bool AudioSystem::Sounding(uint64_t id) const {
    auto it = std::find_if(voices.begin(), voices.end(), [id](const Voice& v) { return v.id == id; });
    if (it == voices.end()) return false;
    if (it->handle) return device->Playing(it->handle);
    // Silent voices are judged by the playhead, and a looping one sounds until it is stopped.
    return it->params.loop || it->playhead < it->clip->Length();
}

bool AudioSystem::Advance(Voice& v, float dt) {
    // Tells a destroyed owner from a sound at a point, which never had one and plays to its end.
    if (v.owned && !v.owner) return false;
    VoiceParams p = ParamsFor(v);
    if (v.handle) {
        if (p != v.params) device->Update(v.handle, p, &v.params);
        v.params = p;
        return device->Playing(v.handle);
    }
    // No device voice: keep time by the clip's length so the state matches what would be heard.
    v.params = p;
    // The playhead counts clip seconds, so pitch scales it: 0.02 s at pitch 2 moves it by 0.04. A
    // pitch of 0 or less holds it still.
    v.playhead += static_cast<double>(dt) * std::max(p.pitch, 0.0f);
    const double length = v.clip->Length();
    if (v.playhead < length) return true;
    if (!p.loop) return false;
    // Keeps the overshoot so that loops stay in time: 1.03 s in a 1 s clip wraps to 0.03. The
    // length is above 0 because the callers of Start refuse empty clips.
    v.playhead = std::fmod(v.playhead, length);
    return true;
}

void AudioSystem::EnterBackground() {
    paused = true;
    if (device) device->SetPaused(true);
}

void AudioSystem::EnterForeground() {
    paused = false;
    if (device) device->SetPaused(false);
}

// Runs on unscaled time, so slow motion or a time scale of 0 does not stretch silent voices.
// Returning early while paused matters for device voices as well: one that is not reported as
// playing would be released.
void AudioSystem::FrameEnd() {
    if (paused) return;
    if (device) device->BeginBatch();
    SyncListener();
    const float dt = scene.GetTime().UnscaledDeltaTime();
    std::erase_if(voices, [&](Voice& v) {
        if (Advance(v, dt)) return false;
        if (device && v.handle) device->Release(v.handle);
        return true;
    });
    if (device) device->EndBatch();
}

void AudioSystem::AddListener(AudioListener* listener) {
    listeners.emplace_back(listener);
    if (listeners.size() > 1)
        Log::WarnOnce("audio-listeners",
                      "Audio: more than one audio listener is enabled; only the first is heard");
}

void AudioSystem::RemoveListener(AudioListener* listener) {
    std::erase_if(listeners, [listener](const Ref<AudioListener>& l) { return !l || l.Get() == listener; });
}

void AudioSystem::SyncListener() {
    if (!device) return;
    // Destroyed listeners are dropped first, so front() below refers to a live one.
    std::erase_if(listeners, [](const Ref<AudioListener>& l) { return !l; });
    if (listeners.empty()) {
        // A gain of 0 on the listener silences spatial and non-spatial voices alike, while they
        // keep playing.
        device->SetListener(Vec3{0}, math::kForward, math::kUp, 0);
        return;
    }
    const AudioListener& l = *listeners.front();
    const Transform& t = l.GetTransform();
    device->SetListener(t.Position(), t.Forward(), t.Up(), l.volume);
}

}  // namespace eng
