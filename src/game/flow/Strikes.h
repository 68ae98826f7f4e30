#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/tank/TankStats.h"

namespace eng {
class Scene;
class SceneObject;
class Transform;
}  // namespace eng

namespace game {

class Health;

// A carpet of bombs called by the player (key B): a glowing disc marks the area for `delay`
// seconds, then `bombs` bombs fall 0.18 s apart at random points of the disc of `radius`. Each
// bomb hurts every holder of the other side within 2.2 x spread, from bombDamage at its point to
// 30 % at the rim, and hits one random module.
class Airstrike : public eng::Component {
public:
    Team friendly = Team::Player;
    float radius = 13;
    float bombDamage = 420;
    int32_t bombs = 8;
    float delay = 2.2f;
    float spread = 2.4f;
    eng::Ref<eng::SceneObject> marker;
    float t = 0;
    int32_t dropped = 0;
    float nextDrop = 0;

    static constexpr float kInterval = 0.18f;  // seconds between bombs

    // A scene object "Airstrike" at center with a strike of that side.
    static Airstrike* Call(eng::Scene& scene, eng::Vec3 center, Team friendly);
    // One bomb at p (its height as given): blast, debris, sound, scenery damage, crater and the
    // damage to the holders within reach.
    void DropAt(eng::Vec3 p);

    void Start() override;
    void Update() override;
};

// The recon drone (key N): a visual only, circling 30 m above its centre for its life; the
// reveal itself is the game state's time window.
class ReconDrone : public eng::Component {
public:
    eng::Vec3 center{0};
    float life = 12;
    float t = 0;

    static ReconDrone* Spawn(eng::Scene& scene, eng::Vec3 center, float life);

    void Start() override;
    void Update() override;
};

// The kamikaze drone (key G): flies straight at the nearest living holder of the other side,
// retargets when it dies, hovers while there is none and blows up on contact or after `life`.
class KamikazeDrone : public eng::Component {
public:
    Team friendly = Team::Player;
    float damage = 700;
    float speed = 26;  // m/s
    float life = 8;    // seconds of game time
    double born = 0;
    eng::Ref<eng::SceneObject> target;
    eng::Ref<Health> targetH;

    static constexpr float kContact = 1.6f;  // metres from the aim point
    static constexpr float kSplash = 4.5f;   // metres

    static KamikazeDrone* Launch(eng::Scene& scene, eng::Vec3 from, Team friendly, float damage);
    void Retarget();
    void Detonate(eng::Vec3 at, Health* direct);

    void Start() override;
    void Update() override;

private:
    bool exploded = false;
};

}  // namespace game
