#pragma once

#include <memory>
#include <vector>

#include "engine/gui/GuiTexture.h"
#include "engine/math/Math.h"

namespace eng {
class Scene;
}

namespace game {

class GameManager;

// What the minimap and the big map show besides the tanks: a picture of the playable square seen
// from above, north up, and the objectives of the battle's mode.
//
// The picture carries the ground's own colours (grass, dirt, sand, mud, road patches), lighter on
// the heights and darker in the hollows, shaded from the north-west with a contour line every
// metre of height, the bushes and the footprints of the obstacles. It is painted once per map
// build, on the first request after MapBuilder::Build, and the GUI scales it; never per frame.
class BattleMap {
public:
    static constexpr int kPixels = 256;       // per side of the picture
    static constexpr float kContourStep = 1;  // metres of height between contour lines

    // Where a world point lies on the map: 0..1 from the west edge and 0..1 from the north edge of
    // the playable square; points beyond it are held at its edge.
    static eng::Vec2 ToMap(eng::Vec3 world);
    // The world point (x, z) at the middle of the picture's pixel (px, py), row 0 at the north.
    static eng::Vec2 PixelCentre(int px, int py);

    // The picture of the map last built, painted anew when the map has been built since.
    const eng::GuiTexture& Picture(const eng::Scene& scene);
    // A white arrowhead pointing up (towards the top of the texture), to be tinted and turned.
    const eng::GuiTexture& Arrow();
    // A white disc filling the texture, to be tinted.
    const eng::GuiTexture& Disc();

    // The objectives of a battle on the map: the enemy flag and both bases in CaptureFlag, the
    // truck and its destination in Convoy, the boss mech (or tank) in Boss.
    enum class MarkKind { Flag, OwnBase, EnemyBase, Truck, Destination, Boss };
    struct Mark {
        MarkKind kind;
        eng::Vec3 pos;
    };
    static void Objectives(const GameManager& gm, const eng::Scene& scene, std::vector<Mark>& out);

private:
    void Paint(const eng::Scene& scene);

    std::unique_ptr<eng::GuiTexture> picture, arrow, disc;
    int paintedBuild = -1;  // MapBuilder::Builds() when the picture was painted
};

}  // namespace game
