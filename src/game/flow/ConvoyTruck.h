#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/ai/Difficulty.h"

namespace eng {
class RigidBody;
class Scene;
}  // namespace eng

namespace game {

// The unarmed truck of the convoy mode: drives by itself at a steady speed towards its
// destination, sliding along obstacles like a tank and turning off 25, 50 or 75 degrees to the
// side it keeps to when the way ahead is blocked. Its Health is on the player's side, so enemy
// tanks hunt it; arrival is reported once through OnArrived.
//
// From Normal on the driver goes carefully past the enemy: while a living enemy tank is within
// cautionRange it drives at cautionShare of its speed, long enough under fire for the enemy to
// destroy it unless the escort draws the fire or clears the way; and it waits for the player's
// tank whenever that is more than escortRange away. On Easy it keeps its speed and goes alone.
class ConvoyTruck : public eng::Component {
public:
    Difficulty difficulty = Difficulty::Normal;  // read from the settings when made
    float cautionRange = 30;   // metres
    float cautionShare = 0.7f;  // of the speed while an enemy tank is that close
    float escortRange = 35;     // metres: farther from the player's tank than this it waits
    eng::Vec3 destination{0};
    float speed = 4.2f;  // m/s
    float arriveRadius = 7;
    std::function<void()> OnArrived;
    eng::Ref<eng::RigidBody> rb;
    bool arrived = false;
    bool preferLeft = false;

    static constexpr float kProbe = 7;           // metres looked ahead
    static constexpr float kProbeRadius = 1.3f;  // metres
    static constexpr float kTurnRate = 160;      // degrees per second of the body's alignment

    // The truck at pos with hp hit points heading for dest: cab, bed, tarp, six wheels, a box
    // collider, a gravity-free body and its Health (side Player).
    static ConvoyTruck* Build(eng::Scene& scene, eng::Vec3 pos, eng::Vec3 dest, float hp);

    // Whether a sphere swept from the body (0.7 m up) along the horizontal `dir` over `dist`
    // meets an obstacle: any collider not of the truck and not ground ("Terrain", "Drivable").
    bool Blocked(eng::Vec3 dir, float dist) const;
    // The heading to drive: desired, or the first free detour pair by the rules of the side kept.
    eng::Vec3 Avoid(eng::Vec3 desired);
    // Whether the driver slows down this step: an enemy tank within cautionRange (never on Easy).
    bool Cautious() const;
    // Whether it waits for the player's tank (farther than escortRange; never on Easy).
    bool WaitingForEscort() const;

    void OnCreate() override;
    void FixedUpdate() override;
};

}  // namespace game
