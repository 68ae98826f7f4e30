/*
 * Plays the client's own tank by writing throttle, steering, aim and trigger into its command
 * record. Update looks after the connection first, then finds the owned tank, logs what is new and
 * hands over to Hunt or Wander, which share DriveToward for the hull. The random generator is
 * reseeded from the client id on connecting, so waypoints, sweeps and bursts follow a sequence
 * fixed by that id.
 */
#include "game/net/NetBot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/net/NetArenaHud.h"
#include "game/net/NetGame.h"
#include "game/net/NetTankController.h"
#include "game/tank/TankCommands.h"

namespace game {

namespace math = eng::math;
using eng::Vec3;
using State = eng::NetworkManager::ClientState;

namespace {

// Ground distance with height ignored: from (0, 0, 0) to (3, 10, 4) is 5.
float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Where a shot at a tank should land: the middle of its hull.
Vec3 HullCentre(const NetTankController& t) { return t.GetTransform().Position() + Vec3(0, 0.3f, 0); }

}  // namespace

// The match is exact and case-sensitive. Other text, the empty string included, gives nullopt and
// leaves the reaction to the caller.
std::optional<NetBot::Mode> NetBot::ParseMode(std::string_view name) {
    if (name == "wander") return Mode::Wander;
    if (name == "hunt") return Mode::Hunt;
    return std::nullopt;
}

std::string_view NetBot::ModeName(Mode m) { return m == Mode::Hunt ? "hunt" : "wander"; }

NetBot* NetBot::Install(eng::Scene& scene, Mode m) {
    auto* bot = scene.Create("NetBot")->Add<NetBot>();
    bot->mode = m;
    return bot;
}

// The strict comparison keeps the first tank found when two are equally near. Unspawned and dead
// tanks are passed over, so the result can be null even with other tanks in the scene.
NetTankController* NetBot::NearestRival(eng::Scene& scene, const NetTankController& self) {
    NetTankController* best = nullptr;
    float bestDist = 0;
    const Vec3 p = self.GetTransform().Position();
    for (NetTankController* t : scene.FindAll<NetTankController>()) {
        if (t == &self || !t->IsSpawned() || t->IsDeadNet()) continue;
        const float d = Flat(p, t->GetTransform().Position());
        if (!best || d < bestDist) {
            best = t;
            bestDist = d;
        }
    }
    return best;
}

void NetBot::Start() {
    eng::Log::Info("bot: {} mode, playing on {}:{}", ModeName(mode), NetGame::ServerIp, NetGame::ServerPort);
}

void NetBot::WatchConnection() {
    // The manager of this scene: the app's (NetGame's), or a test's own.
    eng::NetworkManager* m = GetScene().Find<eng::NetworkManager>();
    if (!m || gaveUp) return;
    const double now = GetTime().UnscaledNow();
    const State state = m->GetClientState();
    // stateSince is stamped only on a change, so the retry delay runs from when the state was
    // first seen: lost at 50 s, the retry comes on the first frame at or after 55 s.
    if (state != lastState) {
        lastState = state;
        stateSince = now;
        switch (state) {
            case State::Connected:
                eng::Log::Info("bot: connected as client {}", m->LocalClientId());
                // Each session wanders its own way.
                rng.Seed(0x9e3779b97f4a7c15ULL ^ m->LocalClientId());
                seen.clear();
                break;
            case State::Refused: eng::Log::Warn("bot: refused: {}", NetArenaHud::ReasonText(m->RefusalReason())); break;
            case State::Lost: eng::Log::Warn("bot: no connection to the server"); break;
            case State::Idle:
            case State::Connecting: break;
        }
    }
    if (state != State::Lost && state != State::Refused) return;
    if (state == State::Refused && m->RefusalReason() == eng::net::RefuseReason::VersionMismatch) {
        eng::Log::Error("bot: the server speaks another protocol version; not trying again");
        // Latches for the rest of this bot's life, since the early return above then skips all
        // connection work.
        gaveUp = true;
        return;
    }
    if (now - stateSince < ReconnectDelay) return;
    eng::Log::Info("bot: connecting again");
    // Forgetting the state makes the next frame count as a change, even if it reads Lost again.
    // Without this stateSince would stay old and a failing connection would be restarted frame
    // after frame.
    lastState.reset();
    NetGame::Reconnect(GetScene());
}

void NetBot::Update() {
    WatchConnection();
    if (!own) {
        for (NetTankController* t : GetScene().FindAll<NetTankController>())
            if (t->IsSpawned() && t->IsOwner()) own = t;
        if (!own) return;
        // The new tank's score is compared with zero, so the next score line waits until it has a
        // kill or a death.
        reportedKills = reportedDeaths = 0;
        if (auto* c = own->Get<TankCommands>()) c->filler = TankCommands::Filler::External;
    }
    NetTankController& self = *own;
    Report(self);
    auto* record = self.Get<TankCommands>();
    if (!record) return;
    // A reference, so what Hunt and Wander write lands directly in the tank's record.
    TankCommand& cmd = record->command;
    const double now = GetTime().Now();
    if (self.IsDeadNet()) {  // the tank respawns by itself after its delay
        // A default command replaces the last one, so old throttle and trigger values don't linger
        // while the tank is dead.
        cmd = TankCommand{};
        return;
    }
    NetTankController* target = mode == Mode::Hunt ? NearestRival(GetScene(), self) : nullptr;
    if (target)
        Hunt(self, *target, cmd, now);
    else
        Wander(self, cmd, now);
}

void NetBot::Report(const NetTankController& self) {
    for (NetTankController* t : GetScene().FindAll<NetTankController>()) {
        // The insert both records the owner and tells whether it is new. It has to stay last in
        // the condition, or a tank not yet spawned would be marked as reported.
        if (t == &self || !t->IsSpawned() || !seen.insert(t->OwnerClientId()).second) continue;
        const Vec3 p = t->GetTransform().Position();
        eng::Log::Info("bot: sees client {} ({}) at ({:.0f}, {:.0f})", t->OwnerClientId(), t->PlayerName(), p.x,
                       p.z);
    }
    if (self.Kills() == reportedKills && self.Deaths() == reportedDeaths) return;
    reportedKills = self.Kills();
    reportedDeaths = self.Deaths();
    eng::Log::Info("bot: score {} kills, {} deaths", reportedKills, reportedDeaths);
}

void NetBot::NewWaypoint(double now) {
    waypoint = Vec3(rng.Range(-WaypointRange, WaypointRange), 0, rng.Range(-WaypointRange, WaypointRange));
    waypointSince = now;
}

// Steering grows with the heading error: 15 degrees gives 0.5, and 30 or more gives full lock.
// Throttle follows the cosine, 0.5 at 60 degrees, and its floor of 0.2 keeps the hull rolling even
// when the point lies behind.
void NetBot::DriveToward(const NetTankController& self, Vec3 point, TankCommand& cmd) const {
    const Vec3 p = self.GetTransform().Position();
    const float error = math::DeltaAngle(self.HullYaw(), math::Heading(point.x - p.x, point.z - p.z));
    cmd.steering = std::clamp(error * SteerGain, -1.0f, 1.0f);
    cmd.throttle = std::clamp(std::cos(error * math::kDeg2Rad), 0.2f, 1.0f);
}

bool NetBot::AimAt(const NetTankController& self, Vec3 point, TankCommand& cmd) const {
    const Vec3 pivot = self.gun ? self.gun->GetTransform().Position() : self.GetTransform().Position() + Vec3(0, 1.6f, 0);
    const Vec3 d = point - pivot;
    // In the frame the turret turns in (the hull, tilted with the ground).
    const eng::Transform* hull = self.turret ? self.turret->GetTransform().Parent() : nullptr;
    const Vec3 local = hull ? hull->InverseTransformDirection(d) : self.GetTransform().InverseTransformDirection(d);
    cmd.aimSet = true;
    // The step starts from the turret's present yaw, not from the last command, so the command
    // leads the turret by one step at most: 1.2 degrees in a frame of 0.02 s. Elevation below has
    // no such limit.
    cmd.aimYaw = math::MoveTowardsAngle(self.HullYaw() + self.Yaw(), self.HullYaw() + math::Heading(local.x, local.z),
                                        Traverse * GetTime().DeltaTime());
    cmd.aimElevation = std::atan2(local.y, std::hypot(local.x, local.z)) * math::kRad2Deg;
    if (!self.muzzle) return false;
    // Compares the real barrel with the wanted direction, not the command, so the answer turns
    // true only after the gun has swung round.
    return math::Angle(self.muzzle->GetTransform().Forward(), d) <= AimTolerance;
}

// The ray starts 2.5 units ahead of the muzzle, so nothing nearer than that is tested. The hit
// object may be a part of the tank, which is why the controller is looked for among its parents.
bool NetBot::ClearShot(const NetTankController& self, const NetTankController& target) const {
    if (!self.muzzle) return false;
    const Vec3 n = math::Normalized(self.muzzle->GetTransform().Forward());
    eng::RaycastHit hit;
    // The ray the server casts for a shot from here.
    if (!GetScene().System<eng::PhysicsWorld>().Raycast(self.muzzle->GetTransform().Position() + n * 2.5f, n, 500, hit,
                                                        eng::QueryTriggers::Ignore) ||
        !hit.object)
        return false;
    return hit.object->GetInParent<NetTankController>() == &target;
}

// At 20 m with a clear shot the bot stands; at 20 m without one, or at 50 m, it drives on. At 8 m
// and blocked, it waits until two seconds after the last clear shot and then moves sideways.
void NetBot::Hunt(NetTankController& self, NetTankController& target, TankCommand& cmd, double now) {
    const float dist = Flat(self.GetTransform().Position(), target.GetTransform().Position());
    // AimAt has to come first: it writes the aim on every call, and the ray is cast only once the
    // barrel is in line.
    const bool clear = AimAt(self, HullCentre(target), cmd) && ClearShot(self, target);
    if (clear) sightedUntil = now + 2;
    cmd.fireHeld = clear;
    if (clear && dist <= HuntRange) {
        cmd.throttle = cmd.steering = 0;
    } else if (dist > HuntClosest) {
        DriveToward(self, target.GetTransform().Position(), cmd);
    } else if (now > sightedUntil) {  // close but blocked for a while: go round the obstacle
        const Vec3 p = self.GetTransform().Position();
        const Vec3 to = target.GetTransform().Position() - p;
        // (z, -x) is the direction to the target turned a quarter circle on the ground: (0, 0, 8)
        // becomes (8, 0, 0). It is worked out anew each frame, so the path bends round the target.
        DriveToward(self, p + Vec3(to.z, 0, -to.x), cmd);
    } else {
        cmd.throttle = cmd.steering = 0;
    }
}

void NetBot::Wander(NetTankController& self, TankCommand& cmd, double now) {
    // waypointSince starts far in the past, so the first call picks a point at once.
    if (now - waypointSince > WaypointTimeout || Flat(self.GetTransform().Position(), waypoint) < ArriveDistance)
        NewWaypoint(now);
    DriveToward(self, waypoint, cmd);
    if (now >= nextSweep) {
        sweepYaw = rng.Range(-120.0f, 120.0f);
        sweepPitch = rng.Range(0.0f, 8.0f);
        nextSweep = now + rng.Range(2.0f, 6.0f);
    }
    // The turret swings over at a gunner's pace rather than jumping.
    const float turned = math::MoveTowardsAngle(self.Yaw(), sweepYaw, 45 * GetTime().DeltaTime());
    cmd.aimSet = true;
    cmd.aimYaw = self.HullYaw() + turned;
    cmd.aimElevation = sweepPitch;
    if (now >= nextBurst) {
        // A burst lasts at most 3 s and the next starts at least 4 s after this one, so there is a
        // pause of a second or more between them.
        fireUntil = now + rng.Range(0.5f, 3.0f);
        nextBurst = now + rng.Range(4.0f, 10.0f);
    }
    cmd.fireHeld = now < fireUntil;
}

}  // namespace game
