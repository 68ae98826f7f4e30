#pragma once

#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/tank/TankController.h"
#include "game/tank/TankRig.h"
#include "game/tank/TankStats.h"
#include "game/world/MapBuilder.h"
#include "game/world/SceneFactory.h"
#include "game/world/Weather.h"

namespace game::testing {

// A player's tank on a flat 400 m square of ground (an object named "Terrain" with its top at
// y = 0), run headless through eng::Sim with the real physics world.
struct DriveWorld {
    eng::Sim sim;
    TankRig rig;
    TankController* drive = nullptr;
    eng::RigidBody* body = nullptr;

    explicit DriveWorld(const TankStats& stats = TankStats::T34, eng::Vec3 pos = {0, TankPhysicsHover(), 0},
                        float yaw = 0, bool withGround = true) {
        MapBuilder::SpeedPatches.clear();
        Weather::Current = WeatherKind::Clear;
        if (withGround) Box("Terrain", {0, -0.5f, 0}, {400, 1, 400});
        rig = SceneFactory::BuildPlayer(Scene(), pos, stats);
        rig.root->GetTransform().SetEulerAngles({0, yaw, 0});
        stats.ApplyTo(*rig.root, 0);
        drive = rig.root->Get<TankController>();
        body = rig.root->Get<eng::RigidBody>();
    }

    static float TankPhysicsHover() { return 0.5f; }

    eng::Scene& Scene() { return sim.GetScene(); }

    // A static box collider named `name` centred at `center`.
    eng::SceneObject* Box(const char* name, eng::Vec3 center, eng::Vec3 size) {
        eng::SceneObject* o = Scene().Create(name);
        o->GetTransform().SetPosition(center);
        o->Add<eng::BoxCollider>(size);
        return o;
    }

    eng::Vec3 Pos() { return body->Position(); }

    // Holds the keys for `seconds`, then lets them go.
    void Hold(std::initializer_list<int> keys, double seconds) {
        for (int k : keys) sim.PressKey(k);
        sim.StepSeconds(seconds);
        for (int k : keys) sim.ReleaseKey(k);
    }
};

}  // namespace game::testing
