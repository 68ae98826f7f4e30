#pragma once

#include <memory>
#include <vector>

#include "engine/math/Math.h"

namespace eng {
class Scene;
class SceneObject;
class Material;
class Texture2D;
class Mesh;
}  // namespace eng

namespace game {

// Builds the battlefield at run time: the terrain (a pure height function, its mesh, collider and
// generated ground texture), the red border with its invisible walls, the ground patches that slow
// or speed up tanks, and one of five scenery layouts. Every random choice comes from the shared
// generator in a fixed order, so a seeded build is identical on every peer of the online arena.
class MapBuilder {
public:
    static constexpr float MAP = 140;  // half the side of the terrain square
    static constexpr float PLAY = 85;  // half the side of the playable square (the border)
    static constexpr int GRID = 190;   // terrain cells per side; 191 x 191 vertices
    // Collision layer of the terrain alone, so that obstacle sweeps can leave it out.
    static constexpr int GroundLayer = 8;

    struct SpeedPatch {
        eng::Vec3 center;  // only x and z are used
        float radius;
        float mul;
        eng::Color color{0.5f, 0.5f, 0.5f, 1};  // as drawn on the ground
    };

    // Base points of the bushes and the ground patches of the map last built; emptied at the start
    // of every Build.
    static inline std::vector<eng::Vec3> Bushes;
    static inline std::vector<SpeedPatch> SpeedPatches;

    // Terrain height in metres at (x, z); defined everywhere, also outside the terrain square.
    static float Height(float x, float z);
    // Factor on a tank's top speed at `pos` heading along `fwd`: the strongest ground patch, the
    // uphill penalty and the weather's traction, clamped to 0.25 .. 1.35.
    static float TerrainSpeedMul(eng::Vec3 pos, eng::Vec3 fwd);
    // Colour of one pixel of the 256 x 256 ground texture.
    static eng::Color GroundTexel(int x, int y);

    // Builds the whole map into `scene`: terrain, border, a layout drawn from the shared generator,
    // bushes, barrels, ammunition crates and (outside the desert) mud.
    static void Build(eng::Scene& scene);
    // One level disc of ground that changes the speed of tanks on it; recorded in SpeedPatches.
    static eng::SceneObject* GroundPatch(eng::Scene& scene, eng::Vec3 center, float radius, eng::Color color,
                                         float speedMul);
    // Same as Mats::Lit: a new lit material of one colour.
    static std::shared_ptr<eng::Material> Mat(eng::Color c);

    // The layout drawn by the last Build (0 forest and factory, 1 city, 2 rocks, 3 containers,
    // 4 desert), or -1 before the first.
    static int LastLayout() { return lastLayout; }
    // How many maps have been built in this process: a picture of the map stays valid while this
    // does not change.
    static int Builds() { return builds; }

    // The terrain's drawn tiles: TerrainTiles x TerrainTiles children "TerrainTile" of "Terrain",
    // each with coarser meshes for the distance.
    static constexpr int TerrainTiles = 10;

private:
    struct Grid;
    static void BuildTerrain(eng::Scene& scene);
    // One tile's mesh from every `step`-th line of the grid, with its skirt.
    static std::shared_ptr<eng::Mesh> TerrainTileMesh(const Grid& grid, int tileX, int tileZ, int step);
    static std::shared_ptr<eng::Texture2D> BuildGroundTexture();
    static void BuildBorder(eng::Scene& scene);
    static void Dash(eng::Scene& scene, eng::Vec3 pos, eng::Color c, bool alongX);
    static void Wall(eng::Scene& scene, eng::Vec3 pos, eng::Vec3 size);

    static inline int lastLayout = -1;
    static inline int builds = 0;
};

}  // namespace game
