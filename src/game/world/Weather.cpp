/*
 * Keeps the light, fog and handling values of four kinds of weather and puts the current kind on a
 * scene and its camera. Roll picks the kind, and the name, light and camera code look its row up
 * through LookOf, so a new roll shows only after Apply and ApplyCamera have run again.
 */
#include "game/world/Weather.h"

#include <array>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "game/hangar/Loc.h"

namespace game {
namespace {

// Rows stand in the order of WeatherKind, because LookOf uses the enum value as the index. A new
// kind needs its row at that position and a higher bound in Roll.
const std::array<Weather::Look, 4> kLooks{{
    {1,
     1,
     "Ясно",
     "Clear",
     "晴",
     {0.45f, 0.72f, 0.96f, 1},
     {1, 0.96f, 0.84f, 1},
     1.1f,
     {0.45f, 0.47f, 0.5f, 1},
     false,
     {0, 0, 0, 1},
     0},
    {0.45f,
     1,
     "Туман",
     "Fog",
     "雾",
     {0.74f, 0.76f, 0.79f, 1},
     {0.85f, 0.86f, 0.88f, 1},
     0.7f,
     {0.55f, 0.56f, 0.58f, 1},
     true,
     {0.72f, 0.74f, 0.77f, 1},
     0.018f},
    {0.6f,
     1,
     "Ночь",
     "Night",
     "夜晚",
     {0.05f, 0.06f, 0.12f, 1},
     // Dark but readable: a bright moon and a bluish ambient; the player's tank adds headlights.
     {0.6f, 0.68f, 0.9f, 1},
     0.5f,
     {0.22f, 0.25f, 0.35f, 1},
     true,
     {0.05f, 0.06f, 0.1f, 1},
     0.012f},
    {0.75f,
     0.8f,
     "Дождь",
     "Rain",
     "雨",
     {0.5f, 0.53f, 0.57f, 1},
     {0.7f, 0.72f, 0.76f, 1},
     0.6f,
     {0.4f, 0.42f, 0.46f, 1},
     true,
     {0.5f, 0.52f, 0.56f, 1},
     0.01f},
}};

}  // namespace

void Weather::Roll() {
    Current = static_cast<WeatherKind>(eng::Random::Range(0, 4));
    if (Forced) Current = *Forced;
}

const Weather::Look& Weather::LookOf(WeatherKind kind) {
    // A negative kind becomes a huge unsigned number, so the single bound check below catches both
    // ends and falls back to the Clear row.
    const auto i = static_cast<size_t>(kind);
    return i < kLooks.size() ? kLooks[i] : kLooks[0];
}

std::string Weather::Name() {
    const Look& l = LookOf(Current);
    return Loc::T(l.ru, l.en, l.zh);
}

void Weather::Apply(eng::Scene& scene, eng::Light* sun) {
    const Look& l = LookOf(Current);
    if (sun) {
        sun->color = l.sun;
        sun->intensity = l.sunIntensity;
    }
    scene.System<eng::RenderSettings>().ambientLight = l.ambient;
    SetFog(scene, l.fog, l.fogColor, l.fogDensity);
}

void Weather::ApplyCamera(eng::Camera* cam) {
    if (!cam) return;
    if (Current == WeatherKind::Clear) {
        cam->clear = eng::Camera::Clear::Sky;
        return;
    }
    cam->clear = eng::Camera::Clear::SolidColor;
    cam->background = SkyColor();
}

void Weather::SetFog(eng::Scene& scene, bool on, eng::Color c, float density) {
    auto& rs = scene.System<eng::RenderSettings>();
    rs.fog = on;
    // Switching fog off leaves the last colour and density in the settings.
    if (!on) return;
    rs.fogColor = c;
    rs.fogDensity = density;  // the renderer's fog is always exponential squared
}

}  // namespace game
