#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Rect.h"
#include "engine/render/Camera.h"
#include "game/tank/TankDamage.h"
#include "game/tank/TankModules.h"
#include "game/tank/TankStats.h"

namespace eng {
class Gui;
}

namespace game {

class GameManager;
class Health;
class TankController;

// The framed panel in the lower left of the battle screen: a grey, slowly turning showcase model
// of the tank selected in the garage, filmed by its own camera far above the battlefield, with
// the module states written around it in traffic-light colours, the crew as three squares and
// the hit points and speed below. It sits on the "GameManager" object; the model and camera hang
// under it, so they survive scene clears and are rebuilt only when the selection changes.
class ModulePanel : public eng::Component {
public:
    static constexpr float PX = 8;    // pixels from the left screen edge
    static constexpr float PB = 84;   // pixels from the bottom screen edge
    static constexpr float PW = 210;  // panel width, pixels
    static constexpr float PH = 168;  // panel height, pixels

    // Where the model stands, out of sight of the battle camera.
    static constexpr eng::Vec3 kModelPos{0, 2000, 0};

    // The state of module `id` in `m`, Ok when `m` is absent.
    static ModState State(const TankModules* m, ModuleId id);
    static eng::Color StateColor(ModState s);
    // A 2-pixel border of `c` around `r`.
    static void Frame(eng::Gui& gui, const eng::Rect& r, eng::Color c);

    // The gun's and the running gear's labels for catalogue entry `e`.
    static std::string GunLabel(const TankStats& e);
    static std::string RunningGearLabel(const TankStats& e);
    // Broken while a track (or wheel side) is off, else Ok; Ok without the component.
    static ModState RunningGearState(const TankDamage* d) {
        return d && d->AnyBroken() ? ModState::Broken : ModState::Ok;
    }
    // The line below the panel: "HP {hp}/{max}  ·  {speed} км/ч".
    static std::string Readout(const Health& h, const TankController& drive);

    // The showcase model and the camera; null before the first battle.
    eng::SceneObject* Model() const { return model.Get(); }
    eng::Camera* PanelCamera() const { return cam.Get(); }
    const TankStats* BuiltFor() const { return builtFor; }
    // The catalogue entry of the tank being driven: the one the battle mode gave the player (the
    // hunted X47, Destroy's DINO), else the garage selection.
    static const TankStats& Shown(const GameManager& gm);

    // Builds the model (and the camera the first time) for catalogue entry `e`.
    void Build(const TankStats& e);

    void Update() override;
    void OnGUI() override;

private:
    void EnsureStyles(const eng::GuiStyle& label);
    void Mod(eng::Gui& gui, const eng::Rect& r, const std::string& text, ModState s);

    eng::Ref<eng::Camera> cam;
    eng::Ref<eng::SceneObject> model;
    const TankStats* builtFor = nullptr;
    eng::GuiStyle lbl, ttl;
    bool stylesReady = false;
};

}  // namespace game
