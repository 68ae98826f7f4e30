/*
 * Shows the player's tank in battle as a turning 3D model with module states written over it.
 * Update builds the model and a camera of its own, and fits that camera's viewport to the panel;
 * OnGUI draws the frame and labels over the same rectangle. Both take the tank from Shown, so
 * picture and texts describe the same vehicle. The model is rebuilt when that tank changes, while
 * the camera is kept.
 */
#include "game/hud/ModulePanel.h"

#include <fmt/format.h>

#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/Loc.h"
#include "game/hud/HudText.h"
#include "game/hud/PlayerParts.h"
#include "game/tank/Health.h"
#include "game/tank/TankController.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankDamage.h"
#include "game/tank/TankStats.h"
#include "game/world/HangarSpin.h"
#include "game/world/SceneFactory.h"

namespace game {

using eng::Color;
using eng::Rect;

namespace {

// Accepts a null manager, which lets OnGUI dereference gm freely once this has returned true.
bool InBattle(const GameManager* gm) {
    return gm && gm->CurrentMode() == GameManager::Mode::Battle;
}

}  // namespace

// A tank without a modules part reports everything as Ok, so its labels come out green.
ModState ModulePanel::State(const TankModules* m, ModuleId id) {
    return m ? m->Get(id) : ModState::Ok;
}

Color ModulePanel::StateColor(ModState s) {
    switch (s) {
        case ModState::Broken:
            return {1, 0.3f, 0.3f, 1};
        case ModState::Damaged:
            return {1, 0.85f, 0.25f, 1};
        default:
            return {0.5f, 1, 0.55f, 1};
    }
}

// The four strips are 2 units thick and lie inside r, so the frame does not spill past the panel's
// rectangle.
void ModulePanel::Frame(eng::Gui& gui, const Rect& r, Color c) {
    gui.Fill(Rect(r.x, r.y, r.width, 2), c);
    gui.Fill(Rect(r.x, r.y + r.height - 2, r.width, 2), c);
    gui.Fill(Rect(r.x, r.y, 2, r.height), c);
    gui.Fill(Rect(r.x + r.width - 2, r.y, 2, r.height), c);
}

std::string ModulePanel::GunLabel(const TankStats& e) {
    return e.doubleBarrel ? Loc::T("2-ств. пушка", "2-barrel gun", "双管炮") : Loc::T("Пушка", "Gun", "火炮");
}

std::string ModulePanel::RunningGearLabel(const TankStats& e) {
    return e.wheeled ? Loc::T("Колёса", "Wheels", "车轮") : Loc::T("Гусеницы", "Tracks", "履带");
}

// For example, 72.4 of 120 hit points at 6 m/s reads "HP 73/120  ·  36 km/h" in English.
std::string ModulePanel::Readout(const Health& h, const TankController& drive) {
    return fmt::format("{} {}  ·  {} {}", Loc::T("HP", "HP", "生命"), HudText::HpPair(h.current, h.maxHealth),
                       HudText::Speed(drive.CurrentSpeed()), Loc::T("км/ч", "km/h", "公里/时"));
}

// Falls back to the tank selected in the garage while the player has no stats to offer. The result
// is a reference to the original entry, not a copy, because Update tells tanks apart by address.
// The selected index is used unchecked and must lie within All.
const TankStats& ModulePanel::Shown(const GameManager& gm) {
    if (const TankStats* driven = gm.PlayerStats()) return *driven;
    return *TankStats::All[GarageData::SelectedIndex()];
}

void ModulePanel::Build(const TankStats& e) {
    // The old model goes at once, before the new one is created at the same place; otherwise the
    // two could be seen inside each other.
    if (eng::SceneObject* old = model.Get()) GetScene().DestroyNow(old);
    eng::SceneObject* m =
        SceneFactory::BuildShowcaseTank(GetScene(), e.wheeled, e.doubleBarrel, e.artillery, e.tankDestroyer);
    m->GetTransform().SetParent(&GetTransform(), false);
    m->GetTransform().SetPosition(kModelPos);
    m->Add<HangarSpin>()->speed = 35;
    model = m;

    // Made on the first build and reused afterwards; a later build replaces the model alone.
    if (!cam) {
        eng::SceneObject* o = GetScene().Create("ModulePanelCam", &GetTransform());
        auto* c = o->Add<eng::Camera>();
        // A solid clear paints over what the main camera drew in this part of the screen, so the
        // model stands on a plain background.
        c->clear = eng::Camera::Clear::SolidColor;
        c->background = Color(0.07f, 0.08f, 0.1f, 1);
        c->depth = 20;  // after the main camera
        c->fieldOfView = 32;
        c->nearClip = 0.1f;
        c->farClip = 50;
        cam = c;
    }
    // The eye sits 5 to the side, 7 back and 1.2 above the point it looks at, about 8.7 units away
    // and well within the clip range of 0.1 to 50. Both points derive from kModelPos, so moving
    // that constant keeps the view intact.
    const eng::Vec3 eye = kModelPos + eng::Vec3(5, 1.6f, -7), target = kModelPos + eng::Vec3(0, 0.4f, 0);
    cam->GetTransform().SetPositionAndRotation(eye, eng::math::LookRotation(target - eye));
    // Remembered by address for the comparison in Update; without it the tank would be rebuilt on
    // each update.
    builtFor = &e;
}

void ModulePanel::Update() {
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (!InBattle(gm)) {
        // Disabling the camera is enough to hide the picture outside battle. The model is kept, so
        // returning with the same tank needs no rebuild.
        if (eng::Camera* c = cam.Get()) c->SetEnabled(false);
        return;
    }
    const TankStats& e = Shown(*gm);
    // An empty model reference also triggers a build, which covers the first battle update and a
    // model destroyed elsewhere.
    if (!model || builtFor != &e) Build(e);
    if (eng::Camera* c = cam.Get()) {
        c->SetEnabled(true);
        // The panel is laid out in GUI pixels; its picture covers the same place on screen.
        const eng::Vec2 s = GetScene().System<eng::Gui>().ScaledSize();
        // The viewport takes fractions of the screen measured from the bottom left. Recomputing it
        // on each update keeps the picture under the frame when the window size changes.
        c->viewport = {PX / s.x, PB / s.y, PW / s.x, PH / s.y};
    }
}

// Copies the skin's label once; later calls return at once. Both styles get their own light text
// colour, so the skin's colour does not show through.
void ModulePanel::EnsureStyles(const eng::GuiStyle& label) {
    if (stylesReady) return;
    lbl = label;
    lbl.shadow = HudText::Shadow();  // the labels lie on the light model
    lbl.wordWrap = false;
    lbl.fontSize = 12;
    lbl.alignment = eng::TextAnchor::MiddleCenter;
    lbl.SetTextColor(Color(0.9f, 0.95f, 1, 1));
    ttl = label;
    ttl.shadow = HudText::Shadow();
    ttl.wordWrap = false;
    ttl.fontSize = 13;
    ttl.bold = true;
    ttl.alignment = eng::TextAnchor::MiddleCenter;
    ttl.SetTextColor(Color(1, 1, 1, 1));
    stylesReady = true;
}

// gui.color is shared by whatever is drawn next, so the previous value is put back after the
// label.
void ModulePanel::Mod(eng::Gui& gui, const Rect& r, const std::string& text, ModState s) {
    const Color saved = gui.color;
    gui.color = StateColor(s);
    gui.Label(r, text, lbl);
    gui.color = saved;
}

void ModulePanel::OnGUI() {
    GameManager* gm = GameManager::Instance();
    if (!InBattle(gm)) return;
    eng::Gui& gui = GetScene().System<eng::Gui>();
    if (!gui.Seen()) return;
    EnsureStyles(gui.skin.label);
    const eng::ScaledGui scaled(gui);
    // PB is the gap below the panel, but GUI y runs downwards, so the top edge is the screen
    // height minus the gap and the panel's height.
    const float H = scaled.Size().y, top = H - (PB + PH);
    const TankStats& e = Shown(*gm);

    Frame(gui, Rect(PX, top, PW, PH), Color(0.5f, 0.55f, 0.6f, 0.8f));
    gui.RecordArea(Rect(PX, top, PW, PH), "module panel");
    gui.Label(Rect(PX, top - 18, PW, 18), Loc::T("МОДУЛИ — ", "MODULES — ", "模块 — ") + e.display, ttl);
    const Health* h = gm->PlayerHealth();
    const auto* drive = PlayerPart<TankController>(*gm);
    // Needs both the hit points and the drive part; if either is missing the line is left out.
    if (h && drive) gui.Label(Rect(PX, H - 83, PW, 16), Readout(*h, *drive), lbl);

    const auto* m = PlayerPart<TankModules>(*gm);
    // The x values of these labels are absolute and do not derive from PX, so moving or resizing
    // the panel means adjusting them by hand. They are placed to fit over the model's picture.
    Mod(gui, Rect(73, top + 2, 80, 15), Loc::T("Башня", "Turret", "炮塔"), State(m, ModuleId::Turret));
    Mod(gui, Rect(10, top + 30, 84, 15), Loc::T("Мотор", "Engine", "引擎"), State(m, ModuleId::Engine));
    Mod(gui, Rect(122, top + 30, 94, 15), GunLabel(e), State(m, ModuleId::Gun));
    Mod(gui, Rect(10, top + 70, 94, 15), Loc::T("Боеукладка", "Ammo rack", "弹药架"), State(m, ModuleId::Ammo));
    Mod(gui, Rect(122, top + 70, 94, 15), Loc::T("Топл. бак", "Fuel tank", "油箱"), State(m, ModuleId::Fuel));
    Mod(gui, Rect(10, top + 110, 84, 15), Loc::T("Радио", "Radio", "电台"), State(m, ModuleId::Radio));
    const auto* tracks = PlayerPart<TankDamage>(*gm);
    // Measured from the bottom of the screen, unlike the module labels above, so a change to PB or
    // PH does not carry this one along.
    Mod(gui, Rect(63, H - 102, 100, 15), RunningGearLabel(e), RunningGearState(tracks));

    if (const auto* crew = PlayerPart<TankCrew>(*gm))
        for (int i = 0; i < 3; ++i)
            gui.Fill(Rect(96 + 13.0f * i, top + 84, 9, 9), crew->IsAlive(static_cast<CrewRole>(i))
                                                               ? Color(0.3f, 0.6f, 1, 1)
                                                               : Color(1, 0.3f, 0.3f, 1));
}

}  // namespace game
