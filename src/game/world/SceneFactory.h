#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/math/Math.h"
#include "engine/render/Primitives.h"

namespace eng {
class Scene;
class SceneObject;
class Transform;
}  // namespace eng

namespace game {

class TankDamage;
class TankStats;
struct TankRig;
enum class Team : int32_t;
enum class TrackSide : int32_t;

// Builders of the game's procedural objects. Every model is assembled from coloured primitives:
// a box is a cube of edge 1, a sphere has diameter 1, a cylinder diameter 1 and height 2 along Y,
// so scale (a, b, c) gives width a, depth c and height 2b. Rotated 90 degrees about X a cylinder
// lies along Z (a barrel), about Z along X (a road wheel).
class SceneFactory {
public:
    // One purely visual primitive under `parent`: no collider, no rigid body, never hit by ray
    // queries. Placed by local position, then local Euler angles (degrees), then local scale, and
    // drawn with its own Mats::Lit(color).
    static eng::SceneObject* Part(eng::PrimitiveType type, eng::Transform& parent, eng::Vec3 localPos,
                                  eng::Vec3 localScale, eng::Vec3 localEuler, eng::Color color,
                                  const std::string& name);
    // Destroys `o` (and its children) at the end of the frame; nothing when it is null.
    static void Kill(eng::SceneObject* o);

    // The battle world: every old light goes, the map is built from the shared generator, then
    // the sun, lit by the current weather.
    static void BuildEnvironment(eng::Scene& scene);
    // The main camera of a battle (made when missing) with its audio listener and an enabled
    // TankCameraFollow on `tank` and `sight` (either may be null).
    static void BuildCamera(eng::Scene& scene, eng::Transform* tank, eng::Transform* sight);
    // The hangar island: ground, eleven trees, nine clouds below the rim, its sun and camera.
    static void BuildHangar(eng::Scene& scene);
    // The hangar's showroom tank for the selected catalogue entry, replacing the one on the pad
    // ("HangarTank") and keeping its heading.
    static eng::SceneObject* ShowHangarTank(eng::Scene& scene);
    // The game's icon: the hangar's tank alone on the hangar's sky colour, framed for a square
    // picture, with no sound and no game state.
    static void BuildIconScene(eng::Scene& scene);
    static void BuildTree(eng::Scene& scene, eng::Vec3 pos, float scale);
    static void BuildCloud(eng::Scene& scene, eng::Vec3 pos);

    // The model of every kind of tank, root named `name` at world `pos`: hull, tracks (hit
    // zones), running gear (wheels or road wheels), a turret or a casemate, the gun on the
    // "TurretYaw" / "GunPitch" pivots with its "Muzzle" ("Muzzle2" for two barrels) and "Sight"
    // points, the root's box collider and a gravity-free rigid body. Casemate types are those
    // with `artillery` or `tankDestroyer`; `redStar` marks a turret's sides.
    static TankRig BuildT34(eng::Scene& scene, eng::Vec3 pos, const std::string& name, eng::Color body,
                            eng::Color turret, bool redStar, bool wheeled, bool doubleBarrel, bool artillery,
                            bool tankDestroyer);
    // One track of `side` under `parent`: a box that keeps its collider (the only separately hit
    // part of a tank) with a HitZone pointing at `damage`.
    static eng::SceneObject* MakeTrack(eng::Transform& parent, TrackSide side, TankDamage& damage);
    // Battle paint (body, turret) of a catalogue entry.
    static std::pair<eng::Color, eng::Color> BodyColors(const TankStats& s);
    // Sandbags on the glacis and side screens: the player's extra armour, visual only.
    static void AddArmorVisual(eng::Transform& root);
    // The player's tank with its components; the caller applies the catalogue values.
    static TankRig BuildPlayer(eng::Scene& scene, eng::Vec3 pos, const TankStats& stats);
    // A computer tank of `team` at upgrade level `up`, catalogue values applied. `label` is the
    // name shown over it.
    static eng::SceneObject* BuildAITank(eng::Scene& scene, eng::Vec3 pos, Team team, const TankStats& stats,
                                         int up, std::optional<std::string> label = std::nullopt);
    // A level-0 T-34 of the enemy side.
    static eng::SceneObject* BuildEnemy(eng::Scene& scene, eng::Vec3 pos);
    // The module panel's model: white, kinematic, no components.
    static eng::SceneObject* BuildShowcaseTank(eng::Scene& scene, bool wheeled, bool doubleBarrel,
                                               bool artillery, bool tankDestroyer);
};

}  // namespace game
