#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "game/tank/TankStats.h"
#include "game/weapons/ShellInfo.h"

namespace eng {
class Collider;
class SceneObject;
class Transform;
}  // namespace eng

namespace game {

// A shell in flight. A direct shell sweeps the path it flew and is about to fly in each physics
// step (so neither a thin wall nor a trigger volume lets it through, and it meets a face at the
// angle it flies) and also reacts to the contacts the physics reports; whichever comes first
// resolves its one hit: ricochet, mantlet, reactive armour, track,
// penetration, or a high-explosive blast. An arc shell (heRadius > 0) only explodes on contact.
// Shells never hurt their own side and never see their own tank. The scene owns a shell; it
// destroys itself when it hits, or after its lifetime.
class Projectile : public eng::Component {
public:
    Team team = Team::Player;
    float damage = 0;    // before the shell-type factor (direct shells), or the blast damage (arc)
    float heRadius = 0;  // metres; above 0 marks an arc shell
    ShellType shell = ShellType::AP;
    eng::Ref<eng::SceneObject> ownerGo;  // the firing tank's root, or none
    eng::Vec3 lastPos{0};                // position at the end of the previous physics step
    bool dead = false;                   // the one hit has been resolved

    static constexpr float kDirectLife = 4;  // seconds
    static constexpr float kArcLife = 14;

    // A direct shell leaving `muzzle` along its forward axis, turned by up to `spreadDeg` in pitch
    // and yaw. `owner` may be null.
    static Projectile* Fire(eng::Transform& muzzle, Team team, eng::SceneObject* owner, float damage,
                            float speed, eng::Color color, float spreadDeg, ShellType shell);
    // A high-explosive ballistic shell of the artillery gun.
    static Projectile* FireArc(eng::Scene& scene, eng::Vec3 pos, eng::Vec3 velocity, Team team,
                               eng::SceneObject* owner, float directDamage, float radius, eng::Color color);

    // Angle in degrees between the shell's path and the surface, measured from the normal and
    // folded into 0..90, so either orientation of the normal gives the same answer.
    static float Obliquity(eng::Vec3 normal, eng::Vec3 direction);
    // A point in the tank root's frame lies on the gun mantlet.
    static bool IsMantlet(eng::Vec3 local);

    // Resolves a hit on `collider` (null for none) at `point`; `direction` is the way the shell
    // was travelling. Ignored once dead.
    void DirectHit(eng::Collider* collider, eng::Vec3 point, eng::Vec3 normal, eng::Vec3 direction);
    void ExplodeArc(eng::Collider* collider, eng::Vec3 point);

    void FixedUpdate() override;
    void OnContact(const eng::Contact& contact) override;

private:
    bool Skipped(const eng::Collider& c) const;
    void Splash(eng::Collider* collider, eng::Vec3 point, eng::Vec3 normal);
    // Sparks, dead, and the shell goes.
    void End(eng::Vec3 point, eng::Vec3 normal);
};

}  // namespace game
