#pragma once

#include <optional>
#include <string>

#include "engine/core/Ref.h"
#include "engine/gui/GuiStyle.h"
#include "engine/math/Math.h"
#include "engine/net/NetPose.h"
#include "engine/net/NetworkComponent.h"

namespace eng {
class Camera;
class Gui;
class SceneObject;
}  // namespace eng

namespace game {

class TankCommands;

// The online player tank. The networking layer spawns one per connected client from the
// "NetTank" template. The owner drives it, aims, moves its camera and asks the server to fire;
// the server casts the shot as a ray, keeps hit points, kills and deaths and tells every client
// to draw the tracer. Owner input comes through the tank's command record (TankCommands), so
// a bot can fill it instead of the player.
//
// The server does not take the owner's word for everything: it keeps the fire interval itself,
// accepts a shot only from near the tank's own muzzle, heals only a tank that has been dead for
// the respawn delay, checks every owner pose (inside the arena, no faster than the tank can
// drive, a dead tank's one jump to its spawn point) and trims the names it relays.
class NetTankController : public eng::NetworkComponent {
public:
    // Remote call ids (they name the calls on the wire).
    static constexpr uint32_t kFireServerRpc = 2232181562u;
    static constexpr uint32_t kRequestRespawnServerRpc = 2898552424u;
    static constexpr uint32_t kFireTracerClientRpc = 15779724u;
    static constexpr uint32_t kSetNameServerRpc = 2888737937u;
    static constexpr uint32_t kSetNameClientRpc = 3609459206u;

    static constexpr int NameMax = 24;          // characters of a player name on the network
    static constexpr float ArenaEdge = 83.5f;   // |x| and |z| of the drivable arena
    static constexpr float EdgeMargin = 1.0f;   // allowed past the edge in a checked pose
    static constexpr float FireJitter = 0.1f;   // seconds a shot may come early (network jitter)
    static constexpr float MuzzleSlack = 4.0f;  // metres a shot's origin may lie from the muzzle
    static constexpr float SpeedTolerance = 1.1f;
    static constexpr float PoseBudgetSeconds = 1.0f;
    static constexpr float SpawnSlack = 1.5f;  // metres around the spawn point for a respawn jump
    // Seconds after the server heals a tank in which its jump to the spawn point still passes:
    // the owner's respawn call can overtake its pose at the spawn point on the way.
    static constexpr float RespawnGrace = 1.0f;

    // Template references. `sight` (optional) is the gunner's eye just ahead of the muzzle: the
    // scoped camera sits there, so that it does not look at the inside of the turret.
    eng::Ref<eng::SceneObject> turret, gun, muzzle, sight;

    float moveSpeed = 10;
    float turnSpeed = 55;
    float fireCooldown = 1.1f;
    float shotDamage = 240;
    float maxHp = 2000;
    float minPitch = -5, maxPitch = 18;
    float respawnDelay = 3;

    eng::NetVar<float> netYaw{"netYaw", eng::NetWrite::Owner};
    eng::NetVar<float> netPitch{"netPitch", eng::NetWrite::Owner};
    eng::NetVar<float> netHp{"netHp", eng::NetWrite::Server};
    eng::NetVar<int32_t> netKills{"netKills", eng::NetWrite::Server};
    eng::NetVar<int32_t> netDeaths{"netDeaths", eng::NetWrite::Server};
    eng::NetVar<int32_t> netTank{"netTank", eng::NetWrite::Owner};

    std::string displayName;

    NetTankController();

    std::string PlayerName() const;
    int Kills() const { return netKills.Get(); }
    int Deaths() const { return netDeaths.Get(); }
    bool IsDeadNet() const { return dead; }
    bool TeamA() const { return teamA; }
    bool Scoped() const { return scoped; }
    bool MenuOpen() const { return menuOpen; }
    float HullYaw() const { return hullYaw; }
    float Yaw() const { return yaw; }
    float Pitch() const { return pitch; }

    // Spawn point of a client: x = (id mod 6) * 4 - 10, z = -10 for team A (even ids), +10 else,
    // 0.5 m above the ground.
    static eng::Vec3 SpawnPoint(uint32_t clientId);
    // A name as the network carries it: control characters removed, cut to NameMax characters.
    static std::string CleanName(const std::string& name);

    void ApplyStats(int idx);
    // Server only.
    void ServerApplyDamage(float dmg, NetTankController* shooter);
    // Server: what the checks dropped, for logs and tests.
    struct Dropped {
        int earlyShots = 0, farShots = 0, badShots = 0, liveRespawns = 0;
        int acceptedShots = 0;  // and what they let through
    };
    const Dropped& DroppedCalls() const { return dropped; }
    // Server: whether an owner pose is acceptable (set as the transform's poseCheck); `seconds`
    // since the last accepted one. The distance driven is paid from a budget that fills at top
    // speed plus SpeedTolerance and holds at most PoseBudgetSeconds of it: poses that arrive
    // late and bunched (a lost one between) pass, a flood of small steps gains nothing.
    bool CheckPose(const eng::NetPose& last, const eng::NetPose& next, float seconds);

    // Owner: asks the server to fire (what the fire input does once the cooldown allows).
    bool RequestFire(eng::Vec3 origin, eng::Vec3 dir);
    bool RequestRespawn();

    // The owner's pause menu, shared with the arena screen shown before a tank exists.
    static void DrawPauseMenu(eng::Gui& gui, eng::Scene& scene, bool& menuOpen, bool& confirmExit);
    static const eng::GuiStyle& CenteredLabel(eng::Gui& gui);

    void OnCreate() override;
    void OnNetworkSpawn() override;
    void OnNetworkDespawn() override;
    void Update() override;
    void LateUpdate() override;
    void OnGUI() override;

private:
    void OnHpChanged(float prev, float now);
    void SetRenderersEnabled(bool on);
    void PlaceAtSpawn();
    void Paint();
    void OwnerUpdate();
    void Drive(float throttle, float steering, float dt);
    void ServerFire(eng::ClientId sender, eng::Vec3 origin, eng::Vec3 dir);
    void ServerRespawn();
    void ServerSetName(const std::optional<std::string>& n);
    void DrawLabel(eng::Gui& gui, eng::Camera& cam, float H);
    void DrawSight(eng::Gui& gui, float W, float H);

    float yaw = 0, pitch = 6;
    double lastFire = -999;
    double lastServerShot = -999;
    double deathTime = 0;
    double respawnedAt = -999;  // server: when it last healed this tank
    float poseBudget = -1;      // server: metres the owner may still drive (below 0: full)
    float hullYaw = 0;
    float curSpeed = 0, speedVel = 0;
    bool dead = false, respawnPending = false;
    bool teamA = false;
    bool scoped = false;
    float zoom = 0;
    bool menuOpen = false, confirmExit = false;
    eng::Ref<eng::Camera> followCam;
    eng::Ref<TankCommands> commands;
    int hpHandle = 0, tankHandle = 0;
    Dropped dropped;
};

}  // namespace game
