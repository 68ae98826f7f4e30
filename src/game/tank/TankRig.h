#pragma once

#include "engine/core/Ref.h"
#include "engine/core/SceneObject.h"

namespace game {

// What building a tank model returns: the root (collider, rigid body and all tank components)
// and the pivots the weapons and cameras hang on. Single-barrel guns have muzzle2 == muzzle.
struct TankRig {
    eng::Ref<eng::SceneObject> root;
    eng::Ref<eng::SceneObject> turret;  // "TurretYaw", the traversing pivot
    eng::Ref<eng::SceneObject> gun;     // elevation pivot
    eng::Ref<eng::SceneObject> muzzle;
    eng::Ref<eng::SceneObject> muzzle2;
    eng::Ref<eng::SceneObject> sight;  // gunner's sight point, just ahead of the muzzle
};

}  // namespace game
