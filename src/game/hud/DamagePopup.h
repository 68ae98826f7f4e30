#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {
class Scene;
}

namespace game {

// A short-lived object "DamagePopup" showing a number (damage dealt) or a word (a hit result)
// above a world point. It lives `life` seconds of the scaled game clock, so it stands still while
// the game is paused. Drawing belongs to the battle interface's GUI pass.
class DamagePopup : public eng::Component {
public:
    int32_t amount = 0;  // shown when text is empty
    std::string text;
    eng::Color color{1, 1, 1, 1};  // alpha unused: the pop-up fades on its own
    float life = 1;                // seconds
    double born = 0;               // game clock at the first frame
    eng::Vec3 startWorld{0};

    static DamagePopup* Spawn(eng::Scene& scene, eng::Vec3 worldPos, int32_t amount, eng::Color color);
    static DamagePopup* SpawnText(eng::Scene& scene, eng::Vec3 worldPos, const std::string& text,
                                  eng::Color color);

    // 0 at birth to 1 at the end of its life.
    float Progress() const;

    void Start() override;
    void Update() override;
};

}  // namespace game
