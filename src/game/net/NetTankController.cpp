/*
 * Runs one networked tank on both ends of the connection. The owning client reads input, drives
 * its hull, writes its aim to network variables and asks the server to fire or respawn. The server
 * checks the poses and shots that arrive, casts the ray and changes hit points and scores. Death
 * and revival follow from the hit points: OnHpChanged reacts to them on server and clients alike.
 * Stats do not travel; ApplyStats derives them from the tank's index. After Update has moved the
 * tank, LateUpdate places the owner's camera, and OnGUI draws labels, sight and menu.
 */
#include "game/net/NetTankController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/gui/Gui.h"
#include "engine/gui/Utf8.h"
#include "engine/input/Input.h"
#include "engine/net/NetworkManager.h"
#include "engine/net/NetworkObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/SettingsData.h"
#include "game/input/PlayerActions.h"
#include "game/input/TankInput.h"
#include "game/net/NetGame.h"
#include "game/net/NetHitNumbers.h"
#include "game/net/OwnerNetworkTransform.h"
#include "game/net/NetTracer.h"
#include "game/tank/TankCommands.h"
#include "game/tank/TankPhysics.h"
#include "game/tank/TankStats.h"
#include "game/weapons/Explosion.h"
#include "game/world/MapBuilder.h"
#include "game/world/Mats.h"

namespace game {

using eng::Color;
using eng::Rect;
using eng::Vec3;

namespace {

bool Finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

bool Finite(eng::Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Height is left out, so climbing a slope does not count as extra distance in CheckPose.
float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

}  // namespace

NetTankController::NetTankController() {
    RegisterVar(netYaw);
    RegisterVar(netPitch);
    RegisterVar(netHp);
    RegisterVar(netKills);
    RegisterVar(netDeaths);
    RegisterVar(netTank);
    RegisterServerRpc<Vec3, Vec3>(kFireServerRpc,
                                  [this](eng::ClientId sender, Vec3 o, Vec3 d) { ServerFire(sender, o, d); });
    RegisterServerRpc<>(kRequestRespawnServerRpc, [this](eng::ClientId) { ServerRespawn(); });
    // The tracer carries no damage figure. The owner adds its own shotDamage, which ApplyStats
    // derives from the tank index just as on the server, so NetHitNumbers can pair the shot with a
    // drop in hit points.
    RegisterClientRpc<Vec3, Vec3>(kFireTracerClientRpc, [this](Vec3 o, Vec3 d) {
        NetTracer::Spawn(GetScene(), o, d);
        if (IsOwner())
            if (auto* numbers = GetScene().Find<NetHitNumbers>()) numbers->OwnShot(o, d, shotDamage);
    });
    RegisterServerRpc<std::optional<std::string>>(
        kSetNameServerRpc, [this](eng::ClientId, const std::optional<std::string>& n) { ServerSetName(n); });
    RegisterClientRpc<std::optional<std::string>>(
        kSetNameClientRpc, [this](const std::optional<std::string>& n) { displayName = n.value_or(""); });
}

void NetTankController::OnCreate() { commands = Get<TankCommands>(); }

std::string NetTankController::PlayerName() const {
    return displayName.empty() ? fmt::format("Игрок {}", OwnerClientId()) : displayName;
}

// Depends on the id alone, so server and owner reach the same point without a message. Id 0 gives
// x -10, z -10; id 7 gives x -6, z 10. The pattern repeats every six ids.
Vec3 NetTankController::SpawnPoint(uint32_t clientId) {
    const float x = static_cast<float>(clientId % 6) * 4 - 10;
    const float z = clientId % 2 == 0 ? -10.0f : 10.0f;
    return {x, MapBuilder::Height(x, z) + 0.5f, z};
}

// Keeps at most NameMax characters, counted as code points and not bytes, and drops control
// characters and the Unicode line and paragraph separators. Dropped ones do not count towards the
// limit. The owner applies it before sending and the server again on arrival.
std::string NetTankController::CleanName(const std::string& name) {
    std::string out;
    size_t pos = 0, count = 0;
    while (pos < name.size() && count < NameMax) {
        const char32_t cp = eng::utf8::Decode(name, pos);
        if (cp < 0x20 || (cp >= 0x7f && cp < 0xa0) || cp == 0x2028 || cp == 0x2029) continue;
        eng::utf8::Append(out, cp);
        ++count;
    }
    return out;
}

// The order matters: teamA must be known before Paint, and the server fills the hit points before
// it subscribes, so the first fill is not handled as a revival or a hit. ApplyStats is then called
// by hand for the tank index already present.
void NetTankController::OnNetworkSpawn() {
    teamA = OwnerClientId() % 2 == 0;
    if (IsServer()) {
        netHp.Set(maxHp);
        PlaceAtSpawn();  // the first pose the server checks the owner's against
        if (auto* t = Get<OwnerNetworkTransform>())
            t->poseCheck = [this](const eng::NetPose& a, const eng::NetPose& b, float s) { return CheckPose(a, b, s); };
        // A late joiner learns the names of the tanks already here.
        for (NetTankController* other : GetScene().FindAll<NetTankController>())
            if (other != this && other->IsSpawned() && !other->displayName.empty())
                other->CallClientRpc(kSetNameClientRpc, std::optional<std::string>(other->displayName));
    }
    hpHandle = netHp.Subscribe([this](float prev, float now) { OnHpChanged(prev, now); });
    tankHandle = netTank.Subscribe([this](int32_t, int32_t now) { ApplyStats(now); });
    Paint();
    ApplyStats(netTank.Get());
    // The dead state is set directly, without the explosion and damage number that OnHpChanged
    // would produce for a fresh kill. The death time here is the moment of joining.
    if (!IsServer() && netHp.Get() <= 0) {  // joined while this tank lies dead
        dead = true;
        deathTime = GetTime().Now();
        SetRenderersEnabled(false);
    }
    if (IsOwner()) {
        PlaceAtSpawn();
        // Drive builds the rotation from hullYaw and the position from curSpeed, so a corrected
        // pose must be copied back into them. Otherwise the next frame would turn the hull to its
        // old heading and carry on at the old speed.
        if (auto* t = Get<OwnerNetworkTransform>())
            t->onCorrected = [this](const eng::NetPose& pose) {
                const Vec3 f = pose.rotation * eng::math::kForward;
                hullYaw = eng::math::Heading(f.x, f.z);
                curSpeed = speedVel = 0;
            };
        netTank.Set(GarageData::SelectedIndex());
        const std::string own = GarageData::PlayerName.empty() ? fmt::format("Игрок {}", OwnerClientId())
                                                               : GarageData::PlayerName;
        CallServerRpc(kSetNameServerRpc, std::optional<std::string>(CleanName(own)));
    }
}

// The callbacks capture this object, so they are removed before it goes. The cursor is released
// here because OwnerUpdate, which locks it, stops running for a tank that is no longer spawned.
void NetTankController::OnNetworkDespawn() {
    netHp.Unsubscribe(hpHandle);
    netTank.Unsubscribe(tankHandle);
    if (IsOwner()) {
        GetInput().SetCursorLocked(false);
        GetInput().SetCursorVisible(true);
    }
}

// Clears speed and aim along with the pose, so that no motion from the previous life carries over.
// The aim variables seen by others are not written here; Update does that on a respawn.
void NetTankController::PlaceAtSpawn() {
    GetTransform().SetPositionAndRotation(SpawnPoint(OwnerClientId()), eng::Quat());
    hullYaw = 0;
    curSpeed = speedVel = 0;
    yaw = 0;
    pitch = 6;
}

void NetTankController::Paint() {
    const Color team = teamA ? Color(0.22f, 0.40f, 0.20f, 1) : Color(0.45f, 0.18f, 0.16f, 1);
    const Color dark(0.13f, 0.13f, 0.13f, 1);
    for (eng::MeshRenderer* r : Object().GetAllInChildren<eng::MeshRenderer>(true)) {
        std::string n = r->Object().Name();
        // Going through unsigned char is required, since tolower is undefined for negative values.
        // Lower case lets a part named "Track_L" match "track".
        std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return std::tolower(c); });
        static constexpr const char* kDarkParts[] = {"track", "wheel", "barrel", "muzzle", "sprocket", "idler"};
        const bool isDark = std::any_of(std::begin(kDarkParts), std::end(kDarkParts),
                                        [&](const char* k) { return n.find(k) != std::string::npos; });
        r->SetMaterial(Mats::Lit(isDark ? dark : team));
    }
}

// An index outside the table leaves the current stats as they are. The limits work like this: a
// turret speed of 8 doubles to 16 and is raised to 20, and a reload of 0.1 s becomes 0.3 s. Damage
// is the plain average, 25 for a range of 20 to 30, so that shooter and server get the same figure
// for a shot.
void NetTankController::ApplyStats(int idx) {
    if (idx < 0 || idx >= static_cast<int>(TankStats::All.size())) return;
    const TankStats& s = *TankStats::All[idx];
    // Must be read before maxHp is overwritten. Going from a 100-point tank to a 150-point one,
    // 100 becomes 150 while 40 stays 40; going to a 30-point one, 40 is cut to 30.
    const float oldMax = maxHp;
    maxHp = s.maxHealth;
    moveSpeed = s.MaxSpeed() * 0.6f;
    turnSpeed = std::max(2 * s.turretTurnSpeed, 20.0f);
    fireCooldown = std::max(s.reloadTime, 0.3f);
    shotDamage = (s.damageMin + s.damageMax) / 2;
    // A tank at full strength takes the new tank's full hit points; a damaged one keeps its damage
    // (choosing another tank is no repair).
    if (IsServer() && IsSpawned() && !dead) netHp.Set(netHp.Get() >= oldMax ? maxHp : std::min(netHp.Get(), maxHp));
}

// Hit points stop at 0: 30 left and 45 damage gives 0. A tank at 0 returns at once, so a second
// hit on it cannot count another death or kill. Destroying oneself adds a death but no kill.
void NetTankController::ServerApplyDamage(float dmg, NetTankController* shooter) {
    if (!IsServer() || dead || netHp.Get() <= 0) return;
    const float hp = std::max(netHp.Get() - dmg, 0.0f);
    netHp.Set(hp);
    if (hp > 0) return;
    netDeaths.Set(netDeaths.Get() + 1);
    if (shooter && shooter != this) shooter->netKills.Set(shooter->netKills.Get() + 1);
}

// Runs on server and clients, and is the one place where a running tank turns dead or alive again.
// The damage number comes first because it tests the state before this change; with dead already
// set, the destroying hit would show none.
void NetTankController::OnHpChanged(float prev, float now) {
    // Another tank hit: a number over it when this player's shot did it.
    if (!IsServer() && !IsOwner() && !dead && now < prev)
        if (auto* numbers = GetScene().Find<NetHitNumbers>()) numbers->Dropped(*this, prev - now, now <= 0);
    if (now <= 0 && !dead) {
        dead = true;
        deathTime = GetTime().Now();
        // Clearing this lets Update send one respawn request for the new death.
        respawnPending = false;
        SetRenderersEnabled(false);
        if (!IsServer())
            Explosion::SpawnAt(GetScene(), GetTransform().Position() + Vec3(0, 1, 0), Color(1, 0.4f, 0.1f, 1), 3.5f);
    } else if (now > 0 && dead) {
        dead = false;
        respawnPending = false;
        SetRenderersEnabled(true);
    }
}

void NetTankController::SetRenderersEnabled(bool on) {
    for (eng::MeshRenderer* r : Object().GetAllInChildren<eng::MeshRenderer>(true)) r->SetEnabled(on);
}

// Judges a pose by a distance budget that refills with time and is spent by driving, so poses
// arriving in bunches are not refused for one short interval. With a rate of 12 m/s and 2 m left,
// 0.1 s raises the budget to 3.2 m; a move of 1 m passes and leaves 2.2 m. A refused pose leaves
// the stored budget unchanged.
bool NetTankController::CheckPose(const eng::NetPose& last, const eng::NetPose& next, float seconds) {
    const Vec3 p = next.position;
    // This has to come first: comparisons with NaN are false, so a NaN position would slip past
    // the edge and distance tests below.
    if (!Finite(p) || !Finite(next.rotation)) return false;
    const float edge = ArenaEdge + EdgeMargin;
    if (std::abs(p.x) > edge || std::abs(p.z) > edge) return false;
    // The jump to the spawn point is far longer than any budget. It is accepted while the tank is
    // dead and for RespawnGrace afterwards, because the owner's pose and its respawn request may
    // arrive in either order. It costs no budget.
    const bool respawning = dead || netHp.Get() <= 0 || GetTime().Now() - respawnedAt <= RespawnGrace;
    if (respawning && Flat(p, SpawnPoint(OwnerClientId())) <= SpawnSlack) return true;
    const float rate = moveSpeed * SpeedTolerance;
    const float full = rate * PoseBudgetSeconds + 0.25f;  // a little slack for rounding
    // A negative budget counts as a full one. The cap at full keeps a tank that stood still for
    // long from saving up a leap.
    const float budget = poseBudget < 0 ? full : std::min(full, poseBudget + rate * std::max(seconds, 0.0f));
    const float driven = Flat(p, last.position);
    if (driven > budget) return false;
    poseBudget = budget - driven;
    return true;
}

bool NetTankController::RequestFire(Vec3 origin, Vec3 dir) { return CallServerRpc(kFireServerRpc, origin, dir); }

bool NetTankController::RequestRespawn() { return CallServerRpc(kRequestRespawnServerRpc); }

// Checks the numbers, then the time, then the place, and counts each refusal under its reason.
// Damage and tracer follow only for a shot that passes all three.
void NetTankController::ServerFire(eng::ClientId, Vec3 origin, Vec3 dir) {
    if (!Finite(origin) || !Finite(dir) || eng::math::Length(dir) <= 0.00001f) {
        dropped.badShots++;
        return;
    }
    const double now = GetTime().Now();
    // FireJitter allows for uneven delivery: with a 2 s cooldown, a shot fired on time may arrive
    // 1.95 s after the one before. Refused shots do not touch lastServerShot, so they do not
    // lengthen the wait.
    if (now - lastServerShot < fireCooldown - FireJitter) {
        dropped.earlyShots++;
        return;
    }
    const Vec3 muzzlePos = muzzle ? muzzle->GetTransform().Position() : GetTransform().Position() + Vec3(0, 1.6f, 0);
    // The owner's tank is usually a little ahead of the server's copy, so the origin need only be
    // near the muzzle, not on it.
    if (eng::math::Distance(origin, muzzlePos) > MuzzleSlack) {
        dropped.farShots++;
        return;
    }
    lastServerShot = now;
    dropped.acceptedShots++;
    const Vec3 n = eng::math::Normalized(dir);
    eng::RaycastHit hit;
    if (GetScene().System<eng::PhysicsWorld>().Raycast(origin + n * 2.5f, n, 500, hit, eng::QueryTriggers::Ignore) &&
        hit.object) {
        // The ray may strike a child part, so the search climbs to the tank that owns it; ground
        // or a building yields null and nobody is hurt.
        NetTankController* target = hit.object->GetInParent<NetTankController>();
        if (target && target != this) target->ServerApplyDamage(shotDamage, this);
    }
    // Sent for misses as well as hits.
    CallClientRpc(kFireTracerClientRpc, origin, dir);
}

// Only restores the hit points; the change makes OnHpChanged bring the tank back. The server does
// not move it: the owner has placed itself at the spawn point, and respawnedAt opens the grace
// period in which CheckPose accepts that. Requests from a living tank or made too early are
// counted and dropped.
void NetTankController::ServerRespawn() {
    const bool deadLongEnough = (dead || netHp.Get() <= 0) && GetTime().Now() - deathTime >= respawnDelay - FireJitter;
    if (!deadLongEnough) {
        dropped.liveRespawns++;
        return;
    }
    respawnedAt = GetTime().Now();
    netHp.Set(maxHp);
}

void NetTankController::ServerSetName(const std::optional<std::string>& n) {
    displayName = CleanName(n.value_or(""));
    CallClientRpc(kSetNameClientRpc, std::optional<std::string>(displayName));
}

// Turret and gun follow the network variables on every machine, the owner's included, so aim
// written in OwnerUpdate turns them at the next Update. Pitch is positive upwards, hence the minus
// sign.
void NetTankController::Update() {
    if (turret) turret->GetTransform().SetLocalEulerAngles(Vec3(0, netYaw.Get(), 0));
    if (gun) gun->GetTransform().SetLocalEulerAngles(Vec3(-netPitch.Get(), 0, 0));
    if (!IsSpawned() || !IsOwner()) return;
    if (dead) {
        // respawnPending holds the request to one per death until OnHpChanged clears it. The tank
        // is moved before asking, so it does not reappear where it was destroyed.
        if (!respawnPending && GetTime().Now() - deathTime >= respawnDelay) {
            respawnPending = true;
            PlaceAtSpawn();
            netYaw.Set(0);
            netPitch.Set(6);
            RequestRespawn();
        }
        return;
    }
    OwnerUpdate();
}

void NetTankController::OwnerUpdate() {
    eng::Input& in = GetInput();
    if (PlayerActions::Pressed(in, Action::Pause)) {
        menuOpen = !menuOpen;
        confirmExit = false;
    }
    // Sent to the background, the tank stops where it is and the player comes back to the menu,
    // not to keys the system may have let go of unseen.
    if (in.EnteredBackground()) {
        menuOpen = true;
        confirmExit = false;
    }
    const bool touch = TankInput::TA();
    // Touch controls need a free pointer even during play, as the menu does.
    in.SetCursorLocked(!menuOpen && !touch);
    in.SetCursorVisible(menuOpen || touch);
    if (menuOpen) return;

    const TankCommand c = TankCommands::ReadFor(commands.Get(), in);
    const float dt = GetTime().DeltaTime();
    if (c.sightPressed) scoped = !scoped;
    if (scoped && std::abs(c.zoom) > 0.0001f) zoom = Clamp01(zoom + 2 * c.zoom);
    Drive(c.throttle, c.steering, dt);

    // Slows the aim as the scope magnifies: the scope factor is multiplied by 1 at no zoom, 0.7 at
    // half and 0.4 at full.
    const float k = scoped ? SettingsData::ScopeFactor() * (1 - 0.6f * Clamp01(zoom)) : SettingsData::AimFactor();
    if (c.aimSet) {  // a direction (a bot): the turret's world heading and the gun's elevation
        // Turns a world heading into one relative to the hull: hull at 90 and aim at 120 gives 30.
        // This needs the hullYaw of this frame, so it must stay after Drive.
        yaw = c.aimYaw - hullYaw;
        pitch = std::clamp(c.aimElevation, minPitch, maxPitch);
    }
    yaw += k * c.lookX;
    pitch = std::clamp(pitch + k * c.lookY, minPitch, maxPitch);
    netYaw.Set(yaw);
    netPitch.Set(pitch);

    const double now = GetTime().Now();
    // The owner waits the full cooldown, while the server accepts a shot FireJitter sooner, so a
    // shot timed here is not refused for small delays.
    if (c.fireHeld && now - lastFire >= fireCooldown) {
        lastFire = now;
        if (muzzle) RequestFire(muzzle->GetTransform().Position(), muzzle->GetTransform().Forward());
    }
}

// Reverse runs at half speed: with moveSpeed 10, a throttle of -0.4 aims for -2. Steering is
// mirrored in reverse, and speed eases towards its target rather than jumping.
void NetTankController::Drive(float v, float h, float dt) {
    const float target = v >= 0 ? v * moveSpeed : v * moveSpeed * 0.5f;
    curSpeed = eng::math::SmoothDamp(curSpeed, target, speedVel, 0.5f, dt);
    hullYaw += (v < 0 ? -h : h) * turnSpeed * dt;
    Vec3 p = GetTransform().Position() + eng::math::HeadingDir(hullYaw) * (curSpeed * dt);
    // Stops at ArenaEdge, while CheckPose allows EdgeMargin more, so a tank pressed against the
    // border is not refused.
    p.x = std::clamp(p.x, -ArenaEdge, ArenaEdge);
    p.z = std::clamp(p.z, -ArenaEdge, ArenaEdge);
    Vec3 normal;
    float ground = 0;
    TankPhysics::SampleGround(GetScene(), Vec3(p.x, p.y, p.z), normal, ground);
    GetTransform().SetPositionAndRotation(Vec3(p.x, ground + 0.5f, p.z), TankPhysics::AlignedRotation(normal, hullYaw));
}

void NetTankController::LateUpdate() {
    if (!IsSpawned() || !IsOwner()) return;
    if (!followCam) {
        eng::Camera* cam = eng::Camera::Main(GetScene());
        followCam = cam ? cam : GetScene().Find<eng::Camera>();
    }
    eng::Camera* cam = followCam.Get();
    if (!cam) return;
    eng::Transform& ct = cam->GetTransform();
    const float dt = GetTime().DeltaTime();
    const Vec3 pos = GetTransform().Position();
    // The eye sits at the sight, else at the gun, else 1.6 m above the tank's origin, then 0.2 m
    // up and 0.3 m back along the aim. The field of view narrows from 30 degrees at no zoom to 8
    // at full.
    if (scoped) {
        const Vec3 d = muzzle ? muzzle->GetTransform().Forward()
                              : eng::math::Euler(-pitch, hullYaw + yaw, 0) * eng::math::kForward;
        const Vec3 eye = sight ? sight->GetTransform().Position()
                         : gun ? gun->GetTransform().Position()
                               : pos + Vec3(0, 1.6f, 0);
        // Covers a share of the remaining gap per frame, 0.3 at 60 frames a second. The clamp
        // stops a long frame from overshooting: 0.1 s would give 1.8.
        ct.SetPosition(eng::math::Lerp(ct.Position(), eye + Vec3(0, 0.2f, 0) - d * 0.3f, Clamp01(18 * dt)));
        ct.SetRotation(eng::math::Slerp(ct.Rotation(), eng::math::LookRotation(d), 18 * dt));
        cam->fieldOfView += (30 - 22 * Clamp01(zoom) - cam->fieldOfView) * Clamp01(12 * dt);
    } else {
        // The camera circles 12 m behind the turret and sinks as the gun rises: pitch 6 gives 12
        // degrees, pitch -20 gives 38. Pitch 15 would give 3 and is held at 5, which keeps the
        // camera above its pivot.
        float a = 18 - pitch;
        if (a < 5) a = 5;
        a = std::min(a, 60.0f);
        const Vec3 pivot = pos + Vec3(0, 1.8f, 0);
        const Vec3 target = pivot + eng::math::Euler(a, hullYaw + yaw, 0) * Vec3(0, 0, -12);
        ct.SetPosition(eng::math::Lerp(ct.Position(), target, Clamp01(10 * dt)));
        // Measured from the smoothed position, not the target, so the tank stays in view while the
        // camera lags. A near-zero vector has no direction and is skipped.
        const Vec3 look = pivot - ct.Position();
        if (eng::math::Dot(look, look) > 0.001f)
            ct.SetRotation(eng::math::Slerp(ct.Rotation(), eng::math::LookRotation(look), 10 * dt));
        cam->fieldOfView += (60 - cam->fieldOfView) * Clamp01(8 * dt);
    }
}

// Built once from the skin and then shared, so a caller wanting another size copies it first, as
// the pause menu does.
const eng::GuiStyle& NetTankController::CenteredLabel(eng::Gui& gui) {
    static eng::GuiStyle centered = [&] {
        eng::GuiStyle s = gui.skin.label;
        s.alignment = eng::TextAnchor::MiddleCenter;
        s.fontSize = 12;
        return s;
    }();
    return centered;
}

void NetTankController::OnGUI() {
    if (!IsSpawned()) return;
    eng::Camera* cam = eng::Camera::Main(GetScene());
    if (!cam) return;
    eng::Gui& gui = GetScene().System<eng::Gui>();
    const eng::Vec2 s = GetInput().ScreenSize();
    if (!IsOwner()) {
        if (!dead) DrawLabel(gui, *cam, s.y);
        return;
    }
    if (!dead) DrawSight(gui, s.x, s.y);
    if (!menuOpen)
        gui.Label(Rect(16, 16, 360, 20),
                  std::string("Esc — меню/выход · ПКМ — ") + (scoped ? "третье лицо, колесо — зум" : "прицел"),
                  CenteredLabel(gui));
    // Drawn last so that it covers the sight.
    if (menuOpen) DrawPauseMenu(gui, GetScene(), menuOpen, confirmExit);
}

void NetTankController::DrawLabel(eng::Gui& gui, eng::Camera& cam, float H) {
    const Vec3 sp = cam.WorldToScreenPoint(GetTransform().Position() + Vec3(0, 3, 0));
    // A point behind the camera has no valid place on screen; without this its label would appear
    // in front.
    if (sp.z <= 0) return;
    // Screen points count up from the bottom and the interface down from the top: at height 1080,
    // a y of 800 becomes 280.
    const float x0 = sp.x - 35, y0 = H - sp.y;
    gui.Fill(Rect(x0 - 1, y0 - 1, 72, 8), Color(0, 0, 0, 1));
    gui.Fill(Rect(x0, y0, 70, 6), Color(1, 0, 0, 1));
    // With 45 of 100 points the bar is 31.5 of 70 pixels wide. The clamp matters because hit
    // points and tank index are separate variables, so one may briefly be ahead of the other.
    gui.Fill(Rect(x0, y0, 70 * Clamp01(netHp.Get() / maxHp), 6),
             teamA ? Color(0.3f, 0.9f, 0.3f, 1) : Color(0.95f, 0.55f, 0.4f, 1));
    gui.Label(Rect(x0 - 40, y0 - 18, 150, 18), PlayerName(), CenteredLabel(gui));
}

void NetTankController::DrawSight(eng::Gui& gui, float W, float H) {
    const float cx = W / 2, cy = H / 2;
    if (!scoped) {
        const Color white(1, 1, 1, 0.85f);
        gui.Fill(Rect(cx - 9, cy - 1, 18, 2), white);
        gui.Fill(Rect(cx - 1, cy - 9, 2, 18), white);
        return;
    }
    // At a height of 1000 this leaves a clear square from 80 to 920. The side panels span only
    // that stretch, since overlapping translucent panels would look darker at the corners.
    const float c = 0.42f * H;
    const Color shade(0, 0, 0, 0.82f);
    gui.Fill(Rect(0, 0, W, cy - c), shade);
    gui.Fill(Rect(0, cy + c, W, H - (cy + c)), shade);
    gui.Fill(Rect(0, cy - c, cx - c, 2 * c), shade);
    gui.Fill(Rect(cx + c, cy - c, W - (cx + c), 2 * c), shade);
    const Color green(0.1f, 0.9f, 0.2f, 0.95f);
    gui.Fill(Rect(cx - c, cy - 1, c - 20, 2), green);
    gui.Fill(Rect(cx + 20, cy - 1, c - 20, 2), green);
    gui.Fill(Rect(cx - 1, cy - c, 2, c - 20), green);
    gui.Fill(Rect(cx - 1, cy + 20, 2, c - 20), green);
    gui.Fill(Rect(cx - 2, cy - 2, 4, 4), green);
    gui.Label(Rect(cx - 50, cy + c - 26, 100, 20), fmt::format("x{:.1f}", 2 + 5.5f * Clamp01(zoom)),
              CenteredLabel(gui));
}

// Shows one of two pages, the menu or the exit question, and reports choices by writing to the
// caller's two flags. The background colour belongs to the shared Gui, so both ways out restore
// it.
void NetTankController::DrawPauseMenu(eng::Gui& gui, eng::Scene& scene, bool& menuOpen, bool& confirmExit) {
    const eng::Vec2 s = scene.GetInput().ScreenSize();
    gui.Fill(Rect(0, 0, s.x, s.y), Color(0, 0, 0, 0.55f));
    const float px = (s.x - 320) / 2, py = (s.y - 170) / 2;
    gui.Fill(Rect(px, py, 320, 170), Color(0.12f, 0.16f, 0.13f, 0.96f));
    eng::GuiStyle title = CenteredLabel(gui);
    title.fontSize = 18;
    title.bold = true;
    const Color saved = gui.backgroundColor;
    const Color green(0.3f, 0.6f, 0.3f, 1);
    if (!confirmExit) {
        gui.Label(Rect(px, py + 14, 320, 28), "ПАУЗА", title);
        gui.backgroundColor = Color(0.95f, 0.55f, 0.12f, 1);
        if (gui.Button(Rect(px + 40, py + 56, 240, 42), "← Выход в ангар")) confirmExit = true;
        gui.backgroundColor = green;
        if (gui.Button(Rect(px + 40, py + 106, 240, 40), "Продолжить (Esc)")) menuOpen = false;
    } else {
        gui.Label(Rect(px, py + 18, 320, 28), "Выйти в ангар?", title);
        gui.backgroundColor = Color(0.85f, 0.25f, 0.2f, 1);
        if (gui.Button(Rect(px + 30, py + 70, 120, 48), "Да")) {
            // The flags and the colour are settled before LeaveToHangar, because it reloads the
            // scene and the tank holding the flags may not outlast that. For the same reason
            // nothing is drawn afterwards.
            confirmExit = false;
            menuOpen = false;
            gui.backgroundColor = saved;
            NetGame::LeaveToHangar(scene);
            return;
        }
        gui.backgroundColor = green;
        if (gui.Button(Rect(px + 170, py + 70, 120, 48), "Нет")) confirmExit = false;
    }
    gui.backgroundColor = saved;
}

}  // namespace game
