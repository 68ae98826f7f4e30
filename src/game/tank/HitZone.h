#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace game {

class TankDamage;

enum class TrackSide : int32_t { Left = 0, Right = 1 };

// Marker on a track collider: tells a hitting shell which track of which tank it struck. It has
// no behaviour of its own.
class HitZone : public eng::Component {
public:
    eng::Ref<TankDamage> tank;  // track damage of the owning tank
    TrackSide side = TrackSide::Left;
};

}  // namespace game
