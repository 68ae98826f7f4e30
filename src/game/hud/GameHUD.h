#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Rect.h"
#include "engine/math/Math.h"
#include "game/hud/BattleMap.h"
#include "game/tank/Health.h"

namespace eng {
class Gui;
class Scene;
}

namespace game {

class ArtilleryController;
class GameManager;

// The battle screen drawn over the 3D view: status panel, countdown, armour and reload bars,
// drive and gun readouts, sight or crosshair, gun-aim marker, minimap, consumable tiles, key
// help, the end screen and the pause menu. It sits on the "GameManager" object and draws only in
// battles; it reads game state and writes back only the pause menu's resume and exit requests.
// Hits on the player's tank become cracks in the sight and, for heavy hits, a concussion that
// darkens the screen and muffles the sound; both fade on unscaled time.
class GameHUD : public eng::Component {
public:
    static GameHUD* Instance() { return instance.Get(); }
    // The status panel's shade and the map with its caption as last drawn, in GUI pixels (empty
    // before the first battle frame): the bars over far tanks keep out of them.
    eng::Rect StatusArea() const { return statusArea; }
    eng::Rect MapArea() const { return mapArea; }

    static constexpr float kConcussionTime = 1.6f;    // seconds
    static constexpr float kConcussionDamage = 150;   // least hit that concusses, hit points
    static constexpr float kCracksPerHit = 0.3f;      // added to cracksLevel, 0..1
    static constexpr float kCracksFade = 0.08f;       // cracksLevel lost per second
    static constexpr float kConcussedVolume = 0.25f;  // listener master volume while concussed
    static constexpr float kRestrictedRange = 40;     // metres an enemy stays visible without radio
    static constexpr float kTilesHalfWidth = 195;     // the consumable tiles around the centre, GUI pixels
    static constexpr float kTilesRise = 64;           // from the bottom edge to clear above the tiles, GUI pixels

    bool bigMap = false;
    bool confirmExit = false;
    float concussionT = 0;  // seconds left
    float cracksLevel = 0;  // 0..1

    void ToggleMap() { bigMap = !bigMap; }

    // The whole-screen darkening of a concussion, 0 when none.
    float ConcussionAlpha() const;

    // Basic drawing steps. Fill tints a solid rectangle; Bar fills the left fill01 part of `r`
    // with `fg` over `bg`; DrawLine draws a `width`-pixel line from a to b (nothing under 0.1 px).
    static void Fill(eng::Gui& gui, const eng::Rect& r, eng::Color c);
    static void Bar(eng::Gui& gui, const eng::Rect& r, float fill01, eng::Color bg, eng::Color fg);
    static void DrawLine(eng::Gui& gui, eng::Vec2 a, eng::Vec2 b, float width, eng::Color c);

    // True when the player's radio is dead or commander down and no recon drone reveals:
    // enemies beyond kRestrictedRange then leave the minimap.
    static bool RestrictedView(const GameManager& gm);
    // Where the map sits, in GUI pixels, its right edge at `right`: the minimap's 180-pixel square
    // in the top right corner, or the big map, as large as 440 pixels, below the countdown and the
    // task line and above `bottom` (the top of what lies below it, its caption kept clear).
    eng::Rect MapRect(float right, float bottom) const;
    static constexpr float kMapSmall = 180, kMapBig = 440;  // GUI pixels
    static constexpr float kBigMapTop = 96;                 // below the countdown and the task line
    static constexpr float kMapCaption = 17;                // the caption's line under the map
    // Colours of the objectives on the map.
    static constexpr eng::Color kFlagYellow{1, 0.85f, 0.15f, 1};
    static constexpr eng::Color kTruckOrange{1, 0.72f, 0.15f, 1};
    static constexpr eng::Color kBossMagenta{0.85f, 0.1f, 0.45f, 1};

    // One tank on the map: a square centred at `centre` in GUI pixels, or for the player's own
    // tank (`own`) an arrow `size` long pointing along its hull, `heading` degrees clockwise from
    // the map's north.
    struct Blip {
        eng::Vec2 centre;
        float size;
        eng::Color color;
        bool own = false;
        float heading = 0;
    };
    // The tanks on the map `map`, in registry order. The convoy truck is an objective, not a
    // tank: it is left to the objective marks.
    static void MinimapBlips(const GameManager& gm, const eng::Rect& map, std::vector<Blip>& out);
    // The objectives to draw on the map: BattleMap::Objectives, less a boss that the player's
    // restricted view does not reach.
    static void MapMarks(const GameManager& gm, const eng::Scene& scene, std::vector<BattleMap::Mark>& out);

    // Where the gun points, in GUI pixels: the first thing its muzzle's forward ray meets within
    // 800 m, else the point 400 m ahead. None without a muzzle or a main camera, or when the point
    // lies behind the camera.
    std::optional<eng::Vec2> GunAimPoint(const GameManager& gm) const;

    void OnCreate() override;
    void Update() override;
    void OnGUI() override;
    void OnDestroy() override;

private:
    void EnsureStyles(eng::Gui& gui);
    void OnPlayerDamaged(Health& h);
    void Subscribe(Health* h);
    void SetListenerVolume(float v);

    void DrawSightOrCrosshair(eng::Gui& gui, GameManager& gm);
    void DrawStatus(eng::Gui& gui, GameManager& gm);
    eng::Rect statusArea, mapArea;
    void DrawBars(eng::Gui& gui, GameManager& gm);
    void DrawDrive(eng::Gui& gui, GameManager& gm);
    // The key help's text broken to fit its room and the rectangle it takes at the bottom right.
    struct KeyHelpBlock {
        std::string text;
        eng::Rect box;
    };
    KeyHelpBlock LayOutKeyHelp(eng::Gui& gui);
    void DrawKeyHelp(eng::Gui& gui, const KeyHelpBlock& block);
    void DrawObjective(eng::Gui& gui, GameManager& gm);
    void DrawEndScreen(eng::Gui& gui, GameManager& gm);
    void DrawPauseMenu(eng::Gui& gui, GameManager& gm);

    void DrawScope(eng::Gui& gui, float zoom);
    void DrawCracks(eng::Gui& gui, float level);
    void DrawCrosshair(eng::Gui& gui);
    void DrawGunAim(eng::Gui& gui, GameManager& gm);
    void DrawMinimap(eng::Gui& gui, GameManager& gm, float bottom);
    // The marks of `marks`: with `grounds` the bases and the truck's way, else what moves.
    void DrawMarks(eng::Gui& gui, const eng::Rect& map, bool grounds);
    void DrawConsumables(eng::Gui& gui, GameManager& gm);
    void DrawArtyReload(eng::Gui& gui, const ArtilleryController& arty);
    void DrawItem(eng::Gui& gui, float x, float y, float w, float h, const std::string& label,
                  eng::Color color, float cd, float cdTime);

    static inline eng::Ref<GameHUD> instance;

    eng::GuiStyle big, mid, center, small, resultBody, help, button;
    bool stylesReady = false;
    eng::Ref<Health> subbedHealth;
    Health::HandlerId subId = 0;
    eng::Ref<eng::AudioListener> listener;
    std::vector<Blip> blips;  // reused every frame
    std::vector<BattleMap::Mark> marks;
    BattleMap battleMap;
};

}  // namespace game
