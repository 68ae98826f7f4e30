#include "game/sound/TankAudio.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "game/flow/GameState.h"
#include "game/sound/Sfx.h"

namespace game {

void TankAudio::OnCreate() {
    eng::AudioSource* e = Object().Add<eng::AudioSource>();
    e->clip = Sfx::Engine();
    e->loop = true;
    e->spatial = true;
    e->volume = 0.3f;
    e->pitch = 0.9f;
    e->minDistance = 4;
    e->maxDistance = 70;
    e->Play();
    engine = e;

    eng::AudioSource* s = Object().Add<eng::AudioSource>();
    s->spatial = true;
    s->volume = 0.7f;
    s->minDistance = 5;
    s->maxDistance = 110;
    sfx = s;
}

void TankAudio::OnEnable() {
    // A tank switched off and on again picks its engine sound back up (disabling a source stops it).
    if (engine && !engine->IsPlaying()) engine->Play();
}

void TankAudio::Start() {
    prevPos = GetTransform().Position();
}

void TankAudio::Update() {
    const float dt = GetTime().DeltaTime();
    const eng::Vec3 pos = GetTransform().Position();
    const float speed = eng::math::Distance(pos, prevPos) / std::max(dt, 0.0001f);
    prevPos = pos;
    // Outside a running battle the sound holds still; the position is still tracked so the first
    // frame back does not hear the whole way moved meanwhile as speed.
    if (!engine || !GameState::IsPlaying()) return;
    const float s = std::clamp(speed / std::max(maxSpeed, 0.001f), 0.0f, 1.0f);
    const float k = std::clamp(kResponse * dt, 0.0f, 1.0f);
    engine->pitch += (kIdlePitch + kPitchRange * s - engine->pitch) * k;
    engine->volume += (kIdleVolume + kVolumeRange * s - engine->volume) * k;
}

void TankAudio::PlayShot() {
    PlayReport(Sfx::Shot(), 0.95f, 1.06f);
}

void TankAudio::PlayBoom() {
    PlayReport(Sfx::Boom(), 0.88f, 0.98f);
}

void TankAudio::PlayReport(const eng::AudioClipPtr& clip, float minPitch, float maxPitch) {
    if (!sfx) return;
    // The pitch belongs to the shared one-shot source and is set right before each report.
    sfx->pitch = eng::Random::Range(minPitch, maxPitch);
    sfx->PlayOneShot(clip);
}

}  // namespace game
