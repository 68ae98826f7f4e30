/*
 * Turns one tank command per frame into aim, camera placement and shots. Update settles zoom or
 * scope first, then follows one of two paths: UpdateSokol moves the marker and solves the launch,
 * while DirectAim pitches the gun and places the camera behind it. Either path runs before its
 * fire call, so a shot uses the aim of the same frame. The lob path passes its result through
 * launchVel and solved, which the arc preview and FireLob both read. Both kinds of shot restart
 * the one reload clock, lastFire.
 */
#include "game/weapons/ArtilleryController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/input/Input.h"
#include "engine/objects/PrimitiveObject.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "game/flow/GameState.h"
#include "game/input/TankInput.h"
#include "game/sound/TankAudio.h"
#include "game/tank/TankCameraFollow.h"
#include "game/tank/TankCommands.h"
#include "game/tank/TankController.h"
#include "game/tank/TankCrew.h"
#include "game/tank/TankModules.h"
#include "game/tank/TankStats.h"
#include "game/weapons/Projectile.h"
#include "game/world/MapBuilder.h"
#include "game/world/Mats.h"

namespace game {

using eng::Quat;
using eng::Vec3;
namespace math = eng::math;

namespace {

constexpr eng::Color kArcShellColor{1, 0.7f, 0.2f, 1};
constexpr eng::Color kApTracer{1, 0.9f, 0.4f, 1};

Vec3 Flat(Vec3 v) {
    return Vec3(v.x, 0, v.z);
}

Vec3 SafeNormalized(Vec3 v) {
    const float len = math::Length(v);
    return len < 0.00001f ? Vec3(0) : v / len;
}

}  // namespace

float ArtilleryController::EffReload() const {
    return reload * (modules ? modules->ReloadMul() : 1.0f);
}

// The fraction is taken of the current reload time, so a change in the module multiplier rescales
// a reload already running: 5 s into 15 s is 0.33, but 0.17 if the multiplier becomes 2. A total
// of zero or less counts as loaded and avoids the division.
float ArtilleryController::ReloadProgress() const {
    const float total = EffReload();
    if (total <= 0) return 1;
    return math::Clamp01(static_cast<float>(GetTime().Now() - lastFire) / total);
}

float ArtilleryController::ReloadSecondsLeft() const {
    return std::max(0.0f, EffReload() * (1 - ReloadProgress()));
}

bool ArtilleryController::SolveBallistic(Vec3 start, Vec3 target, Vec3& vel) const {
    return SolveLaunch(start, target, arcSpeed, vel);
}

bool ArtilleryController::SolveLaunch(Vec3 start, Vec3 target, float speed, Vec3& vel) {
    const float dx = target.x - start.x;
    const float dz = target.z - start.z;
    const float a = std::sqrt(dx * dx + dz * dz);
    const float dy = target.y - start.y;
    // Almost overhead there is no usable horizontal direction, and the divisions by the distance
    // below would blow up.
    if (a < 0.3f) {
        vel = math::kUp * speed;
        return false;
    }
    const float v = speed;
    const float v2 = v * v;
    // The discriminant of the launch-angle equation; negative means the target is beyond reach at
    // this speed. Subtracting its root picks the flatter arc: at 45 m/s, 100 m away on level
    // ground, the root is about 1771 and the angle about 14.5 degrees.
    const float d = v2 * v2 - G * (G * a * a + 2 * dy * v2);
    const float theta =
        d >= 0 ? std::max(0.0f, std::atan((v2 - std::sqrt(d)) / (G * a))) : 45 * math::kDeg2Rad;
    vel = Vec3(dx, 0, dz) / a * (v * std::cos(theta)) + math::kUp * (v * std::sin(theta));
    return true;
}

void ArtilleryController::SampleArc(Vec3 start, Vec3 vel, Vec3 gravity, std::vector<Vec3>& out) {
    out.clear();
    for (int i = 0; i < kArcMaxPoints; ++i) {
        const float t = kArcStep * static_cast<float>(i);
        const Vec3 p = start + vel * t + gravity * (0.5f * t * t);
        out.push_back(p);
        // The first three samples skip the terrain test, so a muzzle level with or below the
        // ground does not end the arc at once.
        if (i >= 3 && p.y <= MapBuilder::Height(p.x, p.z)) break;
        if (std::abs(p.x) > kArcLimit || std::abs(p.z) > kArcLimit) break;
    }
}

// Any of these may be absent on a given tank, so the references stay null and later uses check
// them first.
void ArtilleryController::Start() {
    cam = eng::Camera::Main(GetScene());
    follow = cam ? cam->Get<TankCameraFollow>() : nullptr;
    modules = Get<TankModules>();
    tankAudio = Get<TankAudio>();
    drive = Get<TankController>();
    crew = Get<TankCrew>();
    commands = Get<TankCommands>();
    BuildVisuals();
}

void ArtilleryController::BuildVisuals() {
    eng::Transform& root = GetTransform();
    eng::SceneObject* disc =
        eng::CreatePrimitive(GetScene(), eng::PrimitiveType::Cylinder, "AimMarker", false);
    disc->GetTransform().SetParent(&root, false);
    // The splash radius is read only here, so changing it after Start alters the blast but not the
    // drawn marker.
    disc->GetTransform().SetLocalScale(Vec3(2 * splash, 0.05f, 2 * splash));
    disc->Get<eng::MeshRenderer>()->SetMaterial(Mats::Emissive({1, 0.25f, 0.2f, 1}, 2.5f));
    disc->SetActive(false);
    marker = disc;

    eng::SceneObject* line = GetScene().Create("AimArc");
    line->GetTransform().SetParent(&root, false);
    eng::LineRenderer* lr = line->Add<eng::LineRenderer>();
    // The line hangs under the tank, but its points are world positions; in local space the arc
    // would turn and move with the hull.
    lr->useWorldSpace = true;
    lr->SetWidth(0.18f);
    lr->SetMaterial(Mats::Emissive({1, 0.7f, 0.2f, 1}, 2));
    arc = lr;
}

void ArtilleryController::ClearOverride() {
    if (drive) drive->aimingOverride = false;
}

// Hands back what Update took over: the hull's steering, the chase camera and the cursor. Without
// this the chase camera would stay off after the gun is disabled.
void ArtilleryController::OnDisable() {
    ClearOverride();
    if (follow) follow->SetEnabled(true);
    eng::Input& in = GetInput();
    in.SetCursorLocked(false);
    in.SetCursorVisible(true);
}

void ArtilleryController::Update() {
    if (!GameState::IsPlaying()) {
        ClearOverride();
        return;
    }
    eng::Input& in = GetInput();
    const TankCommand cmd = TankCommands::ReadFor(commands.Get(), in);
    if (indirect) {
        // A zoom input of 1 moves the value by half its range, so from 0.15 it reaches 0.65 and
        // crosses the default threshold of 0.5. The sight key jumps between two values on either
        // side of that default; a threshold outside 0.15 to 0.75 would stop it from switching
        // views.
        if (std::abs(cmd.zoom) > 0.0001f) zoom01 = math::Clamp01(zoom01 + 0.5f * cmd.zoom);
        if (cmd.sightPressed) zoom01 = BirdsEye() ? 0.15f : 0.75f;
    } else if (cmd.sightPressed) {
        directScoped = !directScoped;
    }
    // The main camera may not exist yet when Start runs, so the lookup is repeated until it
    // succeeds. It comes before the chase camera is switched off, so a camera found late is taken
    // over in the same frame.
    if (!cam) {
        cam = eng::Camera::Main(GetScene());
        if (cam) follow = cam->Get<TankCameraFollow>();
    }
    if (follow) follow->SetEnabled(false);
    if (!TankInput::TA()) {
        in.SetCursorLocked(true);
        in.SetCursorVisible(false);
    }
    const bool gunnerReady = !crew || !crew->GunnerDown();
    // A press while reloading or with the gunner down is dropped, not kept for later.
    const bool fire = cmd.firePressed && ReloadProgress() >= 1 && gunnerReady;

    if (BirdsEye()) {
        if (drive) drive->aimingOverride = true;
        if (marker) marker->SetActive(true);
        UpdateSokol(cmd);
        if (fire) FireLob();
    } else {
        DirectAim(cmd);
        if (marker) marker->SetActive(false);
        if (arc) arc->SetPositions({});
        if (fire) FireDirect();
    }
}

Vec3 ArtilleryController::LaunchPoint() const {
    if (muzzle) return muzzle->GetTransform().Position();
    return GetTransform().Position() + 1.2f * math::kUp;
}

// Covers a share of the remaining gap each frame: at rate 10 and 0.02 s, one fifth, so 60 towards
// 14 gives 50.8. The clamp makes a long frame land on the goal instead of passing it.
void ArtilleryController::EaseFov(float goal, float rate, float dt) {
    if (eng::Camera* c = cam.Get()) c->fieldOfView += (goal - c->fieldOfView) * math::Clamp01(rate * dt);
}

void ArtilleryController::UpdateSokol(const TankCommand& cmd) {
    const float dt = GetTime().DeltaTime();
    const eng::Transform& tank = GetTransform();
    const Vec3 p = tank.Position();

    // Look input is applied along the line from tank to marker: forward pushes the marker away,
    // sideways moves it across. With the marker on top of the tank that line vanishes, so the
    // hull's forward direction stands in.
    Vec3 f = Flat(aimPoint - p);
    if (math::Dot(f, f) < 0.01f) f = Flat(tank.Forward());
    f = SafeNormalized(f);
    const Vec3 r = math::Cross(math::kUp, f);

    if (cmd.aimPointSet) aimPoint = cmd.aimPoint;
    aimPoint += aimSpeed * (r * cmd.lookX + f * cmd.lookY);
    aimPoint.x = math::Clamp(aimPoint.x, -kMarkerLimit, kMarkerLimit);
    aimPoint.z = math::Clamp(aimPoint.z, -kMarkerLimit, kMarkerLimit);

    // The gun only traverses with the hull: the marker's bearing stays within aimLead of it.
    const float dx = aimPoint.x - p.x, dz = aimPoint.z - p.z;
    if (const float d = std::sqrt(dx * dx + dz * dz); d > 0.5f) {
        const Vec3 fwd = tank.Forward();
        const float hull = math::Heading(fwd.x, fwd.z);
        // With the hull at 90 degrees and the marker at 110, a lead of 12 puts the marker at 102,
        // at the same distance. The hull is then told to turn towards the launch direction, which
        // lets the marker swing further in later frames.
        const float off = math::Clamp(math::DeltaAngle(hull, math::Heading(dx, dz)), -aimLead, aimLead);
        const Vec3 dir = math::HeadingDir(hull + off);
        aimPoint.x = p.x + dir.x * d;
        aimPoint.z = p.z + dir.z * d;
    }
    // Sampled after every horizontal change, because the launch solution needs the ground height
    // at the final spot.
    aimPoint.y = MapBuilder::Height(aimPoint.x, aimPoint.z);

    if (eng::Camera* c = cam.Get()) {
        eng::Transform& ct = c->GetTransform();
        const float th = sightThreshold;
        // Stretches the zoom above the threshold to 0..1: zoom 0.75 with threshold 0.5 gives 0.5
        // and a camera height of 82.5 m. A threshold of 1 would divide by zero.
        const float z = th >= 1 ? 0 : math::Clamp01((zoom01 - th) / (1 - th));
        const float h = 45 + 75 * z;
        const Vec3 goal = aimPoint + h * math::kUp - 6.0f * f;
        const Vec3 pos = ct.Position() + (goal - ct.Position()) * math::Clamp01(12 * dt);
        ct.SetPosition(pos);
        const Vec3 toMarker = aimPoint - pos;
        const Vec3 look = math::Dot(toMarker, toMarker) < 0.001f ? -math::kUp : math::Normalized(toMarker);
        // Looking almost straight down, world up is nearly parallel to the view and cannot fix the
        // roll; the tank-to-marker direction keeps the picture steady.
        const Vec3 upHint = std::abs(look.y) > 0.95f ? f : math::kUp;
        ct.SetRotation(math::Slerp(ct.Rotation(), math::LookRotation(look, upHint), math::Clamp01(12 * dt)));
        c->fieldOfView = 60;
    }
    if (marker) marker->GetTransform().SetPositionAndRotation(aimPoint + 0.1f * math::kUp, Quat(1, 0, 0, 0));

    const Vec3 s = LaunchPoint();
    solved = SolveBallistic(s, aimPoint, launchVel);
    // A straight-up launch has no heading, so the previous hull yaw is kept.
    if (drive && launchVel.x * launchVel.x + launchVel.z * launchVel.z > 0.01f)
        drive->aimYaw = math::Heading(launchVel.x, launchVel.z);
    if (gun && solved) {
        const float horiz = std::sqrt(launchVel.x * launchVel.x + launchVel.z * launchVel.z);
        const float e = std::atan2(launchVel.y, horiz) * math::kRad2Deg;
        eng::Transform& g = gun->GetTransform();
        // Pitch is negated because raising the gun is a negative turn about x here. The shell
        // leaves along launchVel, so a gun still easing into place does not change its direction.
        g.SetLocalRotation(math::Slerp(g.LocalRotation(), math::Euler(-e, 0, 0), math::Clamp01(8 * dt)));
    }
    UpdateArc(s);
}

void ArtilleryController::UpdateArc(Vec3 start) {
    if (!arc) return;
    if (!solved) {
        arc->SetPositions({});
        return;
    }
    // The preview uses the physics world's gravity while the solver uses G; the two must agree for
    // the drawn arc to end at the marker.
    SampleArc(start, launchVel, GetScene().System<eng::PhysicsWorld>().Gravity(), arcPoints);
    arc->SetPositions(arcPoints);
}

void ArtilleryController::DirectAim(const TankCommand& cmd) {
    ClearOverride();
    const float dt = GetTime().DeltaTime();
    const bool scoped = directScoped && muzzle;
    const float rate = directScoped ? 0.5f : 1.0f;
    // A commanded elevation replaces the current one before look input is added, and the clamp
    // covers both. One unit of look is 2.6 degrees by default, half that when scoped.
    if (cmd.aimSet) gunElevation = cmd.aimElevation;
    gunElevation = math::Clamp(gunElevation + cmd.lookY * lookSens * rate, -minDepression, maxElevation);
    if (gun) {
        eng::Transform& g = gun->GetTransform();
        g.SetLocalRotation(
            math::Slerp(g.LocalRotation(), math::Euler(-gunElevation, 0, 0), math::Clamp01(10 * dt)));
    }
    eng::Camera* c = cam.Get();
    // The gun is already set by now, so aiming works without a camera.
    if (!c) return;
    eng::Transform& ct = c->GetTransform();
    if (scoped) {
        const eng::Transform& m = muzzle->GetTransform();
        const float k = math::Clamp01(16 * dt);
        ct.SetPosition(ct.Position() + (m.Position() - 0.3f * m.Forward() - ct.Position()) * k);
        ct.SetRotation(math::Slerp(ct.Rotation(), math::LookRotation(m.Forward()), k));
        EaseFov(14, 10, dt);
        return;
    }
    const eng::Transform& tank = GetTransform();
    const Vec3 p = tank.Position();
    const Vec3 fwd = tank.Forward();
    const float k = math::Clamp01(10 * dt);
    const Vec3 pos = ct.Position() + (p - 13.0f * fwd + 6.0f * math::kUp - ct.Position()) * k;
    ct.SetPosition(pos);
    const Vec3 lookAt = p + (1.5f + 0.12f * gunElevation) * math::kUp + 12.0f * fwd;
    ct.SetRotation(math::Slerp(ct.Rotation(), math::LookRotation(math::Normalized(lookAt - pos)), k));
    // Below the sight threshold, zoom narrows the view instead: 0.15 of 0.5 gives 54.6 degrees,
    // approaching 42 just before the bird's-eye view takes over.
    const float fovGoal =
        indirect ? 60 - 18 * (sightThreshold > 0 ? math::Clamp01(zoom01 / sightThreshold) : 1.0f) : 60;
    EaseFov(fovGoal, 8, dt);
}

float ArtilleryController::RollDamage() const {
    return eng::Random::Range(damageMin, damageMax);
}

void ArtilleryController::FireLob() {
    lastFire = GetTime().Now();
    if (tankAudio) tankAudio->PlayBoom();
    if (!solved) return;
    // Arc shells carry half the rolled damage, so a roll of 1000 to 1200 becomes 500 to 600,
    // together with the splash radius.
    Projectile::FireArc(GetScene(), LaunchPoint(), launchVel, Team::Player, owner.Get(), RollDamage() * 0.5f,
                        splash, kArcShellColor);
}

void ArtilleryController::FireDirect() {
    lastFire = GetTime().Now();
    if (tankAudio) tankAudio->PlayBoom();
    if (heShell) {
        // Unlike a lob, this shell follows the barrel itself, or the hull's forward direction if
        // there is no muzzle.
        const Vec3 dir = muzzle ? muzzle->GetTransform().Forward() : GetTransform().Forward();
        Projectile::FireArc(GetScene(), LaunchPoint(), dir * directSpeed, Team::Player, owner.Get(),
                            RollDamage() * 0.5f, splash, kArcShellColor);
    } else if (muzzle) {
        Projectile::Fire(muzzle->GetTransform(), Team::Player, owner.Get(), RollDamage(), directSpeed,
                         kApTracer, 0, ShellType::AP);
    }
}

}  // namespace game
