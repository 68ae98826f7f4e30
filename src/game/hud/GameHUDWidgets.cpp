// The widgets of the battle screen: sight, cracks, crosshair, gun-aim marker, minimap and
// consumable tiles.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <optional>

#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "game/flow/ConvoyTruck.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/Loc.h"
#include "game/hangar/SettingsData.h"
#include "game/hud/GameHUD.h"
#include "game/hud/HudText.h"
#include "game/hud/PlayerParts.h"
#include "game/input/TouchControls.h"
#include "game/tank/Consumables.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankModules.h"
#include "game/tank/TankStats.h"
#include "game/weapons/ArtilleryController.h"
#include "game/weapons/TurretController.h"
#include "game/world/MapBuilder.h"

namespace game {

using eng::Color;
using eng::Rect;
using eng::Vec2;

// Chooses between two views of the gun. While the turret is sighting or the artillery piece looks
// through its direct scope, only the scope and its cracks are drawn, and the early return keeps
// the crosshair, zoom and reload texts off it. Otherwise the crosshair is drawn, with the turret's
// zoom and reload state added where the player has a turret.
void GameHUD::DrawSightOrCrosshair(eng::Gui& gui, GameManager& gm) {
    const Vec2 s = gui.ScaledSize();
    auto* gun = PlayerPart<TurretController>(gm);
    auto* arty = PlayerPart<ArtilleryController>(gm);
    const bool turretSight = gun && gun->IsSighting();
    if (turretSight || (arty && arty->DirectScoped())) {
        // With `turretSight` false, the condition above can only have passed through its artillery
        // half, so `arty` is not null here.
        DrawScope(gui, turretSight ? gun->Magnification() : arty->Magnification());
        // Cracks show only inside the scope, though their level fades in any view. One hit from
        // zero adds 0.3, which at 0.08 a second drops to this threshold after 3.5 seconds.
        if (cracksLevel > 0.02f) DrawCracks(gui, cracksLevel);
        return;
    }
    DrawCrosshair(gui);
    // Artillery stops here: its reload time and gauge come from DrawArtyReload.
    if (!gun) return;
    if (gun->Zoom01() > 0.02f)
        gui.Label(Rect(s.x / 2 - 40, 12, 80, 24), fmt::format("x{:.1f}", gun->Magnification()), small);
    // Anything under 0.05 s would print as "0.0", so the ready text takes over at that point.
    const float left = gun->ReloadSecondsLeft();
    gui.Label(Rect(s.x / 2 - 40, s.y / 2 + 14, 80, 20), left > 0.05f ? fmt::format("{:.1f}", left) : Loc::T("ГОТОВ", "READY", "就绪"),
              small);
}

// Masks the screen down to a centred square opening 2R (0.84 of the height) on a side, then draws
// the reticle and the magnification in it.
void GameHUD::DrawScope(eng::Gui& gui, float zoom) {
    const Vec2 s = gui.ScaledSize();
    const float W = s.x, H = s.y, a = W / 2, b = H / 2, R = 0.42f * H;
    const Color black(0, 0, 0, 0.9f);
    // The side strips take the full height, and the top and bottom strips only the opening's
    // width. The four thus never overlap, which would show as darker patches because the black is
    // translucent.
    Fill(gui, Rect(0, 0, a - R, H), black);
    Fill(gui, Rect(a + R, 0, W - (a + R), H), black);
    Fill(gui, Rect(a - R, 0, 2 * R, b - R), black);
    Fill(gui, Rect(a - R, b + R, 2 * R, H - (b + R)), black);

    const Color ink(0.05f, 0.12f, 0.05f, 0.95f);
    // Each hair runs from the opening's edge to 26 pixels short of the centre, leaving the target
    // clear around the 4-pixel dot.
    Fill(gui, Rect(a - 1, b - R, 2, R - 26), ink);
    Fill(gui, Rect(a - 1, b + 26, 2, R - 26), ink);
    Fill(gui, Rect(a - R, b - 1, R - 26, 2), ink);
    Fill(gui, Rect(a + 26, b - 1, R - 26, 2), ink);
    Fill(gui, Rect(a - 2, b - 2, 4, 4), ink);
    // Marks down the lower hair every 22 pixels, at 48, 70, 92 and 114 below the centre; the odd
    // ones are 9 wide, the even ones 16.
    for (int i = 1; i <= 4; ++i) {
        const float w = i % 2 ? 9.0f : 16.0f;
        Fill(gui, Rect(a - w / 2, b + 26 + 22.0f * i, w, 2), ink);
    }
    gui.Label(Rect(a - 60, b + R - 28, 120, 22), fmt::format("x{:.1f}", zoom), small);
}

// The crack pattern is fixed, and `level` changes only its opacity: a level of 0.3 gives an alpha
// of 0.15, a full 1 gives 0.5.
void GameHUD::DrawCracks(eng::Gui& gui, float level) {
    const Vec2 c = gui.ScaledSize() * 0.5f;
    const Color glass(0.85f, 0.88f, 0.92f, 0.5f * eng::math::Clamp01(level));
    // Each row is a segment x1, y1, x2, y2 in GUI pixels from the screen centre. Rows two and four
    // start where the row before them ends, so those cracks bend; a changed end point must be
    // changed in both rows.
    static constexpr std::array<std::array<float, 4>, 6> kLines{{{0, 0, -190, -80},
                                                                 {-190, -80, -320, -40},
                                                                 {0, 0, 160, 120},
                                                                 {160, 120, 250, 260},
                                                                 {0, 0, 210, -150},
                                                                 {0, 0, -130, 210}}};
    for (const auto& l : kLines) DrawLine(gui, c + Vec2(l[0], l[1]), c + Vec2(l[2], l[3]), 2, glass);
}

void GameHUD::DrawCrosshair(eng::Gui& gui) {
    const Vec2 s = gui.ScaledSize();
    const float a = s.x / 2, b = s.y / 2;
    const int count = static_cast<int>(TankStats::All.size());
    // The clamp keeps a stale or out-of-range selection from indexing past the list. It needs at
    // least one tank in the list, since an empty one would put the upper bound below the lower.
    const int sel = std::clamp(GarageData::Selected, 0, count - 1);
    Color c = SettingsData::CrosshairCol(TankStats::All[sel]->premium);
    // The opacity is set here for every style, whatever alpha the settings colour carries.
    c.a = 0.85f;
    switch (SettingsData::CrosshairStyle) {
        case 1:
            Fill(gui, Rect(a - 2.5f, b - 2.5f, 5, 5), c);
            break;
        // A bar with a stem below it, leaving the view above the aim point free.
        case 2:
            Fill(gui, Rect(a - 11, b - 1, 22, 2), c);
            Fill(gui, Rect(a - 1, b, 2, 13), c);
            break;
        // Four 6-pixel ticks that start 5 pixels from the centre, so a 10-pixel gap stays open.
        case 3:
            Fill(gui, Rect(a - 1, b - 11, 2, 6), c);
            Fill(gui, Rect(a - 1, b + 5, 2, 6), c);
            Fill(gui, Rect(a - 11, b - 1, 6, 2), c);
            Fill(gui, Rect(a + 5, b - 1, 6, 2), c);
            break;
        // A plain cross, which also serves any style number without a case of its own.
        default:
            Fill(gui, Rect(a - 1, b - 9, 2, 18), c);
            Fill(gui, Rect(a - 9, b - 1, 18, 2), c);
            break;
    }
}

// The point returned is in screen pixels with y counted from the top; DrawGunAim divides it by the
// GUI scale before drawing.
std::optional<Vec2> GameHUD::GunAimPoint(const GameManager& gm) const {
    auto* gun = PlayerPart<TurretController>(gm);
    auto* arty = PlayerPart<ArtilleryController>(gm);
    // The turret goes first: if there is one, its muzzle alone counts, and the artillery's is not
    // tried even when the turret's is unset.
    eng::SceneObject* muzzle = gun ? gun->muzzle.Get() : arty ? arty->muzzle.Get() : nullptr;
    if (!muzzle) return std::nullopt;
    if (arty && arty->BirdsEye()) return std::nullopt;  // the overhead sight has its own marker
    eng::Camera* cam = eng::Camera::Main(GetScene());
    if (!cam) return std::nullopt;
    const eng::Transform& m = muzzle->GetTransform();
    const eng::Vec3 from = m.Position(), fwd = m.Forward();
    eng::RaycastHit hit;
    const eng::Vec3 aim =
        GetScene().System<eng::PhysicsWorld>().Raycast(from, fwd, 800, hit) ? hit.point : from + fwd * 400.0f;
    const eng::Vec3 p = cam->WorldToScreenPoint(aim);
    // Points behind the camera would still project to some place on the screen, so the depth in z
    // has to be tested before x and y are used.
    if (p.z <= 0) return std::nullopt;
    // The projection counts y upwards from the bottom edge and the GUI downwards from the top,
    // hence the flip.
    return Vec2(p.x, GetInput().ScreenSize().y - p.y);
}

void GameHUD::DrawGunAim(eng::Gui& gui, GameManager& gm) {
    const std::optional<Vec2> at = GunAimPoint(gm);
    if (!at) return;
    const float x = at->x / gui.Scale(), y = at->y / gui.Scale();
    const Color orange(1, 0.55f, 0.1f, 0.95f);
    // Four ticks around an open middle, so that the marker does not hide what the gun points at.
    Fill(gui, Rect(x - 8, y - 1, 5, 2), orange);
    Fill(gui, Rect(x + 4, y - 1, 5, 2), orange);
    Fill(gui, Rect(x - 1, y - 8, 2, 5), orange);
    Fill(gui, Rect(x - 1, y + 4, 2, 5), orange);
}

// An active recon drone overrides all damage. Otherwise a dead radio or a downed commander is
// enough by itself, and a tank lacking either component counts as unharmed in that respect.
bool GameHUD::RestrictedView(const GameManager& gm) {
    if (gm.ReconActive()) return false;
    if (auto* m = PlayerPart<TankModules>(gm); m && m->RadioDead()) return true;
    auto* crew = PlayerPart<TankCrew>(gm);
    return crew && crew->CommanderDown();
}

// Rebuilds `out` from nothing on each call, so the caller can keep one vector and reuse its
// storage.
void GameHUD::MinimapBlips(const GameManager& gm, const Rect& map, std::vector<Blip>& out) {
    out.clear();
    const bool restricted = RestrictedView(gm);
    const Health* own = gm.PlayerHealth();
    const eng::Transform* player = gm.PlayerTransform();
    // Without a player transform, the range below is measured from the world origin.
    const eng::Vec3 playerPos = player ? player->Position() : eng::Vec3(0);
    // Goes by the drawn width, not by `bigMap`: a big map squeezed down to 180 pixels keeps the
    // small marks.
    const bool big = map.width > kMapSmall;
    for (const eng::Ref<Health>& ref : TankRegistry::Tanks()) {
        const Health* h = ref.Get();
        // Skips tanks that are gone or destroyed, and the convoy truck, which DrawMarks draws.
        if (!h || h->current <= 0 || h->Get<ConvoyTruck>()) continue;
        const eng::Vec3 pos = h->GetTransform().Position();
        // Only enemies drop out. The distance includes height, and an enemy at exactly 40 m still
        // shows.
        if (restricted && h->team == Team::Enemy && glm::distance(pos, playerPos) > kRestrictedRange)
            continue;
        const Vec2 uv = BattleMap::ToMap(pos);
        Blip b;
        b.centre = Vec2(map.x + map.width * uv.x, map.y + map.height * uv.y);
        if (h == own) {
            b.own = true;
            b.size = big ? 20.0f : 15.0f;
            b.color = Color(1, 1, 1, 1);
            const eng::Vec3 fwd = h->GetTransform().Forward();
            // Taking x before z makes +z the zero heading and turns clockwise: a hull facing +x
            // gives 90 degrees.
            b.heading = std::atan2(fwd.x, fwd.z) * eng::math::kRad2Deg;
        } else {
            b.size = big ? 7.0f : 5.0f;
            b.color = h->team == Team::Enemy ? Color(1, 0.3f, 0.25f, 1) : Color(0.4f, 1, 0.5f, 1);
        }
        out.push_back(b);
    }
}

// Applies the same range as MinimapBlips, so that a boss's diamond cannot give away a tank whose
// square is hidden. The other objectives stay on the map under a restricted view.
void GameHUD::MapMarks(const GameManager& gm, const eng::Scene& scene, std::vector<BattleMap::Mark>& out) {
    BattleMap::Objectives(gm, scene, out);
    if (!RestrictedView(gm)) return;
    const eng::Transform* player = gm.PlayerTransform();
    const eng::Vec3 playerPos = player ? player->Position() : eng::Vec3(0);
    std::erase_if(out, [&](const BattleMap::Mark& m) {
        return m.kind == BattleMap::MarkKind::Boss && glm::distance(m.pos, playerPos) > kRestrictedRange;
    });
}

// The big map's side is `bottom` less 119 pixels (6 spare, 17 for the caption, 96 above the map),
// held between 180 and 440. A bottom of 500 gives 381, 700 gives 440 and 250 gives 180.
Rect GameHUD::MapRect(float right, float bottom) const {
    if (!bigMap) return Rect(right - kMapSmall, 12, kMapSmall, kMapSmall);
    // As large as the room allows, never smaller than the minimap.
    const float side = std::clamp(bottom - 6 - kMapCaption - kBigMapTop, kMapSmall, kMapBig);
    return Rect(right - side, kBigMapTop, side, side);
}

// Paints in layers from the ground up: picture, bases and route, tank squares, moving objectives,
// the player's arrow, then frame and caption. The order decides what covers what where marks meet.
// It also stores `mapArea` for MapArea().
void GameHUD::DrawMinimap(eng::Gui& gui, GameManager& gm, float bottom) {
    const Vec2 screen = gui.ScaledSize();
    // Left of the touch buttons' column while touch input is in force.
    const float right = screen.x - TouchControls::ReservedRight(GetInput().ScreenSize().y) / gui.Scale() - 12;
    const Rect map = MapRect(right, bottom);
    const float x0 = map.x, y0 = map.y, S = map.width;
    eng::Scene& scene = GetScene();
    if (scene.HasPicture() || gui.drawWithoutPicture)
        gui.DrawTexture(map, battleMap.Picture(scene));
    else
        Fill(gui, map, Color(0, 0, 0, 0.55f));
    // Must come before both DrawMarks calls, which read the `marks` member rather than take a
    // list.
    MapMarks(gm, scene, marks);
    DrawMarks(gui, map, true);
    MinimapBlips(gm, map, blips);
    const Color saved = gui.color;
    for (const Blip& b : blips) {
        if (b.own) continue;
        // A dark rim keeps the squares apart from the ground's colours.
        Fill(gui, Rect(b.centre.x - b.size / 2 - 1, b.centre.y - b.size / 2 - 1, b.size + 2, b.size + 2),
             Color(0, 0, 0, 0.7f));
        Fill(gui, Rect(b.centre.x - b.size / 2, b.centre.y - b.size / 2, b.size, b.size), b.color);
    }
    DrawMarks(gui, map, false);
    // The player's arrow last, over everything: a dark one a little larger behind a white one.
    for (const Blip& b : blips) {
        if (!b.own) continue;
        const eng::Mat3 m = gui.Matrix();
        gui.RotateAroundPivot(b.heading, b.centre);
        // Two pixels wider on each side: 19 behind the minimap's 15-pixel arrow, 24 behind the big
        // map's 20.
        const float back = b.size + 4;
        gui.color = Color(0, 0, 0, 0.8f * saved.a);
        gui.DrawTexture(Rect(b.centre.x - back / 2, b.centre.y - back / 2, back, back), battleMap.Arrow());
        gui.color = saved;
        gui.DrawTexture(Rect(b.centre.x - b.size / 2, b.centre.y - b.size / 2, b.size, b.size), battleMap.Arrow());
        // Undoes the rotation, or the frame and caption would be drawn turned with the hull.
        gui.SetMatrix(m);
    }
    gui.color = saved;
    const Color frame(0.5f, 0.55f, 0.6f, 0.85f);
    Fill(gui, Rect(x0, y0, S, 2), frame);
    Fill(gui, Rect(x0, y0 + S - 2, S, 2), frame);
    Fill(gui, Rect(x0, y0, 2, S), frame);
    Fill(gui, Rect(x0 + S - 2, y0, 2, S), frame);
    gui.RecordArea(map, "minimap");
    // The caption starts 1 pixel under the map and is 16 high, so the area covers both: 198 pixels
    // high for the 180-pixel minimap.
    mapArea = Rect(x0, y0, S, S + 1 + kMapCaption);
    gui.Label(Rect(x0, y0 + S + 1, S, 16),
              bigMap ? Loc::Format("Карта ({} — свернуть)", "Map ({} — shrink)", "地图 ({} — 缩小)", HudText::Key(Action::Map))
                     : Loc::Format("Карта ({} — увеличить)", "Map ({} — enlarge)", "地图 ({} — 放大)",
                                   HudText::Key(Action::Map)),
              small);
}

// Called twice a frame with tank squares drawn in between: the `grounds` pass lies under them, the
// other pass over them.
void GameHUD::DrawMarks(eng::Gui& gui, const Rect& map, bool grounds) {
    const float k = map.width > kMapSmall ? 1.4f : 1.0f;  // marks grow a little on the big map
    const auto at = [&](eng::Vec3 p) {
        const Vec2 uv = BattleMap::ToMap(p);
        return Vec2(map.x + map.width * uv.x, map.y + map.height * uv.y);
    };
    const Color saved = gui.color, rim(0, 0, 0, 0.75f);
    if (grounds) {
        const auto disc = [&](Vec2 c, float d, Color col) {
            gui.color = Color(0, 0, 0, 0.6f * saved.a);
            gui.DrawTexture(Rect(c.x - d / 2 - 1.5f, c.y - d / 2 - 1.5f, d + 3, d + 3), battleMap.Disc());
            gui.color = Color(col.r, col.g, col.b, 0.8f * saved.a);
            gui.DrawTexture(Rect(c.x - d / 2, c.y - d / 2, d, d), battleMap.Disc());
            gui.color = saved;
        };
        // A base disc is 12 m across on the ground: true to scale, but never below 9 pixels.
        const float baseD = std::max(9 * k, 12 / (2 * MapBuilder::PLAY) * map.width);
        // These point into `marks`, which must not change during this pass. The truck is only
        // noted here for its route line; its own square belongs to the other pass.
        const BattleMap::Mark *truck = nullptr, *dest = nullptr;
        for (const BattleMap::Mark& m : marks) {
            if (m.kind == BattleMap::MarkKind::OwnBase || m.kind == BattleMap::MarkKind::Destination)
                disc(at(m.pos), baseD, GameManager::kGreenBase);
            else if (m.kind == BattleMap::MarkKind::EnemyBase)
                disc(at(m.pos), baseD, GameManager::kRedBase);
            if (m.kind == BattleMap::MarkKind::Truck) truck = &m;
            if (m.kind == BattleMap::MarkKind::Destination) dest = &m;
        }
        // The truck's way home.
        if (truck && dest) DrawLine(gui, at(truck->pos), at(dest->pos), 2, Color(0.5f, 1, 0.55f, 0.5f));
        return;
    }
    for (const BattleMap::Mark& m : marks) {
        const Vec2 c = at(m.pos);
        switch (m.kind) {
            case BattleMap::MarkKind::Flag: {
                // A pennant on a pole whose foot is the flag's place.
                const float pw = 8 * k, ph = 5 * k, pole = 11 * k;
                Fill(gui, Rect(c.x - 1, c.y - pole - 1, pw + 3, ph + 2), rim);
                Fill(gui, Rect(c.x + 1, c.y - pole, pw, ph), kFlagYellow);
                Fill(gui, Rect(c.x - 1, c.y - pole, 2, pole), Color(0.1f, 0.1f, 0.1f, 1));
                break;
            }
            case BattleMap::MarkKind::Truck: {
                const float d = 9 * k;
                Fill(gui, Rect(c.x - d / 2 - 1, c.y - d / 2 - 1, d + 2, d + 2), rim);
                Fill(gui, Rect(c.x - d / 2, c.y - d / 2, d, d), kTruckOrange);
                break;
            }
            case BattleMap::MarkKind::Boss: {
                // A diamond round the boss's square, larger than any tank's.
                const float d = 11 * k;
                // Turned by 45 degrees, the 11-pixel square measures about 15.6 from tip to tip.
                // The matrix is put back so that later marks stay upright.
                const eng::Mat3 m0 = gui.Matrix();
                gui.RotateAroundPivot(45, c);
                Fill(gui, Rect(c.x - d / 2 - 1.5f, c.y - d / 2 - 1.5f, d + 3, d + 3), Color(1, 1, 1, 0.9f));
                Fill(gui, Rect(c.x - d / 2, c.y - d / 2, d, d), kBossMagenta);
                gui.SetMatrix(m0);
                break;
            }
            // The bases and the destination were already drawn in the `grounds` pass.
            default:
                break;
        }
    }
}

void GameHUD::DrawConsumables(eng::Gui& gui, GameManager& gm) {
    auto* kit = PlayerPart<Consumables>(gm);
    if (!kit) return;
    const Vec2 s = gui.ScaledSize();
    const double now = GetTime().Now();
    struct Tile {
        std::string label;
        Color color;
        double ready;
    };
    const auto label = [](Action a, const std::string& name) { return HudText::Key(a) + "  " + name; };
    const std::array<Tile, 4> tiles{
        {{label(Action::RepairKit, Loc::T("Ремонт", "Repair", "维修")), Color(0.3f, 0.55f, 0.9f, 1), kit->repairReady},
         {label(Action::MedKit, Loc::T("Аптечка", "Medkit", "急救")), Color(0.85f, 0.3f, 0.3f, 1), kit->medReady},
         {label(Action::Extinguisher, Loc::T("Огонь", "Fire", "灭火")), Color(0.95f, 0.55f, 0.2f, 1), kit->extReady},
         {label(Action::SmokeScreen, Loc::T("Дым", "Smoke", "烟雾")), Color(0.65f, 0.65f, 0.7f, 1), kit->smokeReady}}};
    // `cd` is the recovered share of the cooldown: with 5 s left of 20 it is 0.75. A ready time
    // already past clamps to 1, and a zero cooldown counts as ready without dividing by it. The
    // tiles are 100 pixels apart, so the four run from 195 left of the centre to 195 right of it.
    for (int k = 0; k < 4; ++k) {
        const float cd =
            kit->cooldown > 0
                ? eng::math::Clamp01(1 - static_cast<float>(tiles[k].ready - now) / kit->cooldown)
                : 1;
        // 90 wide, so that the longest label ("2  Аптечка") stays on its own tile.
        DrawItem(gui, s.x / 2 - kTilesHalfWidth + 100.0f * k, s.y - 56, 90, 46, tiles[k].label, tiles[k].color, cd,
                 kit->cooldown);
    }
}

// `cd` runs from 0 just after use to 1 when ready. The shade hangs from the top and shrinks
// upwards as the item recovers: at 0.75 it covers the top quarter, 11.5 of 46 pixels. It is drawn
// before the texts so that they stay bright.
void GameHUD::DrawItem(eng::Gui& gui, float x, float y, float w, float h, const std::string& label,
                       Color color, float cd, float cdTime) {
    Fill(gui, Rect(x, y, w, h), Color(0.1f, 0.1f, 0.12f, 0.85f));
    Fill(gui, Rect(x, y, w, 4), color);
    if (cd < 1) Fill(gui, Rect(x, y, w, (1 - cd) * h), Color(0, 0, 0, 0.6f));
    gui.Label(Rect(x, y + h - 20, w, 18), label, small);
    if (cd < 1) gui.Label(Rect(x, y + 6, w, 20), std::to_string(HudText::TileSeconds(cd, cdTime)), small);
}

// The caption and gauge sit above the consumable tiles: the gauge ends 102 pixels from the bottom
// edge, while the tiles reach up to 56.
void GameHUD::DrawArtyReload(eng::Gui& gui, const ArtilleryController& arty) {
    const Vec2 s = gui.ScaledSize();
    const float a = s.x / 2;
    const float p = arty.ReloadProgress();
    gui.Label(Rect(a - 180, s.y - 152, 360, 22),
              p >= 1 ? Loc::T("ОРУДИЕ ГОТОВО", "GUN READY", "火炮就绪")
                     : Loc::Format("Перезарядка: {:.1f} с", "Reloading: {:.1f} s", "装填中: {:.1f} 秒",
                                   arty.ReloadSecondsLeft()),
              mid);
    Bar(gui, Rect(a - 180, s.y - 128, 360, 26), p, Color(0.1f, 0.1f, 0.1f, 0.85f),
        p >= 1 ? Color(0.3f, 0.85f, 0.3f, 1) : Color(0.9f, 0.6f, 0.2f, 1));
}

}  // namespace game
