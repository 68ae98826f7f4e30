/*
 * Creates pop-up objects that rise, fade and destroy themselves. Both spawn functions share Make
 * and differ only in filling the number or the text. Start stamps the birth time, from which
 * Progress drives height and opacity while Update ends the object once its life is over.
 */
#include "game/hud/DamagePopup.h"

#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/render/Camera.h"

namespace game {
namespace {

DamagePopup* Make(eng::Scene& scene, eng::Vec3 worldPos, eng::Color color) {
    eng::SceneObject* o = scene.Create("DamagePopup");
    o->GetTransform().SetPosition(worldPos);
    auto* p = o->Add<DamagePopup>();
    p->color = color;
    p->startWorld = worldPos;
    return p;
}

}  // namespace

DamagePopup* DamagePopup::Spawn(eng::Scene& scene, eng::Vec3 worldPos, int32_t amount, eng::Color color) {
    DamagePopup* p = Make(scene, worldPos, color);
    p->amount = amount;
    return p;
}

DamagePopup* DamagePopup::SpawnText(eng::Scene& scene, eng::Vec3 worldPos, const std::string& text,
                                    eng::Color color) {
    DamagePopup* p = Make(scene, worldPos, color);
    p->text = text;
    return p;
}

float DamagePopup::Progress() const {
    // Guards the division; a pop-up without a lifetime counts as finished. With life 2 and born
    // 10, a clock of 10.5 gives 0.25: risen 0.4 m, opacity 0.75.
    if (life <= 0) return 1;
    return eng::math::Clamp01(static_cast<float>((GetTime().Now() - born) / life));
}

void DamagePopup::Start() {
    born = GetTime().Now();
}

void DamagePopup::Update() {
    if (GetTime().Now() - born >= life) GetScene().Destroy(&Object());
}

void DamagePopup::OnGUI() {
    eng::Camera* cam = eng::Camera::Main(GetScene());
    if (!cam || !GetScene().System<eng::Gui>().Seen()) return;
    const eng::Vec3 p = cam->WorldToScreenPoint(AnchorWorld());
    // A point behind the camera would still project to screen coordinates.
    if (p.z <= 0) return;
    eng::Gui& gui = GetScene().System<eng::Gui>();
    // The style is static and shared by all pop-ups, so it is built once, but the colour must be
    // set again for each draw.
    if (!styleReady) {
        style = gui.skin.label;
        style.fontSize = 22;
        style.wordWrap = false;
        style.bold = true;
        style.alignment = eng::TextAnchor::MiddleCenter;
        styleReady = true;
    }
    style.SetTextColor(DrawColor());
    const eng::ScaledGui scaled(gui);
    const eng::Vec2 at = gui.ScaledPoint(eng::Vec2(p.x, p.y));
    gui.floating = true;
    gui.Label(eng::Rect(at.x - 60, at.y - 14, 120, 28), Shown(), style);
    gui.floating = false;
}

}  // namespace game
