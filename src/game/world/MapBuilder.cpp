#include "game/world/MapBuilder.h"

#include <cmath>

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

void MapBuilder::BuildTerrain(eng::Scene& scene) {
    constexpr int n = GRID + 1;
    std::vector<Vec3> vertices(n * n);
    std::vector<eng::Vec2> uvs(n * n);
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            const float x = (static_cast<float>(j) / GRID * 2 - 1) * MAP;
            const float z = (static_cast<float>(i) / GRID * 2 - 1) * MAP;
            vertices[i * n + j] = Vec3(x, Height(x, z), z);
            uvs[i * n + j] = eng::Vec2(static_cast<float>(j) / GRID, static_cast<float>(i) / GRID);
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

    eng::SceneObject* terrain = scene.Create("Terrain");
    auto collision = std::make_shared<eng::MeshData>();
    collision->vertices = vertices;
    collision->indices = indices;
    auto* renderer = terrain->Add<eng::MeshRenderer>();
    renderer->SetMesh(std::make_shared<eng::Mesh>(std::move(vertices), std::move(uvs), std::move(indices)));
    auto material = Mats::Lit(Color{1, 1, 1, 1});
    material->SetMainTexture(BuildGroundTexture());
    material->SetFloat("_Glossiness", 0.05f);
    renderer->SetMaterial(std::move(material));
    // Stored as a height field: the same triangles as the mesh, built in no time where the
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
    SpeedPatches.push_back({center, radius, speedMul});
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
