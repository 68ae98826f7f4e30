#pragma once

#include "engine/core/Component.h"

namespace game {

// A scenery part that can be shot to pieces. The map layouts set its hit points.
class Destructible : public eng::Component {
public:
    float hp = 1000;
    bool dead = false;
};

}  // namespace game
