/*
 * Draws the floating hit-point bar for one object. OnGUI projects the object's position to the
 * screen, drops out early when the bar must not show, then picks a free spot and draws the fill,
 * the numbers and the name. The bars share one static list of the blocks taken so far in the
 * frame, so where a bar ends up depends on which bars were drawn before it. The two text styles
 * are static too and have to be ready before text is measured.
 */
#include "game/hud/HealthBar.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/hud/GameHUD.h"
#include "game/hud/HudText.h"
#include "game/hud/PlayerParts.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankModules.h"

namespace game {

using eng::Color;
using eng::Rect;

// A missing manager, player or part counts as not blind, so the bar stays visible when in doubt.
// Either loss is enough by itself. The comparison is strict: at exactly 40 metres an enemy bar
// still shows.
bool HealthBar::Concealed(const Health& h) {
    if (h.team != Team::Enemy) return false;
    const GameManager* gm = GameManager::Instance();
    if (!gm) return false;
    const eng::Transform* player = gm->PlayerTransform();
    if (!player) return false;
    const auto* modules = PlayerPart<TankModules>(*gm);
    const auto* crew = PlayerPart<TankCrew>(*gm);
    const bool blind = (modules && modules->RadioDead()) || (crew && crew->CommanderDown());
    return blind && glm::distance(h.GetTransform().Position(), player->Position()) > kConcealRange;
}

// Blends each channel linearly and does not clamp, so callers pass f within 0..1. At f = 0.5 the
// result is (0.575, 0.5, 0.2).
Color HealthBar::FillColor(float f) {
    const Color empty(0.85f, 0.15f, 0.15f, 1), full(0.3f, 0.85f, 0.25f, 1);
    return {empty.r + (full.r - empty.r) * f, empty.g + (full.g - empty.g) * f,
            empty.b + (full.b - empty.b) * f, 1};
}

// Runs its body once for all bars, since the styles are static; a later change to the skin's label
// is not picked up. The numbers keep the skin's text colour, while the name is set to white and
// tinted through gui.color when drawn.
void HealthBar::EnsureStyles(const eng::GuiStyle& label) {
    if (stylesReady) return;
    style = label;
    style.shadow = HudText::Shadow();
    style.wordWrap = false;
    style.fontSize = 12;
    style.bold = true;
    style.alignment = eng::TextAnchor::MiddleCenter;
    nameStyle = label;
    nameStyle.shadow = HudText::Shadow();
    nameStyle.wordWrap = false;
    nameStyle.fontSize = 13;
    nameStyle.bold = true;
    nameStyle.alignment = eng::TextAnchor::MiddleCenter;
    nameStyle.SetTextColor(Color(1, 1, 1, 1));
    stylesReady = true;
}

void HealthBar::OnGUI() {
    const Health* h = health.Get();
    if (!h || !GetScene().System<eng::Gui>().Seen()) return;
    if (!cam) cam = eng::Camera::Main(GetScene());
    const eng::Camera* c = cam.Get();
    if (!c) return;
    if (Concealed(*h)) return;
    // The player's own hit points are on the HUD; a bar over his tank would hide what he aims at.
    if (const GameManager* gm = GameManager::Instance(); gm && gm->PlayerHealth() == h) return;
    const eng::Vec3 p = c->WorldToScreenPoint(GetTransform().Position() + eng::Vec3(0, heightOffset, 0));
    // A point behind the camera still projects to x and y, so without this test bars would appear
    // for objects at the viewer's back.
    if (p.z <= 0) return;

    eng::Gui& gui = GetScene().System<eng::Gui>();
    EnsureStyles(gui.skin.label);
    const eng::ScaledGui scaled(gui);
    const float k = gui.Scale();
    // Dividing by the GUI scale turns screen pixels into the units the rest of the layout uses;
    // BarRect then flips y, because GUI coordinates run downwards from the top.
    Rect r = BarRect(p.x / k, p.y / k, scaled.Size().y);
    const std::string numbers = HudText::HpPair(h->current, h->maxHealth);
    // The bar with its numbers and name, as wide as the widest of them.
    const float textW = std::max(gui.CalcSize(style, numbers).x, label.empty() ? 0 : gui.CalcSize(nameStyle, label).x);
    // The block reaches 16 units above the bar for the numbers, or 32 when a name sits above them;
    // these match the offsets used for the labels below.
    const float blockW = std::max(width, textW) + 4, top = label.empty() ? 16 : 32;
    // The first bar to get here in a new frame empties the shared list. Clearing it per bar would
    // lose the blocks of its neighbours.
    if (placedFrame != GetTime().FrameCount()) {
        placedFrame = GetTime().FrameCount();
        placed.clear();
    }
    // Its own place, or the nearest free one a block's height above or below: clear of the bars
    // drawn before it this frame, of the HUD's status panel, the map and the consumable tiles.
    const GameHUD* hud = GameHUD::Instance();
    const Rect status = hud ? hud->StatusArea() : Rect(), map = hud ? hud->MapArea() : Rect();
    const float step = top + height + 2, H = scaled.Size().y;
    const Rect tiles(0, H - GameHUD::kTilesRise, scaled.Size().x, GameHUD::kTilesRise);
    const auto blockAt = [&](float y) { return Rect(r.Center().x - blockW / 2, y - top, blockW, top + height); };
    const auto free = [&](const Rect& b) {
        const auto covers = [&](const Rect& o) {
            const Rect i = Rect::Intersect(o, b);
            // Both sides must be positive, so blocks that merely touch along an edge do not count
            // as overlapping.
            return i.width > 0 && i.height > 0;
        };
        return b.y >= 0 && !covers(tiles) && !covers(status) && !covers(map) &&
               std::none_of(placed.begin(), placed.end(), covers);
    };
    if (!free(blockAt(r.y)))
        for (int k = 1; k <= 4; ++k) {
            // Here k counts steps and hides the GUI scale of the same name. With a name and the
            // default height a step is 32 + 7 + 2 = 41, so the tries run -41, +41, -82, +82 and so
            // on to 164. If none is free, the bar stays at its own place and overlaps.
            if (free(blockAt(r.y - k * step))) {
                r.y -= k * step;
                break;
            }
            if (free(blockAt(r.y + k * step))) {
                r.y += k * step;
                break;
            }
        }
    // Recorded after the move, so later bars avoid where this one really is.
    placed.push_back(blockAt(r.y));
    gui.floating = true;
    // A maximum of zero gives an empty bar instead of a division by zero. With 45 of 120 hit
    // points f is 0.375, which fills 22.5 of the default 60 units.
    const float f = h->maxHealth > 0 ? eng::math::Clamp01(h->current / h->maxHealth) : 0;
    gui.Fill(Rect(r.x - 1, r.y - 1, width + 2, height + 2), Color(0, 0, 0, 0.6f));
    gui.Fill(Rect(r.x, r.y, f * width, height), FillColor(f));
    gui.Label(Rect(r.x - 10, r.y - 16, width + 20, 15), numbers, style);
    if (!label.empty()) {
        const Color saved = gui.color;
        gui.color = h->team == Team::Enemy ? Color(1, 0.6f, 0.55f, 1) : Color(0.7f, 1, 0.7f, 1);
        gui.Label(Rect(r.x - 30, r.y - 32, width + 60, 16), label, nameStyle);
        gui.color = saved;
    }
    gui.floating = false;
}

}  // namespace game
