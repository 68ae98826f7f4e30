// The tank models of SceneFactory: one builder for every kind of tank, its tracks and paint, and
// the wrappers that turn a model into the player's, a computer's or a showroom tank.
#include <algorithm>
#include <string>

#include "engine/core/Scene.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "game/ai/EnemyAI.h"
#include "game/hangar/ClanData.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/Nicknames.h"
#include "game/hud/HealthBar.h"
#include "game/sound/TankAudio.h"
#include "game/tank/Consumables.h"
#include "game/tank/Health.h"
#include "game/tank/HitZone.h"
#include "game/tank/ModularArmor.h"
#include "game/tank/TankCommands.h"
#include "game/tank/TankController.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankDamage.h"
#include "game/tank/TankModules.h"
#include "game/tank/TankRam.h"
#include "game/tank/TankRig.h"
#include "game/tank/TankStats.h"
#include "game/weapons/ArtilleryController.h"
#include "game/weapons/TurretController.h"
#include "game/world/Mats.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace game {

using eng::Color;
using eng::PrimitiveType;
using eng::SceneObject;
using eng::Transform;
using eng::Vec3;

namespace {

constexpr PrimitiveType kBox = PrimitiveType::Box;
constexpr PrimitiveType kCyl = PrimitiveType::Cylinder;
constexpr PrimitiveType kSph = PrimitiveType::Sphere;

const Color kMetal{0.14f, 0.15f, 0.13f};
const Color kWheel{0.17f, 0.17f, 0.17f};
const Color kRed{0.65f, 0.06f, 0.06f};

// One row of a parts table. `paint` picks the colour: 'B' body, 'T' turret, 'M' metal, 'S' red.
struct PartSpec {
    const char* name;
    PrimitiveType type;
    Vec3 pos, scale, euler;
    char paint;
};

// Each row becomes one SceneFactory::Part placed in the parent's own space, so a table only fits
// the object or pivot it was measured from.
void BuildParts(Transform& parent, const PartSpec* specs, size_t count, Color body, Color turret) {
    for (size_t i = 0; i < count; ++i) {
        const PartSpec& p = specs[i];
        // 'M' has no test of its own: any letter other than B, T or S ends up as metal, a mistyped
        // one too.
        const Color c = p.paint == 'B' ? body : p.paint == 'T' ? turret : p.paint == 'S' ? kRed : kMetal;
        SceneFactory::Part(p.type, parent, p.pos, p.scale, p.euler, c, p.name);
    }
}

// Takes the row count from the array's type, so a row can be added to a table without updating a
// number.
template <size_t N>
void BuildParts(Transform& parent, const PartSpec (&specs)[N], Color body, Color turret) {
    BuildParts(parent, specs, N, body, turret);
}

// Two glowing lamps on the glacis and the light they throw: a point light well ahead and above
// the hull, so that the ground in front is lit at night without blinding the chase camera.
constexpr Color kLampColor{1, 0.94f, 0.8f, 1};
// The lamps are only pictures; the single light sits on its own child of the root. It follows the
// tank, and code that destroys a light's whole object takes this child and not the tank.
void AddHeadlights(eng::Scene& scene, Transform& root) {
    for (float x : {-0.75f, 0.75f}) {
        SceneObject* lamp = SceneFactory::Part(kSph, root, Vec3(x, 0.3f, 2.02f), Vec3(0.22f, 0.22f, 0.12f),
                                               Vec3(0), kLampColor, "Headlamp");
        // Replaces the lit material Part gave it, which would darken with the scene's light at
        // night.
        lamp->Get<eng::MeshRenderer>()->SetMaterial(Mats::Emissive(kLampColor, 2));
    }
    SceneObject* o = scene.Create("Headlights", &root);
    o->GetTransform().SetLocalPosition(Vec3(0, 3, 10));
    auto* light = o->Add<eng::Light>();
    light->type = eng::Light::Type::Point;
    light->color = kLampColor;
    light->intensity = 1.3f;
    light->range = 24;
}

// Shared by every kind of tank, in the root's space. Boxes have edge 1, so their scale is the size
// in metres: the fenders reach 1.18 + 0.25 = 1.43 m from the centre line.
const PartSpec kHull[] = {
    {"HullLower", kBox, {0, 0, 0}, {2.3f, 0.55f, 4}, {0, 0, 0}, 'B'},
    {"HullUpper", kBox, {0, 0.32f, -0.1f}, {2, 0.35f, 3.4f}, {0, 0, 0}, 'B'},
    {"Glacis", kBox, {0, 0.16f, 2}, {2.15f, 0.5f, 1.15f}, {-34, 0, 0}, 'B'},
    {"RearPlate", kBox, {0, 0.12f, -2}, {2.15f, 0.45f, 0.95f}, {30, 0, 0}, 'B'},
    {"FenderR", kBox, {1.18f, 0.28f, 0}, {0.5f, 0.1f, 4.4f}, {0, 0, 0}, 'B'},
    {"FenderL", kBox, {-1.18f, 0.28f, 0}, {0.5f, 0.1f, 4.4f}, {0, 0, 0}, 'B'},
};

// DriverHatch repeats the glacis's -34 degree tilt so that it lies parallel to that plate; change
// both together. FuelR and FuelL are cylinders laid along Z, 2 * 0.5 = 1 m long.
const PartSpec kTurretedHull[] = {
    {"LowerNose", kBox, {0, -0.12f, 2.05f}, {2.15f, 0.45f, 0.9f}, {38, 0, 0}, 'B'},
    {"EngineDeck", kBox, {0, 0.35f, -1.35f}, {1.9f, 0.16f, 1.3f}, {0, 0, 0}, 'B'},
    {"DriverHatch", kBox, {-0.45f, 0.34f, 1.78f}, {0.55f, 0.1f, 0.5f}, {-34, 0, 0}, 'B'},
    {"HullMG", kSph, {0.5f, 0.16f, 2.28f}, {0.32f, 0.32f, 0.32f}, {0, 0, 0}, 'M'},
    {"FuelR", kCyl, {1, 0.42f, -1.7f}, {0.32f, 0.5f, 0.32f}, {90, 0, 0}, 'M'},
    {"FuelL", kCyl, {-1, 0.42f, -1.7f}, {0.32f, 0.5f, 0.32f}, {90, 0, 0}, 'M'},
};

// Heights count from the TurretYaw pivot, 0.5 m above the root. The layers overlap so that no gap
// shows between them: TurretLower spans -0.02 to 0.34, TurretUpper 0.24 to 0.56 and TurretRoof
// 0.51 to 0.59.
const PartSpec kTurret[] = {
    {"TurretRing", kCyl, {0, 0, 0}, {1.45f, 0.05f, 1.45f}, {0, 0, 0}, 'M'},
    {"TurretLower", kCyl, {0, 0.16f, -0.05f}, {1.95f, 0.18f, 2.15f}, {0, 0, 0}, 'T'},
    {"TurretUpper", kCyl, {0, 0.4f, -0.05f}, {1.7f, 0.16f, 1.9f}, {0, 0, 0}, 'T'},
    {"TurretBustle", kBox, {0, 0.22f, -1.05f}, {1.45f, 0.42f, 0.7f}, {0, 0, 0}, 'T'},
    {"BustleRear", kBox, {0, 0.26f, -1.35f}, {1.2f, 0.36f, 0.32f}, {26, 0, 0}, 'T'},
    {"TurretRoof", kCyl, {0, 0.55f, -0.1f}, {1.55f, 0.04f, 1.75f}, {0, 0, 0}, 'T'},
    {"Cupola", kCyl, {0.45f, 0.64f, -0.55f}, {0.58f, 0.13f, 0.58f}, {0, 0, 0}, 'T'},
    {"CupolaHatch", kCyl, {0.45f, 0.77f, -0.55f}, {0.48f, 0.04f, 0.48f}, {0, 0, 0}, 'M'},
    {"VentRear", kCyl, {-0.3f, 0.6f, -0.7f}, {0.26f, 0.05f, 0.26f}, {0, 0, 0}, 'M'},
    {"VentFront", kCyl, {0, 0.6f, 0.5f}, {0.22f, 0.04f, 0.22f}, {0, 0, 0}, 'M'},
    {"LoaderHatch", kCyl, {-0.4f, 0.58f, 0.15f}, {0.48f, 0.05f, 0.48f}, {0, 0, 0}, 'M'},
};

const PartSpec kRedStars[] = {
    {"StarR", kBox, {0.96f, 0.28f, -0.1f}, {0.06f, 0.26f, 0.26f}, {0, 0, 45}, 'S'},
    {"StarL", kBox, {-0.96f, 0.28f, -0.1f}, {0.06f, 0.26f, 0.26f}, {0, 0, 45}, 'S'},
};

// Measured from the root, unlike the turret table, because a casemate doesn't turn with the gun.
const PartSpec kCasemate[] = {
    {"Casemate", kBox, {0, 0.55f, -0.35f}, {1.95f, 0.7f, 2.2f}, {0, 0, 0}, 'T'},
    {"CasemateFront", kBox, {0, 0.62f, 0.8f}, {1.95f, 0.8f, 0.7f}, {-24, 0, 0}, 'T'},
    {"Hatch", kBox, {0.4f, 0.92f, -0.45f}, {0.5f, 0.12f, 0.5f}, {0, 0, 0}, 'T'},
};

// Road wheels roll about X: cylinders turned 90 degrees about Z.
void BuildRunningGear(Transform& root, bool wheeled) {
    // With this turn the y scale becomes half the width across the tank, so 0.2 gives a wheel 0.4
    // m wide, while x and z give its diameter.
    const Vec3 roll(0, 0, 90);
    if (wheeled) {
        for (int i = 0; i < 4; ++i) {
            // Axles at z = -1.7, -0.57, 0.56 and 1.69, so wheels 1 m across stand 0.13 m apart.
            const float z = -1.7f + 1.13f * i;
            const std::string n = std::to_string(i);
            SceneFactory::Part(kCyl, root, Vec3(1, -0.12f, z), Vec3(1, 0.2f, 1), roll, kWheel, "WheelR" + n);
            SceneFactory::Part(kCyl, root, Vec3(-1, -0.12f, z), Vec3(1, 0.2f, 1), roll, kWheel, "WheelL" + n);
        }
        return;
    }
    const Vec3 wheel(0.86f, 0.14f, 0.86f);
    for (int i = 0; i < 5; ++i) {
        // Gives -1.45, -0.73, -0.01, 0.71 and 1.43, between the sprockets at -2 and the idlers at
        // 1.95.
        const float z = -1.45f + 0.72f * i;
        const std::string n = std::to_string(i);
        SceneFactory::Part(kCyl, root, Vec3(0.98f, -0.18f, z), wheel, roll, kWheel, "WheelR" + n);
        SceneFactory::Part(kCyl, root, Vec3(-0.98f, -0.18f, z), wheel, roll, kWheel, "WheelL" + n);
    }
    const Vec3 end(0.72f, 0.16f, 0.72f);
    SceneFactory::Part(kCyl, root, Vec3(0.98f, 0.02f, -2), end, roll, kWheel, "SprocketR");
    SceneFactory::Part(kCyl, root, Vec3(-0.98f, 0.02f, -2), end, roll, kWheel, "SprocketL");
    SceneFactory::Part(kCyl, root, Vec3(0.98f, 0.02f, 1.95f), end, roll, kWheel, "IdlerR");
    SceneFactory::Part(kCyl, root, Vec3(-0.98f, 0.02f, 1.95f), end, roll, kWheel, "IdlerL");
}

SceneObject* EmptyChild(eng::Scene& scene, Transform& parent, const char* name, Vec3 localPos) {
    SceneObject* o = scene.Create(name, &parent);
    o->GetTransform().SetLocalPosition(localPos);
    return o;
}

// Barrels lie along Z (cylinders turned 90 degrees about X). Returns the muzzle's local position
// and makes "Muzzle2" for two barrels.
Vec3 BuildBarrels(eng::Scene& scene, Transform& gun, bool doubleBarrel, bool artillery, bool tankDestroyer,
                  SceneObject*& muzzle2) {
    // The tests run in order and the first match wins, so two barrels take precedence over
    // artillery, and artillery over a tank destroyer. muzzle2 is written only for two barrels; the
    // caller has to start it at null.
    const Vec3 lying(90, 0, 0);
    if (doubleBarrel) {
        const Vec3 s(0.12f, 0.95f, 0.12f);
        SceneFactory::Part(kCyl, gun, Vec3(0.2f, 0, 1.15f), s, lying, kMetal, "BarrelR");
        SceneFactory::Part(kCyl, gun, Vec3(-0.2f, 0, 1.15f), s, lying, kMetal, "BarrelL");
        // The barrels end at 1.15 + 0.95 = 2.1, and both muzzles lie 0.1 m beyond. The right one
        // is returned as the main muzzle.
        muzzle2 = EmptyChild(scene, gun, "Muzzle2", Vec3(-0.2f, 0, 2.2f));
        return Vec3(0.2f, 0, 2.2f);
    }
    if (artillery) {
        SceneFactory::Part(kCyl, gun, Vec3(0, 0, 1.6f), Vec3(0.17f, 1.4f, 0.17f), lying, kMetal, "Barrel");
        return Vec3(0, 0, 3);
    }
    if (tankDestroyer) {
        SceneFactory::Part(kCyl, gun, Vec3(0, 0, 1.3f), Vec3(0.16f, 1, 0.16f), lying, kMetal, "Barrel");
        // The barrel ends at 1.3 + 1 = 2.3, so the muzzle point floats 0.3 m ahead of it.
        return Vec3(0, 0, 2.6f);
    }
    SceneFactory::Part(kCyl, gun, Vec3(0, 0, 0.55f), Vec3(0.16f, 0.35f, 0.16f), lying, kMetal, "BarrelBase");
    SceneFactory::Part(kCyl, gun, Vec3(0, 0, 1.7f), Vec3(0.11f, 1.35f, 0.11f), lying, kMetal, "Barrel");
    // 1.7 + 1.35 = 3.05 is exactly the barrel's end; a longer barrel needs this value moved with
    // it.
    return Vec3(0, 0, 3.05f);
}

}  // namespace

// Two nested pivots aim the gun: TurretYaw sits under the root and GunPitch under TurretYaw, so
// yaw carries the gun along while pitch leaves the turret level. The barrels, muzzles and sight
// all hang on GunPitch and so follow the aim.
TankRig SceneFactory::BuildT34(eng::Scene& scene, Vec3 pos, const std::string& name, Color body, Color turret,
                               bool redStar, bool wheeled, bool doubleBarrel, bool artillery,
                               bool tankDestroyer) {
    const bool casemate = artillery || tankDestroyer;
    SceneObject* root = scene.Create(name);
    Transform& rt = root->GetTransform();
    rt.SetPosition(pos);

    BuildParts(rt, kHull, body, turret);
    if (!casemate) BuildParts(rt, kTurretedHull, body, turret);

    // Added before the tracks, since MakeTrack needs it for their hit zones; it then keeps both
    // tracks in turn.
    auto* damage = root->Add<TankDamage>();
    damage->rightTrack = MakeTrack(rt, TrackSide::Right, *damage);
    damage->leftTrack = MakeTrack(rt, TrackSide::Left, *damage);
    BuildRunningGear(rt, wheeled);

    // Made for casemates too, where it carries no visible turret but still lets the gun traverse.
    SceneObject* yawPivot = EmptyChild(scene, rt, "TurretYaw", Vec3(0, 0.5f, -0.15f));
    Transform& yt = yawPivot->GetTransform();
    if (!casemate) {
        BuildParts(yt, kTurret, body, turret);
        if (redStar) BuildParts(yt, kRedStars, body, turret);
    } else {
        // Hung on the root and not on the yaw pivot, so the superstructure stays put while the gun
        // swings. redStar has no effect on this branch.
        BuildParts(rt, kCasemate, body, turret);
    }

    SceneObject* gunPivot = EmptyChild(scene, yt, "GunPitch", Vec3(0, 0.32f, 0.62f));
    Transform& gt = gunPivot->GetTransform();
    Part(kBox, gt, Vec3(0, 0, 0.05f), doubleBarrel ? Vec3(0.7f, 0.48f, 0.34f) : Vec3(0.62f, 0.48f, 0.34f),
         Vec3(0), turret, "Mantlet");
    if (!doubleBarrel)
        Part(kCyl, gt, Vec3(0, 0, 0.18f), Vec3(0.5f, 0.16f, 0.5f), Vec3(90, 0, 0), turret, "MantletRound");
    // Created before the barrels but placed after them, as its position is BuildBarrels' result.
    SceneObject* muzzle = scene.Create("Muzzle", &gt);
    SceneObject* muzzle2 = nullptr;
    const Vec3 m = BuildBarrels(scene, gt, doubleBarrel, artillery, tankDestroyer, muzzle2);
    muzzle->GetTransform().SetLocalPosition(m);
    // Lies 0.2 m ahead of the main muzzle, on the same barrel: z 3.25 for the usual gun, x 0.2 and
    // z 2.4 for two barrels.
    SceneObject* sight = EmptyChild(scene, gt, "Sight", Vec3(m.x, 0, m.z + 0.2f));

    root->Add<eng::BoxCollider>(Vec3(2.4f, 1.4f, 4.3f))->SetCenter(Vec3(0, 0.25f, 0));
    auto* rb = root->Add<eng::RigidBody>();
    rb->SetMass(60);
    rb->SetLinearDamping(1.2f);
    rb->SetAngularDamping(8);
    // Nothing pulls the body down to the ground, so its height has to come from whatever places or
    // moves the tank.
    rb->SetUseGravity(false);
    rb->SetCenterOfMass(Vec3(0, -0.4f, 0));
    rb->SetInterpolate(true);

    TankRig rig;
    rig.root = root;
    rig.turret = yawPivot;
    rig.gun = gunPivot;
    rig.muzzle = muzzle;
    // Falls back to the first muzzle, so muzzle2 is set for every tank and single-barrelled ones
    // need no special case.
    rig.muzzle2 = muzzle2 ? muzzle2 : muzzle;
    rig.sight = sight;
    return rig;
}

SceneObject* SceneFactory::MakeTrack(Transform& parent, TrackSide side, TankDamage& damage) {
    return TankDamage::BuildTrack(parent, side, damage);
}

// The first match decides: a flame tank that is also premium gets the flame paint, and camo counts
// only for premium entries. The camo names are compared as exact text ("Зимний" is winter,
// "Пустыня" is desert), so any other spelling gets the premium green.
std::pair<Color, Color> SceneFactory::BodyColors(const TankStats& s) {
    if (s.id == "dino") return {Color{0.55f, 0.16f, 0.14f}, Color{0.5f, 0.2f, 0.16f}};
    if (s.flame) return {Color{0.42f, 0.22f, 0.12f}, Color{0.46f, 0.24f, 0.12f}};
    if (s.premium) {
        if (s.camo == "Зимний") return {Color{0.78f, 0.8f, 0.82f}, Color{0.72f, 0.74f, 0.77f}};
        if (s.camo == "Пустыня") return {Color{0.74f, 0.63f, 0.4f}, Color{0.7f, 0.59f, 0.37f}};
        return {Color{0.3f, 0.34f, 0.18f}, Color{0.34f, 0.3f, 0.16f}};
    }
    return {Color{0.2f, 0.27f, 0.14f}, Color{0.22f, 0.29f, 0.16f}};
}

void SceneFactory::AddArmorVisual(Transform& root) {
    const Color sand{0.66f, 0.58f, 0.36f};
    // The bags sit at x = -0.75, -0.25, 0.25 and 0.75; at 0.44 m wide they leave gaps of 0.06 m.
    for (int i = 0; i < 4; ++i)
        Part(kBox, root, Vec3(-0.75f + 0.5f * i, 0.34f, 2.05f), Vec3(0.44f, 0.28f, 0.5f), Vec3(-20, 0, 0),
             sand, "Sandbag" + std::to_string(i));
    Part(kBox, root, Vec3(0, 0.6f, 2), Vec3(1.7f, 0.22f, 0.3f), Vec3(-30, 0, 0), sand, "SandbagTop");
    const Color screen{0.18f, 0.19f, 0.17f};
    Part(kBox, root, Vec3(1.32f, 0, 0.1f), Vec3(0.08f, 0.6f, 3.6f), Vec3(0), screen, "SideScreenR");
    Part(kBox, root, Vec3(-1.32f, 0, 0.1f), Vec3(0.08f, 0.6f, 3.6f), Vec3(0), screen, "SideScreenL");
}

// The model comes first, then the components go on its root, and last the gun controller receives
// the rig's pivots and muzzles. The entry's stats supply only the paint, the shape, the hit points
// and the kind of gun here.
TankRig SceneFactory::BuildPlayer(eng::Scene& scene, Vec3 pos, const TankStats& stats) {
    const auto [body, turret] = BodyColors(stats);
    TankRig rig = BuildT34(scene, pos, "PlayerTank", body, turret, true, stats.wheeled, stats.doubleBarrel,
                           stats.artillery, stats.tankDestroyer);
    SceneObject* root = rig.root.Get();
    auto* health = root->Add<Health>();
    health->Init(Team::Player, stats.maxHealth);
    auto* bar = root->Add<HealthBar>();
    bar->health = health;
    bar->label = ClanData::Prefix() + GarageData::PlayerName;
    root->Add<TankModules>();
    root->Add<TankCrew>();
    root->Add<TankRam>();
    root->Add<TankAudio>();
    root->Add<TankCommands>();
    root->Add<TankController>();
    root->Add<Consumables>();
    root->Add<ModularArmor>();
    AddArmorVisual(root->GetTransform());
    // Decided once, at build time, so Weather::Current has to be set before the player is built.
    if (Weather::Current == WeatherKind::Night) AddHeadlights(scene, root->GetTransform());
    // Exactly one gun controller is added. Both casemate kinds share ArtilleryController, and
    // stats.artillery alone tells them apart: it switches on both indirect and heShell, which stay
    // off for a tank destroyer.
    if (!stats.artillery && !stats.tankDestroyer) {
        auto* gun = root->Add<TurretController>();
        gun->turret = rig.turret;
        gun->gun = rig.gun;
        gun->muzzle = rig.muzzle;
        gun->muzzle2 = rig.muzzle2;
        gun->doubleBarrel = stats.doubleBarrel;
        gun->owner = root;
    } else {
        auto* gun = root->Add<ArtilleryController>();
        gun->turret = rig.turret;
        gun->gun = rig.gun;
        gun->muzzle = rig.muzzle;
        gun->owner = root;
        gun->indirect = stats.artillery;
        gun->heShell = stats.artillery;
    }
    return rig;
}

SceneObject* SceneFactory::BuildAITank(eng::Scene& scene, Vec3 pos, Team team, const TankStats& stats, int up,
                                       std::optional<std::string> label) {
    // Every team other than Player gets the enemy's paint and name, and no star.
    const bool ally = team == Team::Player;
    const Color body = ally ? Color{0.2f, 0.3f, 0.16f} : Color{0.2f, 0.2f, 0.22f};
    const Color turret = ally ? Color{0.22f, 0.32f, 0.18f} : Color{0.23f, 0.23f, 0.25f};
    TankRig rig = BuildT34(scene, pos, ally ? "AllyTank" : "EnemyTank", body, turret, ally, stats.wheeled,
                           stats.doubleBarrel, stats.artillery, stats.tankDestroyer);
    SceneObject* root = rig.root.Get();
    auto* health = root->Add<Health>();
    health->Init(team, stats.maxHealth);
    auto* bar = root->Add<HealthBar>();
    bar->health = health;
    // Only a label that was left out is replaced by a picked nickname.
    bar->label = label ? *label : Nicknames::Pick();
    root->Add<TankModules>();
    root->Add<TankCrew>();
    root->Add<TankRam>();
    root->Add<TankAudio>();
    auto* ai = root->Add<EnemyAI>();
    ai->turret = rig.turret;
    ai->gun = rig.gun;
    ai->muzzle = rig.muzzle;
    ai->passive = false;
    root->Add<Consumables>()->autoUse = true;
    // Runs once the components are on the root, so that the catalogue values have something to
    // land on.
    stats.ApplyTo(*root, up);
    // A floor set after ApplyTo, so that the catalogue values can't undo it: a turn speed of 12
    // becomes 18, one of 25 stays.
    ai->turretTurnSpeed = std::max(ai->turretTurnSpeed, 18.0f);
    return root;
}

SceneObject* SceneFactory::BuildEnemy(eng::Scene& scene, Vec3 pos) {
    return BuildAITank(scene, pos, Team::Enemy, TankStats::T34, 0);
}

SceneObject* SceneFactory::BuildShowcaseTank(eng::Scene& scene, bool wheeled, bool doubleBarrel,
                                             bool artillery, bool tankDestroyer) {
    const Color white{1, 1, 1};
    TankRig rig = BuildT34(scene, Vec3(0), "ModuleTank", white, white, false, wheeled, doubleBarrel,
                           artillery, tankDestroyer);
    SceneObject* root = rig.root.Get();
    root->Get<eng::RigidBody>()->SetKinematic(true);
    // Repaints the tracks, wheels and metal parts as well, which the white body and turret colours
    // passed to BuildT34 don't reach.
    for (eng::MeshRenderer* r : root->GetAllInChildren<eng::MeshRenderer>(true))
        r->SetMaterial(Mats::Lit(Color{0.86f, 0.88f, 0.92f}));
    return root;
}

}  // namespace game
