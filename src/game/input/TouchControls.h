#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Rect.h"
#include "engine/math/Math.h"
#include "game/input/ActionSource.h"

namespace eng {
class Gui;
}

namespace game {

class GameManager;

// The on-screen controls for phones and tablets: a floating movement stick on the left, a
// drag-to-aim area in the middle, a fire area at the bottom right, a column of eight buttons on
// the right and a grid of eight more on the upper left. Every frame it turns the current touches
// into the per-frame values TankInput reads while touch input is in force, and its buttons into
// presses of the same named actions as the keys. With no finger down the left mouse button acts
// as one touch.
//
// It works only while SettingsData::TouchUI is on and either a battle is running or the online
// arena has set NetMode. It updates before the components that read TankInput; its one-frame
// presses (FireDown, SightDown) are cleared after the frame's updates.
//
// All sizes are GUI pixels (origin top left, y down) scaled by Ui(): u = clamp(H / 720, 1, 3)
// times the player's touch size setting (100 % is the reference layout).
class TouchControls : public eng::Component, public ActionSource {
public:
    // One pointer of this frame.
    struct P {
        int id = 0;       // finger id, or -1 for the mouse
        eng::Vec2 g{0};   // GUI pixels
        bool began = false;
        bool ended = false;  // ended or cancelled this frame
    };

    static constexpr int kNone = -999;  // no pointer owns the stick or the look drag
    static constexpr int kButtons = 16;
    static constexpr int kNetButtons = 3;  // sight and zoom only
    static constexpr float kZoomPerFrame = 0.03f;
    static constexpr float kKnobRadius = 52;  // times u
    static constexpr float kColumnWidth = 175;  // the right column's strip, times u
    // The hint line starts this many interface pixels low, under the clock and the objective line.
    static constexpr float kHintTop = 96;

    float MoveV = 0, MoveH = 0;  // stick deflection, -1 to 1; dragging up drives forward
    float LookX = 0, LookY = 0;  // look drag this frame, right and up positive
    float ZoomDelta = 0;         // zoom change requested this frame
    bool FireHeld = false;       // a pointer is on the fire area
    bool FireDown = false;       // a pointer went down on the fire area this frame
    bool SightDown = false;      // the sight button was pressed this frame
    float lookSens = 0.06f;      // look value per pixel of drag
    int joyId = kNone;
    int lookId = kNone;
    eng::Vec2 joyOrigin{0}, joyKnob{0}, lookPrev{0};

    static const std::array<const char*, kButtons> BtnLabels;
    std::vector<P> pts;
    // The online arena's layout: only the sight and zoom buttons.
    static inline bool NetMode = false;
    // This is the arena's layer: the arena layout ends with it, however the arena is left.
    bool arenaLayer = false;
    // Draws the diagnostic overlay (the --debug-touch switch).
    static inline bool DebugTouch = false;

    bool Active() const;
    float Ui() const;
    // u on a screen `height` pixels high.
    static float UiFor(float height);
    // While touch input is in force, the width the button column takes at the right edge of a
    // screen `height` pixels high (the HUD keeps clear of it); 0 otherwise.
    static float ReservedRight(float height);
    float JoyRadius() const { return 130 * Ui(); }
    eng::Rect FireRect() const;
    int BtnCount() const { return NetMode ? kNetButtons : kButtons; }
    // The left grid's button at stack position p (0 to 7).
    eng::Rect LeftBtn(int p) const;
    eng::Rect BtnRect(int i) const;
    bool InJoyZone(eng::Vec2 g) const;
    bool InLookZone(eng::Vec2 g) const;
    // The first button (in index order) whose rectangle holds g, or -1.
    int HitButton(eng::Vec2 g) const;
    eng::Vec2 IdleStickCenter() const;
    // Opacity of everything drawn, from the player's setting: 1 is the reference look.
    static float Opacity();

    // A press on button i: the press of its action this frame (the zoom buttons act while held
    // instead). The readers of the actions then do what the keys do; those that need the game
    // state, the player's tank or the HUD do nothing without them.
    void OnButtonDown(int i);
    // The action behind button i.
    static Action ButtonAction(int i);
    // The caption of button i in the interface language, with the strike counters while a game
    // state exists.
    static std::string BtnText(int i, const GameManager* gm);
    // Button i's fixed caption in the interface language.
    static std::string Caption(int i);
    // Whether button i is there: behind the result screen only the way back to the hangar is.
    bool Shown(int i) const;
    // The battle screen's interface scale (eng::GuiScale), which the left grid and the fire area
    // keep clear of the HUD by.
    float HudScale() const;

    // The driving, aiming, zoom, fire and sight controls, all or nothing while touch is in force.
    bool Claims(Action a) const override;
    ActionState Read(Action a, const eng::Input& in) const override;

    int ExecutionOrder() const override { return -100; }
    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;
    void LateUpdate() override;
    void OnGUI() override;

private:
    // Drawing is on and so is the control: the setting is on and a battle (not paused) or the arena
    // is there.
    bool Working(const GameManager* gm) const;
    // The battle is over: only the restart button is left, no stick, fire or look drag.
    static bool OnlyLeaving(const GameManager* gm);
    void Gather();
    void Circle(eng::Gui& gui, eng::Vec2 center, float radius, eng::Color c) const;
    void Plate(eng::Gui& gui, const eng::Rect& r) const;
    // The square Circle fills, as a frame `width` pixels thick.
    void Outline(eng::Gui& gui, eng::Vec2 center, float radius, float width, eng::Color c) const;
    void DrawDebug(eng::Gui& gui);
    eng::Vec2 Screen() const;

    eng::GuiStyle btnStyle;
    bool styleReady = false;
    bool actionPressed[kActionCount] = {};  // by the buttons this frame
};

}  // namespace game
