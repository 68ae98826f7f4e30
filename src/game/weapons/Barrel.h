#pragma once

#include "engine/core/Component.h"

namespace game {

// An explosive object: a fuel barrel or an ammunition crate. Its blast hurts every hit-point
// holder in range, whatever its side, and sets off the barrels around it a moment later.
class Barrel : public eng::Component {
public:
    float damage = 350;  // hit points at the centre of the blast
    float radius = 7;    // metres
    bool exploded = false;

    // Once per barrel; the object is gone at the end of the frame.
    void Explode();
};

}  // namespace game
