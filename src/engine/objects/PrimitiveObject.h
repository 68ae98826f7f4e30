#pragma once

#include <string>

#include "engine/render/Primitives.h"

namespace eng {

class Scene;
class SceneObject;

// A root scene object showing one of the shared primitive meshes with a default lit material,
// and, when `withCollider` is set, the collider that fits it: a unit box collider for the box, a
// sphere of radius 0.5 for the sphere, and a capsule of radius 0.5 and height 2 along Y for the
// cylinder. The building block of every procedural model and scenery piece.
SceneObject* CreatePrimitive(Scene& scene, PrimitiveType type, std::string name, bool withCollider = true);

}  // namespace eng
