/*
 * Checks the tanks that SceneFactory assembles, from the bare T-34 rig up to player, computer,
 * showcase and hangar tanks. The rig tests go through Build, which turns a row of variant flags
 * into a TankRig, and then inspect the hierarchy below its root by part count, part name, pivot
 * position or collider. The later tests call the higher-level builders and look at the components,
 * paint and markings these add. Every test makes its own scene, so object names can repeat between
 * tests without clashing.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/sound/TankAudio.h"
#include "game/tank/Health.h"
#include "game/tank/HitZone.h"
#include "game/tank/ModularArmor.h"
#include "game/tank/TankCameraFollow.h"
#include "game/tank/TankController.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankDamage.h"
#include "game/tank/TankModules.h"
#include "game/tank/TankRam.h"
#include "game/tank/TankRig.h"
#include "game/tank/TankStats.h"
#include "game/world/HangarSpin.h"
#include "game/world/SceneFactory.h"

namespace game {
namespace {

using eng::Color;
using eng::SceneObject;
using eng::Vec3;

const Color kBody{0.2f, 0.3f, 0.1f}, kTurret{0.3f, 0.2f, 0.1f};

// The flags stand in the order in which BuildT34 takes them after redStar, and the tests fill them
// by position, so reordering the fields would silently build other variants.
struct Variant {
    const char* label;
    bool wheeled, doubleBarrel, artillery, tankDestroyer;
};

// Place and name are fixed here and relied on below: the pivot test expects the root at (1, 2, 3),
// and the collision test expects the hull box to answer to "T" and drops its ray at x = 1, z = 3.
TankRig Build(eng::Scene& scene, const Variant& v, bool redStar = false) {
    return SceneFactory::BuildT34(scene, Vec3(1, 2, 3), "T", kBody, kTurret, redStar, v.wheeled,
                                  v.doubleBarrel, v.artillery, v.tankDestroyer);
}

// Visual parts: renderers without a collider (the tracks are the only rendered colliders).
int CountParts(const SceneObject& root) {
    int n = 0;
    for (auto* r : root.GetAllInChildren<eng::MeshRenderer>(true))
        n += r->Object().Get<eng::Collider>() == nullptr;
    return n;
}

// Walks the whole hierarchy depth first with an explicit stack. The root itself is compared too,
// so asking for the root's own name gives true.
bool Has(const SceneObject& root, const std::string& name) {
    std::vector<const eng::Transform*> stack{&root.GetTransform()};
    while (!stack.empty()) {
        const eng::Transform* t = stack.back();
        stack.pop_back();
        if (t->Object().Name() == name) return true;
        for (const eng::Transform* c : t->Children()) stack.push_back(c);
    }
    return false;
}

TEST(SceneFactoryTanks, PartCountsOfEveryVariant) {
    // Tracked turret: 12 hull, 14 running gear, 11 turret, mantlet and its round, base and barrel.
    const struct {
        Variant v;
        bool redStar;
        // The tracked turret adds up to 12 + 14 + 11 + 2 + 2 = 41. Two stars make it 43, and
        // wheels bring it down to 35. The three casemate rows all come to 26, whether they have
        // one barrel or two, and asking for stars adds nothing to the artillery. Adding or
        // removing a visual part in the factory means updating these sums.
        int parts;
    } cases[] = {
        {{"tracked turret", false, false, false, false}, false, 41},
        {{"tracked turret, stars", false, false, false, false}, true, 43},
        {{"wheeled turret", true, false, false, false}, false, 35},
        {{"two barrels, no round mantlet", false, true, false, false}, false, 40},
        {{"tank destroyer", false, false, false, true}, false, 6 + 14 + 3 + 3},
        {{"artillery, stars ignored", false, false, true, false}, true, 6 + 14 + 3 + 3},
        {{"two-barrel destroyer", false, true, false, true}, false, 6 + 14 + 3 + 3},
    };
    for (const auto& c : cases) {
        // A fresh scene for each row, so the tanks of earlier rows are gone before the next is
        // built.
        eng::Scene scene;
        const TankRig rig = Build(scene, c.v, c.redStar);
        EXPECT_EQ(CountParts(*rig.root), c.parts) << c.v.label;
    }
}

TEST(SceneFactoryTanks, RigPivotsAndGunPoints) {
    eng::Scene scene;
    const TankRig single = Build(scene, {"t", false, false, false, false});
    EXPECT_EQ(single.root->GetTransform().Position(), Vec3(1, 2, 3));
    EXPECT_EQ(single.turret->Name(), "TurretYaw");
    EXPECT_EQ(single.turret->GetTransform().Parent(), &single.root->GetTransform());
    EXPECT_EQ(single.turret->GetTransform().LocalPosition(), Vec3(0, 0.5f, -0.15f));
    EXPECT_EQ(single.gun->Name(), "GunPitch");
    EXPECT_EQ(single.gun->GetTransform().Parent(), &single.turret->GetTransform());
    EXPECT_EQ(single.muzzle->Name(), "Muzzle");
    EXPECT_EQ(single.muzzle->GetTransform().LocalPosition(), Vec3(0, 0, 3.05f));
    // With one barrel muzzle2 is not left null; it refers to the same object as muzzle.
    EXPECT_EQ(single.muzzle2.Get(), single.muzzle.Get());
    EXPECT_EQ(single.sight->Name(), "Sight");
    EXPECT_EQ(single.sight->GetTransform().Parent(), &single.gun->GetTransform());
    // The sight's local z is 0.2 beyond the muzzle's: 3.05 becomes 3.25 here, and 2.2 becomes 2.4
    // on the twin below.
    EXPECT_FLOAT_EQ(single.sight->GetTransform().LocalPosition().z, 3.25f);

    // Two barrels on a tank destroyer. It stands in the same scene and at the same spot as the
    // first tank, which does no harm because each check starts from its own rig.
    const TankRig twin = Build(scene, {"tw", false, true, false, true});
    EXPECT_NE(twin.muzzle2.Get(), twin.muzzle.Get());
    EXPECT_EQ(twin.muzzle2->Name(), "Muzzle2");
    EXPECT_EQ(twin.muzzle->GetTransform().LocalPosition(), Vec3(0.2f, 0, 2.2f));
    EXPECT_EQ(twin.muzzle2->GetTransform().LocalPosition(), Vec3(-0.2f, 0, 2.2f));
    // The twin's sight shares the x of the first muzzle, 0.2, rather than sitting midway between
    // the barrels.
    EXPECT_EQ(twin.sight->GetTransform().LocalPosition(), Vec3(0.2f, 0, 2.4f));
    EXPECT_TRUE(Has(*twin.root, "Casemate"));
    EXPECT_TRUE(Has(*twin.root, "BarrelL"));

    const TankRig art = Build(scene, {"a", false, false, true, false});
    EXPECT_EQ(art.muzzle->GetTransform().LocalPosition(), Vec3(0, 0, 3));
    for (const char* absent : {"LowerNose", "EngineDeck", "DriverHatch", "HullMG", "FuelR", "FuelL",
                               "TurretRing", "TurretLower", "StarR"})
        EXPECT_FALSE(Has(*art.root, absent)) << absent;
    // The casemate sits on the hull; the pivot carries only the gun.
    EXPECT_EQ(art.root->GetTransform().Find("Casemate")->Parent(), &art.root->GetTransform());
    // A single child means that turning the pivot moves the gun while the casemate stays with the
    // hull.
    EXPECT_EQ(art.turret->GetTransform().ChildCount(), 1);
}

TEST(SceneFactoryTanks, OnlyTheHullBoxAndTheTracksCollide) {
    eng::Scene scene;
    // This is the wheeled variant, and it still has to carry both track colliders.
    const TankRig rig = Build(scene, {"t", true, false, false, false});
    std::set<std::string> names;
    for (eng::Collider* c : rig.root->GetAllInChildren<eng::Collider>(true)) {
        // Collected in a set so that the order in which the hierarchy is walked does not matter.
        names.insert(c->Object().Name());
        // The track colliders sit on child objects but must belong to the root's body, so the tank
        // moves and collides as one.
        EXPECT_EQ(c->AttachedBody(), rig.root->Get<eng::RigidBody>());
    }
    EXPECT_EQ(names, (std::set<std::string>{"T", "TrackLeft", "TrackRight"}));
    auto* damage = rig.root->Get<TankDamage>();
    ASSERT_NE(damage, nullptr);
    for (TrackSide side : {TrackSide::Left, TrackSide::Right}) {
        // The link is checked both ways: TankDamage must know its track objects, and the HitZone
        // on each track must name its side and lead back to the same TankDamage.
        SceneObject* track = (side == TrackSide::Left ? damage->leftTrack : damage->rightTrack).Get();
        ASSERT_NE(track, nullptr);
        auto* zone = track->Get<HitZone>();
        ASSERT_NE(zone, nullptr);
        EXPECT_EQ(zone->side, side);
        EXPECT_EQ(zone->tank.Get(), damage);
    }
    auto* rb = rig.root->Get<eng::RigidBody>();
    EXPECT_FALSE(rb->UseGravity());
    EXPECT_FALSE(rb->IsKinematic());

    // A ray straight down through the turret meets the hull box first, never a part.
    std::vector<eng::RaycastHit> hits;
    // The ray starts at y = 10 above the tank and is 20 long, so it ends at y = -10, well below
    // the root at y = 2. The turret parts lie in its way but have no collider.
    scene.System<eng::PhysicsWorld>().RaycastAll(Vec3(1, 10, 3), Vec3(0, -1, 0), 20, hits);
    ASSERT_FALSE(hits.empty());
    for (const auto& h : hits) EXPECT_EQ(h.object->Name(), "T");
}

TEST(SceneFactoryTanks, PlayerCarriesItsComponentsInOrderAndArmour) {
    eng::Scene scene;
    const TankRig rig = SceneFactory::BuildPlayer(scene, Vec3(0), TankStats::T34);
    SceneObject& root = *rig.root;
    EXPECT_EQ(root.Name(), "PlayerTank");
    // The starred tracked tank accounts for 43 parts; the player's own additions make up the other
    // 7.
    EXPECT_EQ(CountParts(root), 43 + 7);
    EXPECT_TRUE(Has(root, "StarR"));
    EXPECT_TRUE(Has(root, "Sandbag3"));
    // Each component may rely on the ones before it.
    std::vector<std::string> order;
    // Only the listed types are recorded, so other components, such as the rigid body, may stand
    // anywhere between them without upsetting the expected order.
    for (const auto& c : root.Components()) {
        if (dynamic_cast<Health*>(c.get())) order.push_back("Health");
        if (dynamic_cast<TankModules*>(c.get())) order.push_back("Modules");
        if (dynamic_cast<TankCrew*>(c.get())) order.push_back("Crew");
        if (dynamic_cast<TankRam*>(c.get())) order.push_back("Ram");
        if (dynamic_cast<TankAudio*>(c.get())) order.push_back("Audio");
        if (dynamic_cast<TankController*>(c.get())) order.push_back("Controller");
        if (dynamic_cast<ModularArmor*>(c.get())) order.push_back("Armor");
    }
    EXPECT_EQ(order,
              (std::vector<std::string>{"Health", "Modules", "Crew", "Ram", "Audio", "Controller", "Armor"}));
    EXPECT_EQ(root.Get<Health>()->team, Team::Player);
    EXPECT_FLOAT_EQ(root.Get<Health>()->current, TankStats::T34.maxHealth);
}

TEST(SceneFactoryTanks, ComputerTanksPaintAndMarkingsBySide) {
    eng::Scene scene;
    // The last argument does not become the object's name, which is still expected to be
    // "AllyTank".
    SceneObject* ally = SceneFactory::BuildAITank(scene, Vec3(0), Team::Player, TankStats::T34, 0, "Друг");
    SceneObject* enemy = SceneFactory::BuildEnemy(scene, Vec3(10, 0, 0));
    SceneObject* casemateAlly =
        SceneFactory::BuildAITank(scene, Vec3(20, 0, 0), Team::Player, TankStats::SU76, 0);
    EXPECT_EQ(ally->Name(), "AllyTank");
    EXPECT_EQ(enemy->Name(), "EnemyTank");
    EXPECT_TRUE(Has(*ally, "StarL"));
    EXPECT_FALSE(Has(*enemy, "StarL"));
    // Being an ally is not enough for stars: this one, built from the SU76 stats, has none.
    EXPECT_FALSE(Has(*casemateAlly, "StarL"));
    EXPECT_EQ(enemy->Get<Health>()->team, Team::Enemy);
    EXPECT_EQ(enemy->Get<TankController>(), nullptr);
    EXPECT_EQ(enemy->Get<ModularArmor>(), nullptr);
    EXPECT_FALSE(Has(*enemy, "Sandbag0"));
    EXPECT_FLOAT_EQ(enemy->Get<eng::RigidBody>()->Mass(), TankStats::T34.massKg);  // catalogue applied
    // Reads the paint from the HullLower part. Nothing here checks for null, so that part must
    // exist under the root and carry a renderer with a material.
    const auto hull = [](SceneObject* t) {
        return t->GetTransform()
            .Find("HullLower")
            ->Object()
            .Get<eng::MeshRenderer>()
            ->GetMaterial()
            ->GetColor();
    };
    EXPECT_EQ(hull(ally), (Color{0.2f, 0.3f, 0.16f}));
    EXPECT_EQ(hull(enemy), (Color{0.2f, 0.2f, 0.22f}));
}

TEST(SceneFactoryTanks, BodyColorsFirstMatchWins) {
    // A copy, so the changes below leave the shared T34 entry alone for other tests.
    TankStats s = TankStats::T34;
    EXPECT_EQ(SceneFactory::BodyColors(s).first, (Color{0.2f, 0.27f, 0.14f}));
    s.premium = true;
    s.camo = "Зимний";
    EXPECT_EQ(SceneFactory::BodyColors(s).first, (Color{0.78f, 0.8f, 0.82f}));
    s.camo = "Пустыня";
    EXPECT_EQ(SceneFactory::BodyColors(s).second, (Color{0.7f, 0.59f, 0.37f}));
    s.camo = "Лес";
    EXPECT_EQ(SceneFactory::BodyColors(s).first, (Color{0.3f, 0.34f, 0.18f}));
    // The fields set earlier are kept, so premium, the forest camouflage and flame all apply at
    // this point. The flame colour wins, which shows that it is tested before the camouflage.
    s.flame = true;
    EXPECT_EQ(SceneFactory::BodyColors(s).first, (Color{0.42f, 0.22f, 0.12f}));
    EXPECT_EQ(SceneFactory::BodyColors(TankStats::DINO).first, (Color{0.55f, 0.16f, 0.14f}));
}

TEST(SceneFactoryTanks, ShowcaseTankIsWhiteAndKinematic) {
    eng::Scene scene;
    SceneObject* tank = SceneFactory::BuildShowcaseTank(scene, false, false, true, false);
    EXPECT_EQ(tank->Name(), "ModuleTank");
    EXPECT_TRUE(tank->Get<eng::RigidBody>()->IsKinematic());
    EXPECT_EQ(tank->Get<Health>(), nullptr);
    // Covers the tracks as well as the visual parts, so one part left in its usual paint fails the
    // test and is named in the message.
    for (auto* r : tank->GetAllInChildren<eng::MeshRenderer>(true))
        EXPECT_EQ(r->GetMaterial()->GetColor(), (Color{0.86f, 0.88f, 0.92f})) << r->Object().Name();
}

TEST(SceneFactoryTanks, HangarShowsTheTankAndDropsTheBattleCamera) {
    eng::Scene scene;
    SceneObject* tank = scene.Create("PlayerTank");
    // The camera is given the tank's transform, yet its follow target must resolve to the object
    // that owns it.
    SceneFactory::BuildCamera(scene, &tank->GetTransform(), nullptr);
    auto* follow = eng::Camera::Main(scene)->Get<TankCameraFollow>();
    ASSERT_NE(follow, nullptr);
    EXPECT_TRUE(follow->Enabled());
    EXPECT_EQ(follow->target.Get(), tank);

    scene.Clear();
    SceneFactory::BuildHangar(scene);
    // Main must now find the hangar's own camera. A battle camera that outlived Clear could still
    // bring its TankCameraFollow along.
    EXPECT_EQ(eng::Camera::Main(scene)->Get<TankCameraFollow>(), nullptr);
    SceneObject* showroom = scene.FindObject("HangarTank");
    ASSERT_NE(showroom, nullptr);
    EXPECT_EQ(showroom->GetTransform().Position(), Vec3(0, 0.4f, 0));
    // Kinematic, so gravity and contacts do not push the tank off its place while HangarSpin turns
    // it.
    EXPECT_TRUE(showroom->Get<eng::RigidBody>()->IsKinematic());
    EXPECT_NE(showroom->Get<HangarSpin>(), nullptr);
    EXPECT_TRUE(Has(*showroom, "StarR"));
}

}  // namespace
}  // namespace game
