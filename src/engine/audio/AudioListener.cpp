/*
 * Registers with the scene's AudioSystem on enable and leaves it on disable, so registration order
 * decides precedence.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"

namespace eng {

void AudioListener::OnEnable() {
    GetScene().System<AudioSystem>().AddListener(this);
}

void AudioListener::OnDisable() {
    GetScene().System<AudioSystem>().RemoveListener(this);
}

}  // namespace eng
