/*
 * Turns fingers on the screen into driving, aiming, zoom, fire and button presses, and draws the
 * controls they act on. Update gathers the frame's points, hands each new one to a button, the
 * fire area, the stick or the look drag, and stores the outcome in members; PlayerActions fetches
 * it through Read, and LateUpdate drops the one-frame presses. Hit tests and drawing share the
 * same rectangle functions, so a control reacts where it is seen. Positions are in GUI pixels with
 * y growing downwards.
 */
#include "game/input/TouchControls.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/gui/GuiScale.h"
#include "engine/gui/NumberFormat.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "game/flow/GameManager.h"
#include "game/hangar/Loc.h"
#include "game/hangar/SettingsData.h"
#include "game/hud/GameHUD.h"
#include "game/hud/HudText.h"
#include "game/input/TankInput.h"

namespace game {

using eng::Color;
using eng::Rect;
using eng::Vec2;

// Indexed by Button, so the order must match that enum and the table in ButtonAction. These are
// the Russian captions; Caption adds the other languages.
const std::array<const char*, TouchControls::kButtons> TouchControls::BtnLabels{
    "Прицел", "Зум +",  "Зум −", "X дв.",  "Карта", "Ремонт", "Аптечка", "Огнет.",
    "R",      "Снаряд", "Дым",   "Кабина", "Авиа",  "Чат",    "Дрон",    "Камикадзе"};

namespace {

// The values also decide the place on screen: BtnRect puts 0 to 7 in the right column and the rest
// in the left grid, so renumbering moves buttons.
enum Button {
    kSight = 0,
    kZoomIn = 1,
    kZoomOut = 2,
    kMode = 3,
    kMap = 4,
    kRepair = 5,
    kMedkit = 6,
    kExtinguisher = 7,
    kRestart = 8,
    kShell = 9,
    kSmoke = 10,
    kCockpit = 11,
    kAirstrike = 12,
    kChat = 13,
    kRecon = 14,
    kKamikaze = 15,
};

// Scales the alpha instead of replacing it, so the shades keep their relation: 0.42 at an opacity
// of 50 percent becomes 0.21.
Color Faded(Color c) {
    c.a *= TouchControls::Opacity();
    return c;
}

// The edges of r, `width` pixels thick, in c.
void Frame(eng::Gui& gui, const Rect& r, float width, Color c) {
    // The side strips start below the top one and stop above the bottom one. With a see-through
    // colour, overlapping corners would be blended twice and stand out.
    gui.Fill(Rect(r.x, r.y, r.width, width), c);
    gui.Fill(Rect(r.x, r.Bottom() - width, r.width, width), c);
    gui.Fill(Rect(r.x, r.y + width, width, r.height - 2 * width), c);
    gui.Fill(Rect(r.Right() - width, r.y + width, width, r.height - 2 * width), c);
}

}  // namespace

Vec2 TouchControls::Screen() const {
    return GetInput().ScreenSize();
}

bool TouchControls::Active() const {
    return SettingsData::TouchUI;
}

// Scale of the touch controls for a screen height: 720 gives 1, 1080 gives 1.5, and the height's
// share stays between 1 and 3. The player's size setting, a percentage, is multiplied in after
// that limit, so 1080 at 80 percent gives 1.2.
float TouchControls::UiFor(float height) {
    const float size = static_cast<float>(std::clamp(SettingsData::TouchSize, SettingsData::kTouchSizeMin,
                                                     SettingsData::kTouchSizeMax)) /
                       100.0f;
    return eng::math::Clamp(height / 720.0f, 1, 3) * size;
}

float TouchControls::Ui() const {
    return UiFor(Screen().y);
}

// Width in pixels that the button column takes at the right edge, or 0 while touch input is not in
// force. It takes the height as a parameter because it has no component to ask for the screen.
float TouchControls::ReservedRight(float height) {
    return TankInput::TA() ? kColumnWidth * UiFor(height) : 0;
}

float TouchControls::Opacity() {
    return static_cast<float>(std::clamp(SettingsData::TouchOpacity, SettingsData::kTouchOpacityMin,
                                         SettingsData::kTouchOpacityMax)) /
           100.0f;
}

// Scale of the battle interface, which differs from Ui. Controls that must keep clear of HUD
// elements use it for that distance, while their own size follows Ui.
float TouchControls::HudScale() const {
    const float user = GetScene().System<eng::Gui>().interfaceSize;
    return eng::GuiScale::Factor(Screen(), GetInput().PixelDensity(), user);
}

// Left of the button column (which reaches down past the fire area's top on every screen shape)
// and above the row of consumable tiles along the bottom edge.
Rect TouchControls::FireRect() const {
    const float u = Ui();
    const Vec2 s = Screen();
    const float bottom = std::max(50 * u, GameHUD::kTilesRise * HudScale());
    // The x offset adds up the button column, a gap of 10 and the square's own width of 200, all
    // in Ui units.
    return Rect(s.x - (kColumnWidth + 10 + 200) * u, s.y - bottom - 200 * u, 200 * u, 200 * u);
}

// Under the battle screen's score and weather lines, which grow with the interface.
Rect TouchControls::LeftBtn(int p) const {
    // Cells fill row by row, two to a row: p = 5 is column 1, row 2. Steps of 120 and 46 against a
    // cell of 112 by 42 leave gaps of 8 and 4 units.
    const float u = Ui();
    const float top = std::max(110.0f, 110 * HudScale());
    return Rect(16 + static_cast<float>(p % 2) * 120 * u, top + static_cast<float>(p / 2) * 46 * u, 112 * u,
                42 * u);
}

Rect TouchControls::BtnRect(int i) const {
    // Button 8 is cell 0 of the left grid; IdleStickCenter relies on this same offset.
    if (i > 7) return LeftBtn(i - 8);
    const float u = Ui();
    return Rect(Screen().x - 170 * u, (60 + 58 * static_cast<float>(i)) * u, 155 * u, 50 * u);
}

bool TouchControls::InJoyZone(Vec2 g) const {
    return g.x < 0.42f * Screen().x;
}

// Together with InJoyZone this splits the screen at 42 percent of its width: on a width of 1000, x
// = 419 belongs to the stick and x = 420 to the look drag. Buttons of the left grid lie inside the
// stick's zone, so callers must test HitButton first, as Update does.
bool TouchControls::InLookZone(Vec2 g) const {
    const float W = Screen().x;
    return g.x >= 0.42f * W && g.x < W - kColumnWidth * Ui() && !FireRect().Contains(g);
}

int TouchControls::HitButton(Vec2 g) const {
    for (int i = 0; i < BtnCount(); ++i)
        if (Shown(i) && BtnRect(i).Contains(g)) return i;
    return -1;
}

// In the bottom left corner; on screens too low for it under the left grid, it rises no higher
// than just under the grid (and no lower than the screen's edge).
Vec2 TouchControls::IdleStickCenter() const {
    const float u = Ui(), R = JoyRadius(), H = Screen().y;
    // kButtons - 9 is the cell of the last button, given the offset of 8 in BtnRect.
    const float underGrid = LeftBtn(kButtons - 9).Bottom() + 8 * u + R;
    // The outer min comes last on purpose: when both limits cannot be met, the ring stays on the
    // screen and overlaps the grid.
    return Vec2(130 * u + 50, std::min(std::max(H - 130 * u - 50, underGrid), H - R));
}

// Both zoom buttons share the Zoom axis, so the action alone does not tell the direction; Update
// works that out from the button's index. An index out of range is clamped to the nearest end of
// the table.
Action TouchControls::ButtonAction(int i) {
    static constexpr Action kActions[kButtons] = {
        Action::Sight,     Action::Zoom,       Action::Zoom,        Action::EngineMode,
        Action::Map,       Action::RepairKit,  Action::MedKit,      Action::Extinguisher,
        Action::BackToHangar, Action::NextShell, Action::SmokeScreen, Action::Cockpit,
        Action::Airstrike, Action::Chat,       Action::Recon,       Action::Kamikaze};
    return kActions[std::clamp(i, 0, kButtons - 1)];
}

// Latches a press until LateUpdate clears it. Sight has a flag of its own because Read answers
// that action separately from the table of pressed actions.
void TouchControls::OnButtonDown(int i) {
    if (i < 0 || i >= kButtons || i == kZoomIn || i == kZoomOut) return;  // zoom acts while held
    if (i == kSight)
        SightDown = true;
    else
        actionPressed[Index(ButtonAction(i))] = true;
}

std::string TouchControls::Caption(int i) {
    switch (i) {
        case kSight: return Loc::T(BtnLabels[kSight], "Sight", "瞄准");
        case kZoomIn: return Loc::T(BtnLabels[kZoomIn], "Zoom +", "放大");
        case kZoomOut: return Loc::T(BtnLabels[kZoomOut], "Zoom −", "缩小");
        case kMode: return Loc::T(BtnLabels[kMode], "X eng.", "X 引擎");
        case kMap: return Loc::T(BtnLabels[kMap], "Map", "地图");
        case kRepair: return Loc::T(BtnLabels[kRepair], "Repair", "维修");
        case kMedkit: return Loc::T(BtnLabels[kMedkit], "Medkit", "医疗包");
        case kExtinguisher: return Loc::T(BtnLabels[kExtinguisher], "Extinguisher", "灭火器");
        case kShell: return Loc::T(BtnLabels[kShell], "Shell", "炮弹");
        case kSmoke: return Loc::T(BtnLabels[kSmoke], "Smoke", "烟幕");
        case kCockpit: return Loc::T(BtnLabels[kCockpit], "Cockpit", "驾驶舱");
        case kAirstrike: return Loc::T(BtnLabels[kAirstrike], "Strike", "空袭");
        case kChat: return Loc::T(BtnLabels[kChat], "Chat", "聊天");
        case kRecon: return Loc::T(BtnLabels[kRecon], "Recon", "侦察");
        case kKamikaze: return Loc::T(BtnLabels[kKamikaze], "Kamikaze", "自爆机");
        // Reached by kRestart, whose label "R" is the same in each language. The index is not
        // checked here, so it must already be within the table; BtnText sees to that.
        default: return BtnLabels[static_cast<size_t>(i)];
    }
}

// The caption with its live state: a countdown while more than 0.1 of a second remains, then the
// number of uses left. Without a game manager there is no state to ask for, so the plain caption
// is returned.
std::string TouchControls::BtnText(int i, const GameManager* gm) {
    if (i < 0 || i >= kButtons) return {};
    if (!gm) return Caption(i);
    switch (i) {
        case kAirstrike:
            if (const float cd = gm->AirstrikeCdLeft(); cd > 0.1f)
                return Loc::Format("Авиа {}с", "Strike {}s", "空袭 {}秒", eng::NumberFormat::Fixed(cd, 0));
            return fmt::format("{} {}", Caption(i), gm->AirstrikesLeft());
        case kRecon:
            // Tested before readiness, so a drone in the air shows the tick and not a countdown.
            if (gm->ReconActive()) return Caption(i) + "✓";
            if (gm->ReconReady()) return Caption(i);
            return Loc::Format("Дрон {}с", "Recon {}s", "侦察 {}秒", eng::NumberFormat::Fixed(gm->ReconCdLeft(), 0));
        case kKamikaze:
            if (const float cd = gm->KamikazeCdLeft(); cd > 0.1f)
                return Loc::Format("Кмкз {}с", "Kamikaze {}s", "自爆 {}秒", eng::NumberFormat::Fixed(cd, 0));
            return Loc::Format("Кмкз {}", "Kamikaze {}", "自爆 {}", gm->KamikazeLeft());
        default:
            return Caption(i);
    }
}

void TouchControls::OnCreate() {
    TankInput::Touch = this;
    guiDepth = -100;  // in front of every other screen
    // Remembers whether this layer was created in net mode. NetMode is shared and outlives the
    // component, so OnDestroy clears it only for a layer that started with it on; another layer's
    // end leaves it alone.
    arenaLayer = NetMode;
}

void TouchControls::OnDestroy() {
    if (arenaLayer) NetMode = false;
}

// The pause menu and its question are worked with taps on their own buttons: the layer steps
// aside while they are up.
bool TouchControls::Working(const GameManager* gm) const {
    if (!SettingsData::TouchUI) return false;
    if (NetMode) return true;
    // A finished battle counts even when paused, because the button that leads back to the hangar
    // must still work then.
    return gm && gm->CurrentMode() == GameManager::Mode::Battle && (!gm->Paused() || gm->GameOver());
}

bool TouchControls::OnlyLeaving(const GameManager* gm) {
    return !NetMode && gm && gm->GameOver();
}

// HitButton asks this for each button, so once the battle is over a tap on the place of a hidden
// button does nothing.
bool TouchControls::Shown(int i) const {
    if (i < 0 || i >= BtnCount()) return false;
    return !OnlyLeaving(GameManager::Instance()) || i == kRestart;
}

void TouchControls::Gather() {
    const eng::Input& in = GetInput();
    const float H = Screen().y;
    pts.clear();
    for (const eng::Touch& t : in.Touches()) {
        P p;
        p.id = t.fingerId;
        // Touch positions count y from the bottom edge and the GUI from the top: with H = 1080, y
        // = 1000 becomes 80.
        p.g = Vec2(t.position.x, H - t.position.y);
        p.began = t.phase == eng::TouchPhase::Began;
        p.ended = t.phase == eng::TouchPhase::Ended || t.phase == eng::TouchPhase::Canceled;
        pts.push_back(p);
    }
    const bool held = in.GetMouseButton(eng::MouseButton::Left);
    const bool up = in.GetMouseButtonUp(eng::MouseButton::Left);
    // With no finger down, the left mouse button acts as a finger with id -1. The release frame
    // has to be included although the button is no longer held: Update needs that last point,
    // marked as ended, to let go of the stick or the look drag.
    if (pts.empty() && (held || up)) {
        const Vec2 m = in.MousePosition();
        pts.push_back({-1, Vec2(m.x, H - m.y), in.GetMouseButtonDown(eng::MouseButton::Left), up});
    }
}

// Works in three passes over the points: landings, then live positions, then lifts. A finger that
// lands is thus already read in the same frame, and one that lifts gives up its role last. The
// levels are zeroed first, so anything without a finger falls back to rest.
void TouchControls::Update() {
    MoveV = MoveH = LookX = LookY = ZoomDelta = 0;
    FireHeld = false;
    GameManager* gm = GameManager::Instance();
    if (!Working(gm)) {
        // Forgetting the fingers here means that one kept down through a pause does not go on
        // steering from an old origin; it has to land again.
        joyId = lookId = kNone;
        return;
    }
    Gather();
    // Behind the result screen only the way back to the hangar is left.
    const bool leaving = OnlyLeaving(gm);
    if (leaving) joyId = lookId = kNone;
    const Rect fire = leaving ? Rect(0, 0, 0, 0) : FireRect();

    for (const P& p : pts) {
        if (!p.began) continue;
        // The order of these tests settles overlaps: a button wins over the fire area, and both
        // win over the stick and the look drag. The stick and the look drag each keep the first
        // finger they get, so a second one landing in the same zone is ignored.
        if (const int h = HitButton(p.g); h >= 0) {
            OnButtonDown(h);
        } else if (leaving) {
            continue;
        } else if (fire.Contains(p.g)) {
            FireDown = true;
        } else if (joyId == kNone && InJoyZone(p.g)) {
            joyId = p.id;  // the stick floats to wherever the finger lands
            joyOrigin = joyKnob = p.g;
        } else if (lookId == kNone && InLookZone(p.g)) {
            lookId = p.id;
            // Starting from the landing point makes the first frame's movement zero, so the aim
            // does not jump.
            lookPrev = p.g;
        }
    }

    const float R = JoyRadius();
    for (const P& p : pts) {
        if (p.ended) continue;
        // Goes by where the point is now, not where it landed: a finger sliding onto the area
        // counts as held without ever setting FireDown.
        if (fire.Contains(p.g)) FireHeld = true;
        const int h = HitButton(p.g);
        // An amount per frame for as long as the finger rests there. Holding both zoom buttons
        // adds up to zero.
        if (h == kZoomIn) ZoomDelta += kZoomPerFrame;
        if (h == kZoomOut) ZoomDelta -= kZoomPerFrame;
        if (p.id == joyId) {
            Vec2 v = p.g - joyOrigin;
            const float len = glm::length(v);
            // Shortens the drag to the ring's edge but keeps its direction. With R = 100, a drag
            // of (150, 200) has length 250 and becomes (60, 80), which gives MoveH = 0.6 and MoveV
            // = -0.8; y is negated because dragging down means driving back.
            if (len > R) v = len > 0.00001f ? v / len * R : Vec2(0);
            joyKnob = joyOrigin + v;
            MoveH = eng::math::Clamp(v.x / R, -1, 1);
            MoveV = eng::math::Clamp(-v.y / R, -1, 1);
        }
        if (p.id == lookId) {
            LookX += (p.g.x - lookPrev.x) * lookSens;
            // Subtracted because y grows downwards while LookY is positive upwards.
            LookY -= (p.g.y - lookPrev.y) * lookSens;
            lookPrev = p.g;
        }
    }

    for (const P& p : pts) {
        if (!p.ended) continue;
        if (p.id == joyId) joyId = kNone;
        if (p.id == lookId) lookId = kNone;
    }
}

// For a claimed action PlayerActions returns this layer's answer alone; the others are merged with
// the remaining sources. The range test relies on the driving actions standing together in Action,
// from DriveForward to TurnRight.
bool TouchControls::Claims(Action a) const {
    // The driving buttons too: while touch is in force the keys do not drive.
    return IsAxis(a) || (a >= Action::DriveForward && a <= Action::TurnRight) || a == Action::Fire ||
           a == Action::Sight;
}

ActionState TouchControls::Read(Action a, const eng::Input&) const {
    ActionState s;
    switch (a) {
        case Action::Throttle:
            s.axis = MoveV;
            break;
        case Action::Steering:
            s.axis = MoveH;
            break;
        case Action::LookX:
            s.axis = LookX;
            break;
        case Action::LookY:
            s.axis = LookY;
            break;
        case Action::Zoom:
            s.axis = ZoomDelta;
            break;
        case Action::Fire:
            s.held = FireHeld;
            s.pressed = FireDown;
            break;
        case Action::Sight:
            s.pressed = SightDown;
            break;
        default:  // the buttons' actions, pressed for one frame
            // Driving actions end up here too and read as not pressed, since no touch button maps
            // to them; the stick reports through the axes. A button finger resting on the screen
            // does not repeat the press.
            s.held = s.pressed = actionPressed[Index(a)];
            break;
    }
    return s;
}

// Ends the one-frame presses that Update latched, so code that reads between the two sees each
// press once. FireHeld and the axes need no clearing here, as Update rebuilds them.
void TouchControls::LateUpdate() {
    FireDown = false;
    SightDown = false;
    std::fill(std::begin(actionPressed), std::end(actionPressed), false);
}

void TouchControls::Circle(eng::Gui& gui, Vec2 center, float radius, Color c) const {
    // Fills the square that encloses the circle, with sides of twice the radius.
    gui.Fill(Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius), Faded(c));
}

void TouchControls::Outline(eng::Gui& gui, Vec2 center, float radius, float width, Color c) const {
    Frame(gui, Rect(center.x - radius, center.y - radius, 2 * radius, 2 * radius), width, Faded(c));
}

// A button's face: dark and see-through with a light rim, so that its white caption reads over
// the bright sky and the dark ground alike.
void TouchControls::Plate(eng::Gui& gui, const Rect& r) const {
    gui.Fill(r, Faded(Color(0.06f, 0.07f, 0.08f, 0.42f)));
    // The rim is a whole number of pixels and never thinner than one: a scale of 1 gives 1.5,
    // rounded to 2.
    Frame(gui, r, std::max(1.0f, std::round(1.5f * Ui())), Faded(Color(1, 1, 1, 0.55f)));
}

void TouchControls::OnGUI() {
    eng::Gui& gui = GetScene().System<eng::Gui>();
    if (DebugTouch) DrawDebug(gui);
    const GameManager* gm = GameManager::Instance();
    if (!Working(gm)) return;

    const float u = Ui();
    const Vec2 s = Screen();
    // The style is copied from the skin once. Font size and text colour depend on the screen and
    // the settings, so they are set again on each call below.
    if (!styleReady) {
        btnStyle = gui.skin.box;
        btnStyle.alignment = eng::TextAnchor::MiddleCenter;
        btnStyle.wordWrap = true;
        btnStyle.SetTextColor(Color(1, 1, 1, 1));
        btnStyle.shadow = HudText::Shadow();  // white on the light buttons over the sky
        // The filled rectangles below are the buttons' backgrounds.
        btnStyle.normal.background = btnStyle.normal.border = Color(0, 0, 0, 0);
        styleReady = true;
    }
    btnStyle.fontSize = eng::math::RoundHalfEvenToInt(15 * u);
    // Captions fade less than their plates: at an opacity of 0.4 the text still has an alpha of
    // 0.75.
    const Color text(1, 1, 1, std::max(0.75f, Opacity()));
    btnStyle.SetTextColor(text);

    if (OnlyLeaving(gm)) {
        // The result screen: its "R" line names this button.
        const Rect r = BtnRect(kRestart);
        Plate(gui, r);
        gui.TapTarget(r, BtnText(kRestart, gm), btnStyle);
        return;
    }

    const float R = JoyRadius();
    const bool held = joyId != kNone;
    // While a finger holds the stick, the ring sits where that finger landed; otherwise it rests
    // in its idle place with the knob at its centre.
    const Vec2 ring = held ? joyOrigin : IdleStickCenter();
    const Vec2 knob = held ? joyKnob : ring;
    if (held) {
        Circle(gui, ring, R, Color(1, 1, 1, 0.22f));
        Circle(gui, knob, kKnobRadius * u, Color(1, 1, 1, 0.45f));
    } else {
        // Resting over the module panel and the bars: outlines, which leave them readable.
        Outline(gui, ring, R, 2 * u, Color(1, 1, 1, 0.5f));
        Outline(gui, knob, kKnobRadius * u, 2 * u, Color(1, 1, 1, 0.6f));
    }
    // Beside the ring, level with the knob: above it lie the chat lines and the module panel's
    // title, below it the panel's own lines.
    if (!held) {
        eng::GuiStyle side = btnStyle;
        side.alignment = eng::TextAnchor::MiddleLeft;
        side.wordWrap = false;
        gui.Box(Rect(ring.x + R + 8 * u, ring.y - 13 * u, 160 * u, 26 * u), Loc::T("движение", "move", "移动"), side);
    }

    const Rect fire = FireRect();
    gui.Fill(fire, Faded(FireHeld ? Color(1, 0.4f, 0.2f, 0.8f) : Color(1, 0.3f, 0.2f, 0.55f)));
    gui.TapTarget(fire, Loc::T("ОГОНЬ", "FIRE", "开火"), btnStyle);

    // Shown need not be asked here, as the case in which it hides buttons has returned above. The
    // presses themselves come from Update, which tests the same rectangles.
    for (int i = 0; i < BtnCount(); ++i) {
        const Rect r = BtnRect(i);
        Plate(gui, r);
        gui.TapTarget(r, BtnText(i, gm), btnStyle);
    }
    // Under the clock and the mode's objective line.
    gui.Box(Rect(s.x / 2 - 160 * u, kHintTop * HudScale(), 320 * u, 24 * u),
            Loc::T("перетаскивание — наводка", "drag — aim", "拖动 — 瞄准"), btnStyle);
}

// Drawn by OnGUI before its Working test, so the readout also appears while the controls are
// hidden. The touch position is the raw one, with y counted from the bottom.
void TouchControls::DrawDebug(eng::Gui& gui) {
    const eng::Input& in = GetInput();
    const float u = Ui();
    eng::GuiStyle style = gui.skin.label;
    style.bold = true;
    style.fontSize = eng::math::RoundHalfEvenToInt(20 * u);
    style.SetTextColor(Color(1, 0.92156863f, 0.015686275f, 1));
    std::string text =
        fmt::format("touchCount={}  mouseBtn0={}", in.TouchCount(),
                    in.GetMouseButton(eng::MouseButton::Left) ? "True" : "False");
    if (in.TouchCount() > 0) {
        // Indexed by the value of eng::TouchPhase, so the names must keep that enum's order.
        static constexpr const char* kPhases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
        const eng::Touch& t = in.Touches().front();
        text += fmt::format("\nt0=({},{}) phase={}", eng::NumberFormat::Fixed(t.position.x, 0),
                            eng::NumberFormat::Fixed(t.position.y, 0), kPhases[static_cast<int>(t.phase)]);
    }
    const auto yesNo = [](bool b) { return b ? "True" : "False"; };
    text += fmt::format("\nFire H/D={}/{}  Move=({},{})", yesNo(FireHeld), yesNo(FireDown),
                        eng::NumberFormat::OneDecimal(MoveH), eng::NumberFormat::OneDecimal(MoveV));
    gui.Label(Rect(20, 20, Screen().x - 40, 200 * u), text, style);
}

}  // namespace game
