#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/net/NetworkManager.h"

namespace game {

class NetTankController;
struct TankCommand;

// A computer player for the online arena (`bronya --server HOST[:PORT] --bot [hunt]`), for load
// runs and tests. It plays the client's own networked tank through the tank's command record,
// exactly as the player's controls would: driving, aiming and firing go through the same code,
// the owner's fire interval and the server's checks included, and the tank respawns by itself
// after a death as the player's does.
//
// Wander (the default) drives to random points of the arena, sweeps the turret and fires now and
// then. Hunt drives toward the nearest living tank until it has a clear shot within HuntRange,
// then stands, lays the gun on its hull and fires whenever the shot would hit (tested with a ray
// from the muzzle, as the server casts it). Without another tank a hunter wanders.
//
// The bot logs what a test or an operator needs: its connection, each tank it sees and its own
// score. A lost or refused connection is retried every ReconnectDelay seconds, except a refusal
// for another protocol version, which cannot succeed.
class NetBot : public eng::Component {
public:
    enum class Mode { Wander, Hunt };

    static constexpr float HuntRange = 35;        // metres: closer than this, with a clear shot, it stands
    static constexpr float HuntClosest = 10;      // metres: it never drives closer than this
    static constexpr float WaypointRange = 70;    // |x| and |z| of wander points (the arena ends at 83.5)
    static constexpr float ArriveDistance = 5;    // metres from a wander point that count as there
    static constexpr double WaypointTimeout = 30;  // seconds before a point out of reach is given up
    static constexpr float SteerGain = 1.0f / 30;  // steering per degree of heading error
    static constexpr float AimTolerance = 1.5f;   // degrees between the barrel and the aim allowed to fire
    // Degrees per second the turret is swung, as a gunner would: a turret that jumped round and
    // fired at once would shoot from where the server does not yet have its barrel.
    static constexpr float Traverse = 60;
    static constexpr double ReconnectDelay = 5;   // seconds

    Mode mode = Mode::Wander;

    // "wander" or "hunt".
    static std::optional<Mode> ParseMode(std::string_view name);
    static std::string_view ModeName(Mode mode);
    // Puts the bot into the client arena of `scene` (on an object of its own).
    static NetBot* Install(eng::Scene& scene, Mode mode);

    // After the network manager has run (-1000), before the tank reads its command record (0).
    int ExecutionOrder() const override { return -60; }
    void Start() override;
    void Update() override;

    // The tank this bot plays, once spawned.
    NetTankController* Tank() const { return own.Get(); }
    // The living tank nearest to `self`, other than itself, or null.
    static NetTankController* NearestRival(eng::Scene& scene, const NetTankController& self);

private:
    void WatchConnection();
    void Report(const NetTankController& self);
    void Wander(NetTankController& self, TankCommand& cmd, double now);
    void Hunt(NetTankController& self, NetTankController& target, TankCommand& cmd, double now);
    void DriveToward(const NetTankController& self, eng::Vec3 point, TankCommand& cmd) const;
    // Lays the gun on a world point: swings the command's aim toward it at Traverse; true when
    // the barrel already points there within AimTolerance.
    bool AimAt(const NetTankController& self, eng::Vec3 point, TankCommand& cmd) const;
    // Whether a shot from the muzzle now would hit `target` (nothing else first).
    bool ClearShot(const NetTankController& self, const NetTankController& target) const;
    void NewWaypoint(double now);

    eng::Rng rng;
    eng::Ref<NetTankController> own;
    std::optional<eng::NetworkManager::ClientState> lastState;
    double stateSince = 0;
    bool gaveUp = false;
    eng::Vec3 waypoint{0, 0, 0};
    double waypointSince = -1e9;
    float sweepYaw = 0, sweepPitch = 4;  // wander: turret aim relative to the hull, degrees
    double nextSweep = 0, fireUntil = 0, nextBurst = 0;
    double sightedUntil = 0;  // hunt: two seconds after the target was last in the sights
    std::set<uint32_t> seen;  // owners of the tanks already reported
    int reportedKills = 0, reportedDeaths = 0;
};

}  // namespace game
