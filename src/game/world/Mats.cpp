/*
 * Makes materials by copying one base, built on first use, and then overriding colour and emission
 * on the copy.
 */
#include "game/world/Mats.h"

#include "engine/render/Material.h"

namespace game {
namespace {

// A static inside a function is set up on the first call, so the slot is ready even if a material
// is wanted while other statics are still being initialised.
std::unique_ptr<eng::Material>& BaseSlot() {
    static std::unique_ptr<eng::Material> base;
    return base;
}

}  // namespace

const eng::Material& Mats::Base() {
    auto& base = BaseSlot();
    if (!base) {
        // The engine has no named material resources, so the built-in base is always used.
        base = std::make_unique<eng::Material>("Standard");
        base->EnableKeyword("_EMISSION");
    }
    return *base;
}

std::shared_ptr<eng::Material> Mats::Lit(eng::Color color) {
    auto m = std::make_shared<eng::Material>(Base());
    m->SetColor(color);
    // The base has emission switched on, so black is what keeps this surface from glowing.
    m->SetColor("_EmissionColor", eng::Color(0, 0, 0, 1));
    return m;
}

std::shared_ptr<eng::Material> Mats::Emissive(eng::Color color, float intensity) {
    auto m = std::make_shared<eng::Material>(Base());
    m->SetColor(color);
    m->EnableKeyword("_EMISSION");
    m->SetColor("_EmissionColor", eng::Color(color.r * intensity, color.g * intensity, color.b * intensity,
                                             color.a * intensity));
    return m;
}

}  // namespace game
