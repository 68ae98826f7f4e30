/*
 * Assembles the boss mech as a tree of empty joints with coloured primitives hung on them, and
 * offers that builder to the template registry. Build makes the root, then the hips, from which
 * the legs and the torso branch; the torso carries the arms. Leg and Arm each run once per side,
 * with Pivot making the joints and Piece the visible parts. Pieces are parented to pivots and not
 * to one another, so a part's uneven scale doesn't distort what hangs below it.
 */
#include "game/world/RobotBossModel.h"

#include <memory>
#include <string>

#include "engine/core/Scene.h"
#include "engine/core/Templates.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/render/MeshRenderer.h"
#include "game/ai/MechAnimator.h"
#include "game/world/Mats.h"
#include "game/world/RobotBossFactory.h"
#include "game/world/SceneFactory.h"

namespace game {

using eng::PrimitiveType;
using eng::SceneObject;
using eng::Transform;
using eng::Vec3;

namespace {

constexpr PrimitiveType kBox = PrimitiveType::Box;
constexpr PrimitiveType kCyl = PrimitiveType::Cylinder;
constexpr PrimitiveType kSph = PrimitiveType::Sphere;

// The colours the model shows before the factory repaints it, and the names that tell the
// factory which of its colours each part gets.
struct Paint {
    const char* name;
    eng::Color color;
};
constexpr Paint kRed{"Mech_Red", {0.55f, 0.07f, 0.07f, 1}};
constexpr Paint kBrown{"Mech_Brown", {0.3f, 0.2f, 0.12f, 1}};
constexpr Paint kGlass{"Mech_Glass", {0.06f, 0.06f, 0.07f, 1}};
// The name holds none of the factory's colour words (red, brown, glass, black), so the repainting
// gives these parts its grey.
constexpr Paint kSteel{"Mech_Steel", {0.42f, 0.44f, 0.47f, 1}};

SceneObject* Piece(PrimitiveType type, Transform& parent, Vec3 pos, Vec3 scale, const Paint& paint,
                   const std::string& name, Vec3 euler = Vec3(0)) {
    SceneObject* o = SceneFactory::Part(type, parent, pos, scale, euler, paint.color, name);
    auto* r = o->Get<eng::MeshRenderer>();
    // Replaces the unnamed material set by SceneFactory::Part with one that carries the paint's
    // name. It is named before the move, since m must not be used afterwards.
    auto m = Mats::Lit(paint.color);
    m->SetName(paint.name);
    r->SetMaterial(std::move(m));
    return o;
}

Transform& Pivot(eng::Scene& scene, Transform& parent, const std::string& name, Vec3 pos) {
    SceneObject* o = scene.Create(name, &parent);
    o->GetTransform().SetLocalPosition(pos);
    return o->GetTransform();
}

// One leg below its hip pivot: thigh, knee, shin, ankle and foot (side -1 left, +1 right).
void Leg(eng::Scene& scene, Transform& hips, float side, const std::string& s) {
    // The heights add up so that the sole lands on the ground: hips 2.45, hip 2.3, knee 1.1, ankle
    // 0.2, then the foot's centre at 0.15 less half its 0.3 height gives 0. Changing one length
    // means moving the hips to match.
    Transform& hip = Pivot(scene, hips, "Hip" + s, Vec3(0.62f * side, -0.15f, 0));
    Piece(kBox, hip, Vec3(0, -0.6f, 0), Vec3(0.5f, 1.2f, 0.62f), kBrown, "Thigh" + s);
    Piece(kBox, hip, Vec3(0.3f * side, -0.35f, 0), Vec3(0.12f, 0.7f, 0.5f), kSteel, "ThighPlate" + s);
    Transform& knee = Pivot(scene, hip, "Knee" + s, Vec3(0, -1.2f, 0));
    Piece(kSph, knee, Vec3(0, 0, 0.12f), Vec3(0.5f), kRed, "KneeCap" + s);
    Piece(kBox, knee, Vec3(0, -0.45f, -0.05f), Vec3(0.44f, 0.9f, 0.5f), kSteel, "Shin" + s);
    Piece(kCyl, knee, Vec3(0, -0.45f, -0.33f), Vec3(0.16f, 0.35f, 0.16f), kBrown, "Piston" + s);
    Transform& ankle = Pivot(scene, knee, "Ankle" + s, Vec3(0, -0.9f, 0));
    Piece(kBox, ankle, Vec3(0, -0.05f, 0.18f), Vec3(0.72f, 0.3f, 1.25f), kBrown, "Foot" + s);
    Piece(kBox, ankle, Vec3(0, -0.08f, 0.86f), Vec3(0.6f, 0.22f, 0.25f), kSteel, "Toe" + s);
}

// One arm below its shoulder pivot, ending in a gun pointing forward.
void Arm(eng::Scene& scene, Transform& torso, float side, const std::string& s) {
    Transform& shoulder = Pivot(scene, torso, "Shoulder" + s, Vec3(1.55f * side, 1.25f, 0));
    Piece(kBox, shoulder, Vec3(0.1f * side, 0.1f, 0), Vec3(0.7f, 0.6f, 0.9f), kRed, "ShoulderPad" + s);
    Piece(kBox, shoulder, Vec3(0, -0.65f, 0), Vec3(0.42f, 1.1f, 0.46f), kSteel, "UpperArm" + s);
    Piece(kBox, shoulder, Vec3(0, -1.25f, 0.35f), Vec3(0.55f, 0.55f, 1.1f), kBrown, "GunBlock" + s);
    // Turned to lie along Z, the barrel is 2 * 0.6 = 1.2 m long and runs from z 0.75 to 1.95, so
    // its rear end sits inside the gun block, whose front is at 0.9.
    Piece(kCyl, shoulder, Vec3(0, -1.25f, 1.35f), Vec3(0.24f, 0.6f, 0.24f), kGlass, "GunBarrel" + s,
          Vec3(90, 0, 0));
}

}  // namespace

SceneObject* RobotBossModel::Build(eng::Scene& scene) {
    SceneObject* root = scene.Create("RobotBossModel");
    Transform& rt = root->GetTransform();
    Transform& hips = Pivot(scene, rt, "Hips", Vec3(0, 2.45f, 0));
    Piece(kBox, hips, Vec3(0, 0, 0), Vec3(1.7f, 0.5f, 1.05f), kBrown, "Pelvis");
    Leg(scene, hips, -1, "L");
    Leg(scene, hips, 1, "R");

    Transform& torso = Pivot(scene, hips, "Torso", Vec3(0, 0.3f, 0));
    Piece(kBox, torso, Vec3(0, 0.9f, 0), Vec3(2.6f, 1.4f, 2.0f), kRed, "Hull");
    Piece(kBox, torso, Vec3(0, 1.72f, -0.1f), Vec3(2.2f, 0.3f, 1.6f), kSteel, "HullTop");
    Piece(kBox, torso, Vec3(0, 0.35f, -1.1f), Vec3(1.6f, 0.8f, 0.35f), kBrown, "Backpack");
    Piece(kBox, torso, Vec3(0, 1.2f, 1.02f), Vec3(1.3f, 0.55f, 0.12f), kGlass, "Cockpit");
    Piece(kSph, torso, Vec3(0, 1.98f, 0.45f), Vec3(0.55f, 0.45f, 0.55f), kGlass, "SensorDome");
    Piece(kCyl, torso, Vec3(0.7f, 2.1f, -0.5f), Vec3(0.08f, 0.35f, 0.08f), kSteel, "Antenna");
    Arm(scene, torso, -1, "L");
    Arm(scene, torso, 1, "R");

    // Added last, when the joints it drives already exist.
    root->Add<MechAnimator>();
    return root;
}

void RobotBossModel::Register(eng::Templates& templates) {
    // The lambda captures nothing, so the registry holds no reference to a scene: each call builds
    // a new mech in the scene it is given.
    templates.Register(RobotBossFactory::TemplateName, [](eng::Scene& scene) { return Build(scene); });
}

}  // namespace game
