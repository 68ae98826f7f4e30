#pragma once

#include <string>

#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/tank/Health.h"
#include "game/tank/ModularArmor.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankDamage.h"
#include "game/tank/TankModules.h"

namespace game::testing {

// A stand-in tank for weapon tests: a 3 x 1.2 x 6 m hull box on a heavy rigid body with hit
// points and the damage components, and two track boxes with hit zones along its sides. It faces
// +Z unless turned.
struct TankFixture {
    eng::SceneObject* root = nullptr;
    eng::RigidBody* body = nullptr;
    Health* health = nullptr;
    TankModules* modules = nullptr;
    TankCrew* crew = nullptr;
    TankDamage* damage = nullptr;
    ModularArmor* armor = nullptr;

    static TankFixture Make(eng::Scene& scene, Team team, eng::Vec3 pos, float hp, bool withArmor = false,
                            float yawDegrees = 0, const std::string& name = "Tank") {
        TankFixture f;
        f.root = scene.Create(name);
        f.root->GetTransform().SetPosition(pos);
        f.root->GetTransform().SetEulerAngles({0, yawDegrees, 0});
        f.root->Add<eng::BoxCollider>(eng::Vec3(2, 1.2f, 6));
        f.body = f.root->Add<eng::RigidBody>();
        f.body->SetMass(30000);
        f.body->SetUseGravity(false);
        f.health = f.root->Add<Health>();
        f.health->Init(team, hp);
        f.modules = f.root->Add<TankModules>();
        f.crew = f.root->Add<TankCrew>();
        f.damage = f.root->Add<TankDamage>();
        f.damage->rightTrack = TankDamage::BuildTrack(f.root->GetTransform(), TrackSide::Right, *f.damage);
        f.damage->leftTrack = TankDamage::BuildTrack(f.root->GetTransform(), TrackSide::Left, *f.damage);
        if (withArmor) f.armor = f.root->Add<ModularArmor>();
        return f;
    }
};

}  // namespace game::testing
