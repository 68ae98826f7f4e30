#pragma once

#include "engine/core/Component.h"

namespace eng {

// The ears of the scene, at its object's position and facing its forward direction (normally on
// the main camera). Only the first enabled listener is heard through; with none, the scene is
// silent.
class AudioListener : public Component {
public:
    // Master volume applied to everything heard, 0 (silent) to 1 (full).
    float volume = 1;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
