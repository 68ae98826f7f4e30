#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Rect.h"
#include "engine/render/Camera.h"
#include "game/tank/Health.h"

namespace game {

// The floating bar over a tank, the boss or the convoy truck: hit points as a bar and as
// numbers, and a name above. The builder sets `health` and `label` right after adding it.
class HealthBar : public eng::Component {
public:
    static constexpr float kConcealRange = 40;  // metres: beyond it a blind player loses enemy bars

    eng::Ref<Health> health;
    std::string label;          // nothing shown when empty
    float heightOffset = 2.8f;  // metres above the object's origin
    float width = 60;           // pixels
    float height = 7;           // pixels

    // True when the player's radio is destroyed or commander down and this bar is an enemy's
    // more than kConcealRange from the player's tank (the recon drone does not lift this).
    static bool Concealed(const Health& h);

    // The bar's rectangle for the projected anchor (sx, sy), screen pixels from the bottom left,
    // on a screen `screenHeight` pixels high.
    eng::Rect BarRect(float sx, float sy, float screenHeight) const {
        return {sx - width / 2, screenHeight - sy - height / 2, width, height};
    }
    // The fill colour at fraction f: red when empty to green when full.
    static eng::Color FillColor(float f);

    void OnGUI() override;

private:
    static void EnsureStyles(const eng::GuiStyle& label);

    eng::Ref<eng::Camera> cam;
    // Where this frame's bars and their texts went: a bar whose block would cover one drawn
    // before it in the same frame moves up above it (tanks side by side far off).
    static inline std::vector<eng::Rect> placed;
    static inline uint64_t placedFrame = ~uint64_t{0};
    static inline eng::GuiStyle style, nameStyle;
    static inline bool stylesReady = false;
};

}  // namespace game
