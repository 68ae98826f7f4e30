#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/gui/GuiStyle.h"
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

    static constexpr float kRise = 1.6f;  // metres risen over the whole life

    // 0 at birth to 1 at the end of its life.
    float Progress() const;
    // Where the text stands now: rising straight up from startWorld.
    eng::Vec3 AnchorWorld() const { return startWorld + eng::Vec3(0, kRise * Progress(), 0); }
    // The drawing colour now: `color`, fading from opaque to invisible.
    eng::Color DrawColor() const { return {color.r, color.g, color.b, 1 - Progress()}; }
    // What is shown: the word, or the number in decimal.
    std::string Shown() const { return text.empty() ? std::to_string(amount) : text; }

    void Start() override;
    void Update() override;
    // Draws the text over the projected anchor; nothing without a main camera or behind it.
    void OnGUI() override;

private:
    static inline eng::GuiStyle style;
    static inline bool styleReady = false;
};

}  // namespace game
