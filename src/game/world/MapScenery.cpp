/*
 * Places the scenery of a battle map: BuildLayout raises one of five sets, and the Scatter
 * functions add bushes, barrels, crates and mud. The loops pick x and z, read the terrain height
 * there and hand the point to a piece function, which draws its own size and tint. The numbers
 * come from one shared random sequence, so a draw that is added, removed or swapped shifts
 * whatever is placed after it. Bush appends to MapBuilder::Bushes and the patches go through
 * MapBuilder::GroundPatch, so those lists have to be emptied before this code runs, not after.
 */
#include "game/world/MapScenery.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collider.h"
#include "engine/render/MeshRenderer.h"
#include "game/weapons/Barrel.h"
#include "game/weapons/Destructible.h"
#include "game/world/MapBuilder.h"
#include "game/world/Mats.h"
#include "game/world/SceneFactory.h"

namespace game {

using eng::Color;
using eng::PrimitiveType;
using eng::Quat;
using eng::Random;
using eng::Scene;
using eng::SceneObject;
using eng::Vec3;
namespace math = eng::math;

namespace {

// The functions below put their draws into named locals, one after another, because C++ does not
// fix the order in which function arguments are evaluated: two U calls inside one Vec3(...) could
// swap between compilers.
float U(float a, float b) {
    return Random::Range(a, b);
}
// The callers count on b being left out: I(0, 4) indexes a palette of four colours, and I(1, 3)
// gives 1 or 2.
int I(int a, int b) {
    return Random::Range(a, b);
}

// A tint darkens or brightens the colour; the surface stays opaque (a see-through rock or wall
// would be drawn in the blended pass, without depth, and tanks would show through it).
Color Tint(Color c, float k) {
    return Color{c.r * k, c.g * k, c.b * k, 1};
}

// Scatters skip candidates in the square around the spawn point; the two coordinates are drawn
// before the test, so a skipped candidate still consumes them.
bool InClearing(float x, float z, float c) {
    return std::abs(x) < c && std::abs(z) < c;
}

Vec3 OnGround(float x, float z) {
    return Vec3(x, MapBuilder::Height(x, z), z);
}

void AddCapsule(SceneObject& o, float radius, float height, Vec3 center) {
    auto* capsule = o.Add<eng::CapsuleCollider>();
    capsule->SetRadius(radius);
    capsule->SetHeight(height);
    capsule->SetCenter(center);
}

void MakeDestructible(SceneObject& o, float hp) {
    o.Add<Destructible>()->hp = hp;
}

}  // namespace

// `position` is the centre of the primitive, so callers lift it by about half its height. A box
// takes its full size as scale, but a cylinder is 2 units high at scale 1 and takes half its
// length: a chimney of 10 m is scaled by 5 and lifted by 5.
SceneObject* MapScenery::Piece(Scene& scene, PrimitiveType type, const std::string& name, Vec3 position,
                               Quat rotation, Vec3 scale, Color color, bool keepCollider) {
    SceneObject* o = eng::CreatePrimitive(scene, type, name, keepCollider);
    eng::Transform& t = o->GetTransform();
    t.SetPositionAndRotation(position, rotation);
    t.SetLocalScale(scale);
    o->Get<eng::MeshRenderer>()->SetMaterial(MapBuilder::Mat(color));
    return o;
}

void MapScenery::Foliage(Scene& scene, eng::Transform& parent, Vec3 localPos, float size) {
    const float k = U(0.85f, 1.15f);
    SceneFactory::Part(PrimitiveType::Sphere, parent, localPos, Vec3(size), Vec3(0),
                       Tint({0.16f, 0.3f, 0.12f}, k), "Foliage");
}

// One factor s sizes the whole tree while the root keeps scale 1. The capsule runs from the base
// point up to 4 s: with s = 1.5 it is 6 m high and 0.75 m in radius.
SceneObject* MapScenery::Tree(Scene& scene, Vec3 basePos) {
    const float s = U(0.8f, 1.6f);
    SceneObject* root = scene.Create("Tree");
    root->GetTransform().SetPosition(basePos);
    AddCapsule(*root, 0.5f * s, 4 * s, Vec3(0, 2 * s, 0));
    eng::Transform& t = root->GetTransform();
    SceneFactory::Part(PrimitiveType::Cylinder, t, Vec3(0, 1.1f * s, 0), Vec3(0.35f * s, 1.1f * s, 0.35f * s),
                       Vec3(0), Color{0.33f, 0.24f, 0.14f}, "Trunk");
    Foliage(scene, t, Vec3(0, 2.4f * s, 0), 2 * s);
    Foliage(scene, t, Vec3(0, 3.2f * s, 0), 1.4f * s);
    return root;
}

SceneObject* MapScenery::Wallpiece(Scene& scene, Vec3 p) {
    const float w = U(2.5f, 6), h = U(2.5f, 6), rx = U(-6, 6), ry = U(0, 360), rz = U(-6, 6),
                t = U(0.4f, 0.7f), k = U(0.8f, 1.05f);
    SceneObject* o = Piece(scene, PrimitiveType::Box, "FactoryWall", Vec3(p.x, p.y + h / 2, p.z),
                           math::Euler(rx, ry, rz), Vec3(w, h, t), Tint({0.34f, 0.33f, 0.32f}, k), true);
    MakeDestructible(*o, 700);
    return o;
}

SceneObject* MapScenery::Chimney(Scene& scene, Vec3 p) {
    const float L = U(6, 12), rx = U(-4, 4), rz = U(-4, 4);
    SceneObject* o = Piece(scene, PrimitiveType::Cylinder, "Chimney", Vec3(p.x, p.y + L / 2, p.z),
                           math::Euler(rx, 0, rz), Vec3(1.4f, L / 2, 1.4f), Color{0.38f, 0.3f, 0.24f}, true);
    MakeDestructible(*o, 600);
    return o;
}

SceneObject* MapScenery::Rubble(Scene& scene, Vec3 p) {
    const float s = U(0.4f, 1.4f);
    // The rotation takes its numbers from the same sequence, so it has to stay between s and f;
    // moved, it would change the shape and tint that a seed gives.
    const Quat r = Random::Rotation();
    const float f = U(0.5f, 1), k = U(0.7f, 1);
    return Piece(scene, PrimitiveType::Box, "Rubble", Vec3(p.x, p.y + 0.4f * s, p.z), r, Vec3(s, s * f, s),
                 Tint({0.36f, 0.35f, 0.33f}, k), true);
}

SceneObject* MapScenery::Building(Scene& scene, Vec3 p) {
    const float w = U(5, 9), h = U(4, 13), d = U(5, 9), k = U(0.7f, 1.05f);
    SceneObject* o = Piece(scene, PrimitiveType::Box, "Building", Vec3(p.x, p.y + h / 2, p.z),
                           Quat(1, 0, 0, 0), Vec3(w, h, d), Tint({0.4f, 0.4f, 0.43f}, k), true);
    MakeDestructible(*o, 1300);
    return o;
}

// The centre lies 0.3 s above the ground and the flattened axis is at least 0.6 s long, so even
// the shortest half-axis reaches down to the base point's level, whichever way the rock is turned.
SceneObject* MapScenery::Boulder(Scene& scene, Vec3 p) {
    const float s = U(2, 5.5f);
    const Quat r = Random::Rotation();
    const float f = U(0.6f, 0.9f), k = U(0.8f, 1.05f);
    return Piece(scene, PrimitiveType::Sphere, "Rock", Vec3(p.x, p.y + 0.3f * s, p.z), r, Vec3(s, s * f, s),
                 Tint({0.35f, 0.34f, 0.32f}, k), true);
}

SceneObject* MapScenery::House(Scene& scene, Vec3 p) {
    const float w = U(4, 6), h = U(2.6f, 4), d = U(4, 6), k = U(0.9f, 1.08f);
    // The house stands on the terrain whatever height it was asked for.
    SceneObject* o =
        Piece(scene, PrimitiveType::Box, "House", Vec3(p.x, MapBuilder::Height(p.x, p.z) + h / 2, p.z),
              Quat(1, 0, 0, 0), Vec3(w, h, d), Tint({0.78f, 0.62f, 0.42f}, k), true);
    MakeDestructible(*o, 1000);
    // The roof is a child of the scaled box, so its numbers are fractions of the house. Centre
    // 0.56 and thickness 0.12 put its underside at 0.5, the top of the box; on a house 3 m high it
    // is 0.36 m thick.
    SceneFactory::Part(PrimitiveType::Box, o->GetTransform(), Vec3(0, 0.56f, 0), Vec3(1.1f, 0.12f, 1.1f),
                       Vec3(0), Color{0.55f, 0.42f, 0.28f}, "Roof");
    return o;
}

SceneObject* MapScenery::Cactus(Scene& scene, Vec3 basePos) {
    const float s = U(0.9f, 1.5f), k = U(0.85f, 1.1f);
    const int arms = I(1, 3);
    SceneObject* root = scene.Create("Cactus");
    root->GetTransform().SetPosition(basePos);
    AddCapsule(*root, 0.4f * s, 3.2f * s, Vec3(0, 1.5f * s, 0));
    const Color green{0.22f * k, 0.45f * k, 0.22f * k, 1};
    eng::Transform& t = root->GetTransform();
    SceneFactory::Part(PrimitiveType::Cylinder, t, Vec3(0, 1.4f * s, 0), Vec3(0.5f * s, 1.4f * s, 0.5f * s),
                       Vec3(0), green, "CactusTrunk");
    // One or two arms: the first goes to +X and any other to -X, so a third would land on the
    // second.
    for (int i = 0; i < arms; ++i) {
        const float a = i == 0 ? 1.0f : -1.0f;
        SceneFactory::Part(PrimitiveType::Cylinder, t, Vec3(0.45f * s * a, 1.7f * s, 0),
                           Vec3(0.28f * s, 0.7f * s, 0.28f * s), Vec3(0, 0, 35 * a), green, "CactusArm");
    }
    return root;
}

SceneObject* MapScenery::Bush(Scene& scene, Vec3 basePos) {
    const int leaves = I(2, 4);
    SceneObject* root = scene.Create("Bush");
    root->GetTransform().SetPosition(basePos);
    for (int i = 0; i < leaves; ++i) {
        const float r = U(2.2f, 3.4f), ox = U(-1.2f, 1.2f), oz = U(-1.2f, 1.2f), k = U(0.8f, 1.1f);
        SceneFactory::Part(PrimitiveType::Sphere, root->GetTransform(), Vec3(ox, 0.32f * r, oz),
                           Vec3(r, 0.7f * r, r), Vec3(0), Tint({0.18f, 0.4f, 0.16f}, k), "BushLeaf");
    }
    MapBuilder::Bushes.push_back(basePos);
    return root;
}

// Stacks six boxes on the terrain; basePos.y is ignored. Each is height / 6 thick, and the width
// shrinks by 0.85 / 6 of the base per step: with a base of 18 the lowest is 18 wide and the top
// one 18 * (1 - 0.85 * 5 / 6) = 5.25.
void MapScenery::Pyramid(Scene& scene, Vec3 basePos, float baseSize, float height) {
    const float h0 = MapBuilder::Height(basePos.x, basePos.z);
    const float a = height / 6;
    for (int i = 0; i < 6; ++i) {
        const float k = U(0.95f, 1.05f);
        const float b = baseSize * (1 - 0.85f * i / 6.0f);
        Piece(scene, PrimitiveType::Box, "Pyramid", Vec3(basePos.x, h0 + a * (i + 0.5f), basePos.z),
              Quat(1, 0, 0, 0), Vec3(b, a, b), Tint({0.8f, 0.7f, 0.46f}, k), true);
    }
}

// All heights hang on the terrain at (35, 0), under the plateau's centre. The plateau is 10 high
// and centred at h - 1, so its top lies at h + 4 and its foot is sunk to h - 6. The ramp's middle
// is at h + 2, and half its length rises 11 * sin(10.3) = 1.97, so its centre line runs from about
// h to about h + 4.
void MapScenery::Mesa(Scene& scene) {
    const float h = MapBuilder::Height(35, 0);
    // Plateau and ramp are triggers named "Drivable": ground for the tanks, never an obstacle.
    SceneObject* plateau = Piece(scene, PrimitiveType::Box, "Drivable", Vec3(35, h - 1, 0), Quat(1, 0, 0, 0),
                                 Vec3(12, 10, 10), Color{0.72f, 0.58f, 0.36f}, true);
    plateau->Get<eng::Collider>()->SetTrigger(true);
    // Tilted by atan(4 / 22) about Z so that its +X end meets the plateau's edge.
    SceneObject* ramp =
        Piece(scene, PrimitiveType::Box, "Drivable", Vec3(20, h + 2, 0), math::Euler(0, 0, 10.3048f),
              Vec3(22, 0.8f, 6), Color{0.4f, 0.38f, 0.34f}, true);
    ramp->Get<eng::Collider>()->SetTrigger(true);
    // Discs 4.5 m apart with a radius of 3.5 m overlap into one fast strip, which ends at x =
    // 12.5, past the ramp's foot near x = 9.2.
    for (float x : {0.0f, 4.5f, 9.0f})
        MapBuilder::GroundPatch(scene, Vec3(x, 0, 0), 3.5f, Color{0.34f, 0.33f, 0.31f}, 1.2f);
    for (float z : {-4.0f, 0.0f, 4.0f}) {
        // The posts stand on the plateau's top at h + 4. The default colour given here is replaced
        // at once by the glowing material.
        SceneObject* lamp = Piece(scene, PrimitiveType::Cylinder, "CliffPost", Vec3(41, h + 4.6f, z),
                                  Quat(1, 0, 0, 0), Vec3(0.3f, 0.6f, 0.3f), Color{}, false);
        lamp->Get<eng::MeshRenderer>()->SetMaterial(Mats::Emissive(Color{0.9f, 0.7f, 0.1f, 1}, 1.2f));
    }
}

// Trees start at x = 12 and the factory pieces end at x = -8, so the strip between holds no base
// point and needs no clearing test. Both sides reach past the border at 85 but stay within the
// terrain's 140.
void MapScenery::BuildForest(Scene& scene) {
    for (int i = 0; i < 140; ++i) {
        const float x = U(12, 135), z = U(-135, 135);
        Tree(scene, OnGround(x, z));
    }
}

void MapScenery::BuildFactory(Scene& scene) {
    for (int i = 0; i < 12; ++i) {
        const float x = U(-132, -12), z = U(-132, 132);
        Wallpiece(scene, OnGround(x, z));
    }
    for (int i = 0; i < 6; ++i) {
        const float x = U(-132, -14), z = U(-132, 132);
        Chimney(scene, OnGround(x, z));
    }
    for (int i = 0; i < 45; ++i) {
        const float x = U(-135, -8), z = U(-135, 135);
        Rubble(scene, OnGround(x, z));
    }
}

// Blocks are 24 m apart and shifted by up to 3 m, so neighbouring centres keep at least 18 m; with
// buildings at most 9 m wide, a street of 9 m or more stays open. Only the block at (-1, -1) is
// skipped, which leaves 48.
void MapScenery::City(Scene& scene) {
    static constexpr float kGrid[] = {-73, -49, -25, -1, 23, 47, 71};
    for (float x : kGrid) {
        for (float z : kGrid) {
            if (std::abs(x) < 14 && std::abs(z) < 14) continue;  // the spawn block, skipped without a draw
            const float jx = U(-3, 3), jz = U(-3, 3);
            Building(scene, OnGround(x + jx, z + jz));
        }
    }
}

void MapScenery::Rocks(Scene& scene) {
    for (int i = 0; i < 70; ++i) {
        const float x = U(-80, 80), z = U(-80, 80);
        if (!InClearing(x, z, 11)) Boulder(scene, OnGround(x, z));
    }
    for (int i = 0; i < 50; ++i) {
        const float x = U(-80, 80), z = U(-80, 80);
        if (!InClearing(x, z, 11)) Tree(scene, OnGround(x, z));
    }
}

void MapScenery::Containers(Scene& scene) {
    static constexpr Color kPalette[] = {
        {0.5f, 0.25f, 0.2f, 1}, {0.2f, 0.4f, 0.5f, 1}, {0.5f, 0.45f, 0.2f, 1}, {0.3f, 0.5f, 0.3f, 1}};
    for (int i = 0; i < 22; ++i) {
        const float x = U(-77, 77), z = U(-77, 77);
        if (InClearing(x, z, 11)) continue;
        const bool turned = I(0, 2) == 1;
        const int count = I(1, 3);
        // One height serves the whole stack. Boxes are 2.5 high and 2.55 apart, so the first spans
        // 0.05 to 2.55 above it and the second 2.6 to 5.1, without overlapping.
        const float h = MapBuilder::Height(x, z);
        for (int j = 0; j < count; ++j) {
            const int index = I(0, 4);
            const float k = U(0.8f, 1.05f);
            SceneObject* box = Piece(scene, PrimitiveType::Box, "Container", Vec3(x, h + 1.3f + 2.55f * j, z),
                                     turned ? math::Euler(0, 90, 0) : Quat(1, 0, 0, 0),
                                     Vec3(2.6f, 2.5f, 6.5f), Tint(kPalette[index], k), true);
            MakeDestructible(*box, 800);
        }
    }
}

void MapScenery::Desert(Scene& scene) {
    for (int i = 0; i < 6; ++i) {
        const float x = U(-71, 71), z = U(-71, 71), r = U(7, 11);
        MapBuilder::GroundPatch(scene, Vec3(x, 0, z), r, Color{0.74f, 0.63f, 0.4f, 1}, 0.85f);
    }
    Pyramid(scene, Vec3(-45, 0, 30), 18, 14);
    for (int i = 0; i < 7; ++i) {
        const float r = U(6, 13);
        // Only the radius is random; the angle steps by a seventh of a turn around (-30, -35),
        // which spreads the houses on all sides. The y of 0 does not matter, as House reads the
        // terrain itself.
        const float angle = i / 7.0f * 2 * math::kPi;
        House(scene, Vec3(r * std::cos(angle) - 30, 0, r * std::sin(angle) - 35));
    }
    for (int i = 0; i < 5; ++i) {
        const float x = U(-73, 73), z = U(-73, 73);
        if (!InClearing(x, z, 12)) House(scene, Vec3(x, 0, z));
    }
    for (int i = 0; i < 26; ++i) {
        const float x = U(-80, 80), z = U(-80, 80);
        if (!InClearing(x, z, 9)) Cactus(scene, OnGround(x, z));
    }
    Mesa(scene);
}

void MapScenery::BuildLayout(Scene& scene, int layout) {
    switch (layout) {
        case 0:
            BuildForest(scene);
            BuildFactory(scene);
            break;
        case 1:
            City(scene);
            break;
        case 2:
            Rocks(scene);
            break;
        case 3:
            Containers(scene);
            break;
        // Layout 4 and any number outside 0 to 3 give the desert, so no value leaves the map
        // without a layout.
        default:
            Desert(scene);
            break;
    }
}

void MapScenery::ScatterBushes(Scene& scene) {
    for (int i = 0; i < 38; ++i) {
        const float x = U(-79, 79), z = U(-79, 79);
        Bush(scene, OnGround(x, z));
    }
}

void MapScenery::ScatterBarrels(Scene& scene) {
    for (int i = 0; i < 14; ++i) {
        const float x = U(-77, 77), z = U(-77, 77);
        if (InClearing(x, z, 9)) continue;
        SceneObject* o =
            Piece(scene, PrimitiveType::Cylinder, "Barrel", Vec3(x, MapBuilder::Height(x, z) + 0.9f, z),
                  Quat(1, 0, 0, 0), Vec3(1.1f, 0.9f, 1.1f), Color{0.85f, 0.4f, 0.1f}, true);
        o->Add<Barrel>();
    }
}

void MapScenery::ScatterAmmoCrates(Scene& scene) {
    const int clusters = I(3, 5);
    for (int c = 0; c < clusters; ++c) {
        const float x = U(-73, 73), z = U(-73, 73);
        // The test covers the cluster's centre. A crate lies at most 2.2 m off it on each axis, so
        // crate centres stay out of the inner square of 9.8.
        if (InClearing(x, z, 12)) continue;
        const int crates = I(2, 4);
        for (int i = 0; i < crates; ++i) {
            const float dx = U(-2.2f, 2.2f), dz = U(-2.2f, 2.2f), yaw = U(0, 90);
            const float px = x + dx, pz = z + dz;
            SceneObject* o =
                Piece(scene, PrimitiveType::Box, "AmmoCrate", Vec3(px, MapBuilder::Height(px, pz) + 0.8f, pz),
                      math::Euler(0, yaw, 0), Vec3(1.7f, 1.5f, 2.4f), Color{0.35f, 0.4f, 0.22f}, true);
            auto* barrel = o->Add<Barrel>();
            barrel->damage = 600;  // a crate goes up harder and wider than a barrel
            barrel->radius = 12;
        }
    }
}

void MapScenery::ScatterMud(Scene& scene) {
    const int count = I(4, 7);
    for (int i = 0; i < count; ++i) {
        const float x = U(-73, 73), z = U(-73, 73);
        // A skipped try lays nothing and draws no radius. The other centres are at least 10 m from
        // the origin and the radius is at most 8, so the 2 m around the origin stay free of mud.
        if (InClearing(x, z, 10)) continue;
        const float r = U(5, 8);
        MapBuilder::GroundPatch(scene, Vec3(x, 0, z), r, Color{0.26f, 0.2f, 0.12f, 1}, 0.55f);
    }
}

}  // namespace game
