#pragma once

#include "engine/core/Component.h"

namespace game {

// An explosive object: a fuel barrel or an ammunition crate. The map layouts set its blast.
class Barrel : public eng::Component {
public:
    float damage = 350;  // hit points at the centre of the blast
    float radius = 7;    // metres
    bool exploded = false;
};

}  // namespace game
