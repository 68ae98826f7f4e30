#include "game/world/MapBuilder.h"

#include <array>
#include <cmath>
#include <utility>

#include "engine/core/Noise.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Texture2D.h"
#include "game/world/MapScenery.h"
#include "game/world/Mats.h"
#include "game/world/Weather.h"

namespace game {

using eng::Color;
using eng::Vec3;
namespace math = eng::math;

float MapBuilder::Height(float x, float z) {
    const float large = eng::Noise::Perlin((x + 1000) * 0.012f, (z + 1000) * 0.012f);
    const float small = eng::Noise::Perlin((x + 327) * 0.05f, (z - 211) * 0.05f);
    // The spawn area within 6 m of the centre is flattened to 30 %; full height from 30 m out.
    const float d = (std::sqrt(x * x + z * z) - 6) / 24;
    const float f = d < 0 ? 0.3f : 0.3f + 0.7f * std::min(d, 1.0f);
    return f * (4.5f * large + 1.1f * small);
}

float MapBuilder::TerrainSpeedMul(Vec3 pos, Vec3 fwd) {
    float m = 1;
    for (const SpeedPatch& p : SpeedPatches) {
        const float dx = pos.x - p.center.x, dz = pos.z - p.center.z;
        // Of overlapping patches the one that departs most from 1 wins; a tie keeps the earlier.
        if (dx * dx + dz * dz <= p.radius * p.radius && std::abs(p.mul - 1) > std::abs(m - 1)) m = p.mul;
    }
    const float lenSq = fwd.x * fwd.x + fwd.z * fwd.z;
    if (lenSq > 0.0001f) {
        const float len = std::sqrt(lenSq);
        const float hx = fwd.x / len, hz = fwd.z / len;
        const float slope = (Height(pos.x + 2.5f * hx, pos.z + 2.5f * hz) - Height(pos.x, pos.z)) / 2.5f;
        if (slope > 0) m *= math::Clamp01(1 - 1.1f * slope);
    }
    return math::Clamp(m * Weather::TractionMul(), 0.25f, 1.35f);
}

Color MapBuilder::GroundTexel(int x, int y) {
    const float n = eng::Noise::Perlin(0.08f * x, 0.08f * y);
    const float c = math::Clamp01(n);
    const float s = x / 128.0f - 1;  // -1 at the west edge, 0 at world x = 0
    const Color grass{0.22f + 0.08f * c, 0.34f + 0.08f * c, 0.16f + 0.04f * c, 1};
    Color dirt{0.3f + 0.12f * c, 0.3f + 0.1f * c, 0.31f + 0.06f * c, 1};
    if (n > 0.7f && s < 0) dirt = Color::Lerp(dirt, Color{0.45f, 0.27f, 0.15f, 1}, 0.6f);
    const float t = math::Clamp01((s + 0.1f) / 0.2f);
    const float w = t * t * (3 - 2 * t);
    return Color::Lerp(dirt, grass, w);
}

std::shared_ptr<eng::Material> MapBuilder::Mat(Color c) {
    return Mats::Lit(c);
}

namespace {

// The terrain is drawn in TILES x TILES tiles, so the camera's frustum leaves out what it cannot
// see, and far tiles take coarser meshes. Every tile hangs a skirt below its edges, which closes
// the cracks between neighbours of different detail.
constexpr int kTiles = MapBuilder::TerrainTiles;
constexpr int kTileCells = MapBuilder::GRID / kTiles;
static_assert(MapBuilder::GRID % kTiles == 0, "tiles must split the grid evenly");
constexpr float kSkirtDepth = 1.5f;  // metres; more than a coarse edge ever departs from the fine
// Grid steps of the coarser meshes and the distance (camera to tile bounds) each is used from.
constexpr std::array<std::pair<int, float>, 2> kCoarser{{{2, 35.0f}, {4, 80.0f}}};

void AddFacing(std::vector<uint32_t>& out, const std::vector<Vec3>& v, uint32_t a, uint32_t b, uint32_t c,
               Vec3 outward) {
    if (glm::dot(glm::cross(v[b] - v[a], v[c] - v[a]), outward) < 0) std::swap(b, c);
    out.insert(out.end(), {a, b, c});
}

}  // namespace

struct MapBuilder::Grid {
    std::vector<Vec3> vertices;
    std::vector<Vec3> normals;
    std::vector<eng::Vec2> uvs;
};

std::shared_ptr<eng::Mesh> MapBuilder::TerrainTileMesh(const Grid& grid, int tileX, int tileZ, int step) {
    constexpr int n = GRID + 1;
    // Grid lines of this tile: every `step`-th, and always the tile's last so neighbours meet.
    std::vector<int> lines;
    for (int k = 0; k < kTileCells; k += step) lines.push_back(k);
    lines.push_back(kTileCells);
    const int m = static_cast<int>(lines.size());

    std::vector<Vec3> vertices, normals;
    std::vector<eng::Vec2> uvs;
    auto take = [&](int i, int j) {  // grid row i (z), column j (x)
        const int g = i * n + j;
        vertices.push_back(grid.vertices[g]);
        normals.push_back(grid.normals[g]);
        uvs.push_back(grid.uvs[g]);
        return static_cast<uint32_t>(vertices.size() - 1);
    };
    const int i0 = tileZ * kTileCells, j0 = tileX * kTileCells;
    for (int a = 0; a < m; ++a)
        for (int b = 0; b < m; ++b) take(i0 + lines[a], j0 + lines[b]);
    std::vector<uint32_t> indices;
    for (int a = 0; a + 1 < m; ++a) {
        for (int b = 0; b + 1 < m; ++b) {
            // Each cell splits along the diagonal from its next-column corner to its next-row corner.
            const uint32_t p = a * m + b, q = p + 1, r = p + m, t = r + 1;
            indices.insert(indices.end(), {p, r, q, q, r, t});
        }
    }
    // The skirt: each edge's vertices again, lowered, joined to the edge facing outwards.
    const struct {
        int a0, b0, da, db;
        Vec3 outward;
    } edges[] = {
        {0, 0, 0, 1, Vec3(0, 0, -1)},
        {m - 1, 0, 0, 1, Vec3(0, 0, 1)},
        {0, 0, 1, 0, Vec3(-1, 0, 0)},
        {0, m - 1, 1, 0, Vec3(1, 0, 0)},
    };
    for (const auto& e : edges) {
        uint32_t prevTop = 0, prevLow = 0;
        for (int k = 0; k < m; ++k) {
            const uint32_t top = static_cast<uint32_t>((e.a0 + e.da * k) * m + e.b0 + e.db * k);
            vertices.push_back(vertices[top] - Vec3(0, kSkirtDepth, 0));
            normals.push_back(normals[top]);
            uvs.push_back(uvs[top]);
            const uint32_t low = static_cast<uint32_t>(vertices.size() - 1);
            if (k > 0) {
                AddFacing(indices, vertices, prevTop, top, prevLow, e.outward);
                AddFacing(indices, vertices, top, low, prevLow, e.outward);
            }
            prevTop = top;
            prevLow = low;
        }
    }
    auto mesh = std::make_shared<eng::Mesh>(std::move(vertices), std::move(uvs), std::move(indices));
    mesh->SetNormals(std::move(normals));
    return mesh;
}

void MapBuilder::BuildTerrain(eng::Scene& scene) {
    constexpr int n = GRID + 1;
    Grid grid;
    grid.vertices.resize(n * n);
    grid.uvs.resize(n * n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const float x = (static_cast<float>(j) / GRID * 2 - 1) * MAP;
            const float z = (static_cast<float>(i) / GRID * 2 - 1) * MAP;
            grid.vertices[i * n + j] = Vec3(x, Height(x, z), z);
            grid.uvs[i * n + j] = eng::Vec2(static_cast<float>(j) / GRID, static_cast<float>(i) / GRID);
        }
    }
    std::vector<uint32_t> indices;
    indices.reserve(GRID * GRID * 6);
    for (int i = 0; i < GRID; ++i) {
        for (int j = 0; j < GRID; ++j) {
            // Each cell splits along the diagonal from its next-column corner to its next-row corner.
            const uint32_t a = i * n + j, b = a + 1, c = a + n, d = c + 1;
            indices.insert(indices.end(), {a, c, b, b, c, d});
        }
    }
    // Normals of the whole grid, so that tiles shade seamlessly across their edges.
    {
        eng::Mesh whole(grid.vertices, {}, indices);
        grid.normals = whole.Normals();
    }

    eng::SceneObject* terrain = scene.Create("Terrain");
    auto material = Mats::Lit(Color{1, 1, 1, 1});
    material->SetMainTexture(BuildGroundTexture());
    material->SetFloat("_Glossiness", 0.05f);
    for (int tz = 0; tz < kTiles; ++tz) {
        for (int tx = 0; tx < kTiles; ++tx) {
            eng::SceneObject* tile = scene.Create("TerrainTile", &terrain->GetTransform());
            auto* renderer = tile->Add<eng::MeshRenderer>();
            renderer->SetMesh(TerrainTileMesh(grid, tx, tz, 1));
            std::vector<eng::MeshRenderer::Lod> lods;
            for (const auto& [step, distance] : kCoarser) lods.push_back({distance, TerrainTileMesh(grid, tx, tz, step)});
            renderer->SetLods(std::move(lods));
            renderer->SetMaterial(material);
        }
    }

    auto collision = std::make_shared<eng::MeshData>();
    collision->vertices = std::move(grid.vertices);
    collision->indices = std::move(indices);
    // Stored as a height field: the same triangles as the drawn grid, built in no time where the
    // triangle tree of a 72 200-triangle grid takes most of a map build, and faster for the
    // ground rays every tank casts each step.
    terrain->Add<eng::MeshCollider>(std::move(collision), true)->SetLayer(GroundLayer);
}

std::shared_ptr<eng::Texture2D> MapBuilder::BuildGroundTexture() {
    auto texture = std::make_shared<eng::Texture2D>(256, 256);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) texture->SetPixel(x, y, GroundTexel(x, y));
    texture->Apply();
    return texture;
}

eng::SceneObject* MapBuilder::GroundPatch(eng::Scene& scene, Vec3 center, float radius, Color color,
                                          float speedMul) {
    eng::SceneObject* disc = eng::CreatePrimitive(scene, eng::PrimitiveType::Cylinder, "GroundPatch", false);
    eng::Transform& t = disc->GetTransform();
    t.SetPosition(Vec3(center.x, Height(center.x, center.z) + 0.06f, center.z));
    t.SetLocalScale(Vec3(2 * radius, 0.05f, 2 * radius));
    disc->Get<eng::MeshRenderer>()->SetMaterial(Mats::Lit(color));
    SpeedPatches.push_back({center, radius, speedMul, color});
    return disc;
}

void MapBuilder::Dash(eng::Scene& scene, Vec3 pos, Color c, bool alongX) {
    eng::SceneObject* dash = eng::CreatePrimitive(scene, eng::PrimitiveType::Box, "BorderDash", false);
    eng::Transform& t = dash->GetTransform();
    t.SetPosition(Vec3(pos.x, Height(pos.x, pos.z) + 0.15f, pos.z));
    t.SetLocalScale(alongX ? Vec3(2.2f, 0.1f, 0.35f) : Vec3(0.35f, 0.1f, 2.2f));
    dash->Get<eng::MeshRenderer>()->SetMaterial(Mats::Emissive(c, 1.6f));
}

void MapBuilder::Wall(eng::Scene& scene, Vec3 pos, Vec3 size) {
    eng::SceneObject* wall = scene.Create("BorderWall");
    wall->GetTransform().SetPosition(pos);
    wall->Add<eng::BoxCollider>(size);
}

void MapBuilder::BuildBorder(eng::Scene& scene) {
    const Color red{0.9f, 0.1f, 0.1f, 1};
    for (int p = -85; p <= 83; p += 4) {
        const float f = static_cast<float>(p);
        Dash(scene, Vec3(f, 0, PLAY), red, true);
        Dash(scene, Vec3(f, 0, -PLAY), red, true);
        Dash(scene, Vec3(PLAY, 0, f), red, false);
        Dash(scene, Vec3(-PLAY, 0, f), red, false);
    }
    Wall(scene, Vec3(85.5f, 3, 0), Vec3(1, 14, 174));
    Wall(scene, Vec3(-85.5f, 3, 0), Vec3(1, 14, 174));
    Wall(scene, Vec3(0, 3, 85.5f), Vec3(174, 14, 1));
    Wall(scene, Vec3(0, 3, -85.5f), Vec3(174, 14, 1));
}

void MapBuilder::Build(eng::Scene& scene) {
    ++builds;
    Bushes.clear();
    SpeedPatches.clear();
    BuildTerrain(scene);
    BuildBorder(scene);
    lastLayout = eng::Random::Range(0, 5);
    MapScenery::BuildLayout(scene, lastLayout);
    MapScenery::ScatterBushes(scene);
    MapScenery::ScatterBarrels(scene);
    MapScenery::ScatterAmmoCrates(scene);
    if (lastLayout != 4) MapScenery::ScatterMud(scene);
}

}  // namespace game
