#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/math/Math.h"

namespace eng {
class Camera;
class Light;
class Scene;
}  // namespace eng

namespace game {

enum class WeatherKind : int32_t { Clear = 0, Fog = 1, Night = 2, Rain = 3 };

// The weather of the current offline battle, rolled when the battle is entered and kept for the
// whole run (the online arena builds with whatever was rolled last). It sets the light, the fog
// and the camera background, and scales the computer tanks' firing range and the ground traction.
class Weather {
public:
    struct Look {
        float visibilityMul;
        float tractionMul;
        const char* ru;
        const char* en;
        const char* zh;
        eng::Color sky;
        eng::Color sun;
        float sunIntensity;
        eng::Color ambient;
        bool fog;
        eng::Color fogColor;
        float fogDensity;  // exponential squared: visible fraction exp(-(density * d)^2)
    };

    static inline WeatherKind Current = WeatherKind::Clear;

    // One integer draw in [0, 4) from the shared generator.
    static void Roll();
    // When set, Roll still draws its number (the battle's other draws stay the same) but gives
    // this kind: for window tests and screenshots of one weather.
    static inline std::optional<WeatherKind> Forced;

    static const Look& LookOf(WeatherKind kind);
    static float VisibilityMul() { return LookOf(Current).visibilityMul; }
    static float TractionMul() { return LookOf(Current).tractionMul; }
    // In the interface language.
    static std::string Name();
    static eng::Color SkyColor() { return LookOf(Current).sky; }

    // The sun's colour and intensity (skipped without a sun), the ambient light and the fog of the
    // current weather, on `scene`.
    static void Apply(eng::Scene& scene, eng::Light* sun);
    // Clear weather shows the sky; every other kind clears to SkyColor. Nothing without a camera.
    static void ApplyCamera(eng::Camera* cam);
    // Fog on (exponential squared, colour c, density) or off.
    static void SetFog(eng::Scene& scene, bool on, eng::Color c, float density);
};

}  // namespace game
