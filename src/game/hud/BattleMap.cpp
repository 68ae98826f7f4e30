#include "game/hud/BattleMap.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/ConvoyTruck.h"
#include "game/flow/Flag.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/tank/Health.h"
#include "game/world/MapBuilder.h"

namespace game {

using eng::Color;
using eng::Vec2;
using eng::Vec3;
namespace math = eng::math;

namespace {

constexpr float kHalf = MapBuilder::PLAY;
constexpr float kPixelMetres = 2 * kHalf / BattleMap::kPixels;
constexpr Color kBush{0.12f, 0.3f, 0.1f, 1};
constexpr Color kObstacleDefault{0.35f, 0.34f, 0.32f, 1};
constexpr float kObstacleLeast = 0.6f;  // metres above the ground a collider must reach to show

// The ground texture's colour under (x, z): the texture spans the whole terrain square, row 0 at
// its south edge.
Color GroundAt(float x, float z) {
    constexpr float kTexels = 256, kTerrain = 2 * MapBuilder::MAP;
    const int tx = std::clamp(static_cast<int>((x + MapBuilder::MAP) / kTerrain * kTexels), 0, 255);
    const int ty = std::clamp(static_cast<int>((z + MapBuilder::MAP) / kTerrain * kTexels), 0, 255);
    return MapBuilder::GroundTexel(tx, ty);
}

Color Scaled(Color c, float k) {
    return Color(math::Clamp01(c.r * k), math::Clamp01(c.g * k), math::Clamp01(c.b * k), 1);
}

// Pixel column or row of a world coordinate, clamped into the picture.
int PixelX(float x) {
    return std::clamp(static_cast<int>(std::floor((x + kHalf) / kPixelMetres)), 0, BattleMap::kPixels - 1);
}
int PixelY(float z) {
    return std::clamp(static_cast<int>(std::floor((kHalf - z) / kPixelMetres)), 0, BattleMap::kPixels - 1);
}

// An anti-aliased white shape on a transparent texture: coverage of each pixel from 4 x 4
// samples of `inside` in texture coordinates 0..1.
template <typename Inside>
std::unique_ptr<eng::GuiTexture> Stencil(int size, Inside inside) {
    auto t = std::make_unique<eng::GuiTexture>(size, size, Color(1, 1, 1, 0));
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            int hits = 0;
            for (int sy = 0; sy < 4; ++sy)
                for (int sx = 0; sx < 4; ++sx)
                    hits += inside((x + (sx + 0.5f) / 4) / size, (y + (sy + 0.5f) / 4) / size);
            t->SetPixel(x, y, Color(1, 1, 1, hits / 16.0f));
        }
    t->MarkChanged();
    return t;
}

// Whether p lies in the triangle abc (either winding).
bool InTriangle(Vec2 p, Vec2 a, Vec2 b, Vec2 c) {
    const auto side = [&](Vec2 u, Vec2 v) { return (v.x - u.x) * (p.y - u.y) - (v.y - u.y) * (p.x - u.x); };
    const float s1 = side(a, b), s2 = side(b, c), s3 = side(c, a);
    return (s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0);
}

}  // namespace

Vec2 BattleMap::ToMap(Vec3 world) {
    return Vec2(math::Clamp01(world.x / kHalf * 0.5f + 0.5f), 1 - math::Clamp01(world.z / kHalf * 0.5f + 0.5f));
}

Vec2 BattleMap::PixelCentre(int px, int py) {
    return Vec2(-kHalf + (px + 0.5f) * kPixelMetres, kHalf - (py + 0.5f) * kPixelMetres);
}

const eng::GuiTexture& BattleMap::Picture(const eng::Scene& scene) {
    if (!picture || paintedBuild != MapBuilder::Builds()) Paint(scene);
    return *picture;
}

const eng::GuiTexture& BattleMap::Arrow() {
    // A wedge with a notched tail: tip at the top centre, the tail's corners low left and right.
    if (!arrow) {
        const Vec2 tip(0.5f, 0.04f), right(0.9f, 0.94f), notch(0.5f, 0.7f), left(0.1f, 0.94f);
        arrow = Stencil(32, [&](float x, float y) {
            const Vec2 p(x, y);
            return InTriangle(p, tip, right, notch) || InTriangle(p, tip, notch, left);
        });
    }
    return *arrow;
}

const eng::GuiTexture& BattleMap::Disc() {
    if (!disc) disc = Stencil(32, [](float x, float y) { return (x - 0.5f) * (x - 0.5f) + (y - 0.5f) * (y - 0.5f) <= 0.25f; });
    return *disc;
}

void BattleMap::Paint(const eng::Scene& scene) {
    constexpr int N = kPixels;
    if (!picture) picture = std::make_unique<eng::GuiTexture>(N, N);
    paintedBuild = MapBuilder::Builds();

    std::vector<float> height(static_cast<size_t>(N) * N);
    float lo = 1e9f, hi = -1e9f;
    for (int py = 0; py < N; ++py)
        for (int px = 0; px < N; ++px) {
            const Vec2 p = PixelCentre(px, py);
            const float h = MapBuilder::Height(p.x, p.y);
            height[static_cast<size_t>(py) * N + px] = h;
            lo = std::min(lo, h);
            hi = std::max(hi, h);
        }
    const float range = std::max(hi - lo, 0.01f);
    const auto H = [&](int px, int py) {
        return height[static_cast<size_t>(std::clamp(py, 0, N - 1)) * N + std::clamp(px, 0, N - 1)];
    };
    // Light from the north-west and above; the slopes are steepened so that gentle hills show.
    const Vec3 light = glm::normalize(Vec3(-1, 1.4f, 1));
    constexpr float kRelief = 4;

    for (int py = 0; py < N; ++py)
        for (int px = 0; px < N; ++px) {
            const Vec2 p = PixelCentre(px, py);
            const float h = H(px, py);
            Color c = GroundAt(p.x, p.y);
            // Of overlapping ground patches the last laid is the one on top.
            for (const MapBuilder::SpeedPatch& patch : MapBuilder::SpeedPatches) {
                const float dx = p.x - patch.center.x, dz = p.y - patch.center.z;
                if (dx * dx + dz * dz <= patch.radius * patch.radius) c = patch.color;
            }
            // Height: from 0.7 of the colour in the lowest hollow to 1.3 on the highest top.
            const float elevation = 0.7f + 0.6f * (h - lo) / range;
            // Slope per metre east (x) and north (z); rows run southwards.
            const float dx = (H(px + 1, py) - H(px - 1, py)) / (2 * kPixelMetres);
            const float dz = (H(px, py - 1) - H(px, py + 1)) / (2 * kPixelMetres);
            const Vec3 normal = glm::normalize(Vec3(-kRelief * dx, 1, -kRelief * dz));
            const float flat = light.y;  // what level ground receives
            const float hill = 1 + 0.6f * (glm::dot(normal, light) - flat);
            c = Scaled(c, elevation * hill);
            // A contour line where the next pixel east or south lies across a step of height.
            const float step = std::floor(h / kContourStep);
            if (std::floor(H(px + 1, py) / kContourStep) != step || std::floor(H(px, py + 1) / kContourStep) != step)
                c = Scaled(c, 0.82f);
            picture->SetPixel(px, py, c);
        }

    for (const Vec3& b : MapBuilder::Bushes) {
        const int cx = PixelX(b.x), cy = PixelY(b.z);
        for (int y = cy - 1; y <= cy + 1; ++y)
            for (int x = cx - 1; x <= cx + 1; ++x)
                if (std::abs(x - cx) + std::abs(y - cy) <= 1) picture->SetPixel(x, y, kBush);
    }

    // Obstacles: every solid collider standing on the map that is not ground, border or a body
    // that moves (tanks, the truck, barrels pushed about), at its footprint in its own colour.
    for (const eng::Collider* col : scene.FindAll<eng::Collider>()) {
        const eng::SceneObject& o = col->Object();
        if (col->IsTrigger() || col->Layer() == MapBuilder::GroundLayer || o.Name() == "BorderWall") continue;
        if (o.GetInParent<eng::RigidBody>() || o.GetInParent<Health>()) continue;
        const eng::Bounds b = col->WorldBounds();
        const Vec3 mid = b.Center();
        if (b.max.y - MapBuilder::Height(mid.x, mid.z) < kObstacleLeast) continue;
        if (b.max.x < -kHalf || b.min.x > kHalf || b.max.z < -kHalf || b.min.z > kHalf) continue;
        Color c = kObstacleDefault;
        if (const auto* r = o.Get<eng::MeshRenderer>(); r && r->GetMaterial()) c = r->GetMaterial()->GetColor();
        c = Scaled(c, 0.8f);
        const int x0 = PixelX(b.min.x), x1 = PixelX(b.max.x), y0 = PixelY(b.max.z), y1 = PixelY(b.min.z);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x) {
                const bool edge = x == x0 || x == x1 || y == y0 || y == y1;
                picture->SetPixel(x, y, edge && x1 - x0 >= 2 && y1 - y0 >= 2 ? Scaled(c, 0.6f) : c);
            }
    }
    picture->MarkChanged();
}

void BattleMap::Objectives(const GameManager& gm, const eng::Scene& scene, std::vector<Mark>& out) {
    out.clear();
    switch (gm.CurrentGame()) {
        case GameManager::GameMode::CaptureFlag:
            for (const Flag* f : scene.FindAll<Flag>()) {
                out.push_back({MarkKind::OwnBase, f->captureBase});
                out.push_back({MarkKind::EnemyBase, f->homePos});
                if (!f->captured) out.push_back({MarkKind::Flag, f->GetTransform().Position()});
            }
            break;
        case GameManager::GameMode::Convoy:
            for (const ConvoyTruck* t : scene.FindAll<ConvoyTruck>()) {
                out.push_back({MarkKind::Destination, t->destination});
                const Health* h = t->Get<Health>();
                if (!h || h->current > 0) out.push_back({MarkKind::Truck, t->GetTransform().Position()});
            }
            break;
        case GameManager::GameMode::Boss:
            // The boss is the enemy with the boss's hit points: the mech, or the tank standing in
            // for a missing mech model. A player who is the boss has none to find.
            for (const eng::Ref<Health>& ref : TankRegistry::Tanks()) {
                const Health* h = ref.Get();
                if (h && h->current > 0 && h->team == Team::Enemy && h->maxHealth >= GameManager::kBossHealth)
                    out.push_back({MarkKind::Boss, h->GetTransform().Position()});
            }
            break;
        default:
            break;
    }
}

}  // namespace game
