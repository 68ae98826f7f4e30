/*
 * Copies the turret's state into an optional GunView once per late update and lets Step move the
 * camera from that snapshot. Step tests sight, then cockpit, then chase; the first two return
 * early, so one view alone sets pose and field of view in a step. Chase is also the fallback when
 * the gun or the point a closer view needs is absent.
 */
#include "game/tank/TankCameraFollow.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "game/weapons/TurretController.h"

namespace game {

using eng::Quat;
using eng::Vec3;
namespace math = eng::math;

namespace {

// Share of the remaining gap to close in this step. The clamp keeps a long frame from
// overshooting: rate 18 gives 0.36 at 0.02 s, but 1 instead of 1.8 at 0.1 s.
float Ease(float rate, float dt) {
    return math::Clamp01(rate * dt);
}

}  // namespace

void TankCameraFollow::OnCreate() {
    cam = Get<eng::Camera>();
}

void TankCameraFollow::LateUpdate() {
    std::optional<GunView> view;
    const eng::SceneObject* tank = target.Get();
    if (const TurretController* gun = tank ? tank->Get<TurretController>() : nullptr) {
        eng::SceneObject* m = gun->muzzle.Get();
        // The values are positional, so their order must match the fields of GunView; swapped
        // floats would still compile.
        view = GunView{gun->Zoom01(),
                       gun->sightThreshold,
                       gun->IsSighting(),
                       gun->CockpitView,
                       m ? &m->GetTransform() : nullptr,
                       gun->LookYaw(),
                       gun->CamPitch()};
    }
    Step(view, GetTime().DeltaTime());
}

void TankCameraFollow::EaseFov(float targetFov, float rate, float dt) {
    if (eng::Camera* c = cam.Get()) c->fieldOfView += (targetFov - c->fieldOfView) * Ease(rate, dt);
}

void TankCameraFollow::EasePose(Vec3 pos, Quat rot, float rate, float dt) {
    eng::Transform& t = GetTransform();
    const float f = Ease(rate, dt);
    t.SetPosition(t.Position() + (pos - t.Position()) * f);
    t.SetRotation(math::Slerp(t.Rotation(), rot, f));
}

void TankCameraFollow::Step(const std::optional<GunView>& gun, float dt) {
    if (!cam) cam = Get<eng::Camera>();
    eng::Transform& t = GetTransform();

    if (gun && gun->sighting && sight) {
        const eng::Transform& s = sight->GetTransform();
        EasePose(s.Position(), s.Rotation(), 18, dt);
        const float th = gun->sightThreshold;
        // Zoom past the threshold is stretched to 0..1: threshold 0.6 and zoom 0.8 give 0.5, so
        // the field of view heads for 17 degrees. A threshold of 1 would divide by zero.
        const float z = th == 1 ? 0 : math::Clamp01((gun->zoom01 - th) / (1 - th));
        EaseFov(26 - 18 * z, 12, dt);
        return;
    }
    if (gun && gun->cockpit && gun->muzzle) {
        const eng::Transform& m = *gun->muzzle;
        const Vec3 pos = m.Position() - 2.2f * m.Forward() + 0.65f * math::kUp;
        EasePose(pos, math::LookRotation(m.Forward(), math::kUp), 16, dt);
        EaseFov(62, 8, dt);
        return;
    }
    eng::SceneObject* tank = target.Get();
    if (!tank) return;
    const eng::Transform& tt = tank->GetTransform();
    const Vec3 fwd = tt.Forward();
    const float yaw = gun ? gun->lookYaw : math::Heading(fwd.x, fwd.z);
    const float pitch = gun ? gun->camPitch : kHullPitch;
    // Here zoom counts as a share of the threshold: zoom 0.3 of 0.6 gives 0.5, hence 9.5 m at the
    // default distances and a 50 degree field of view.
    const float z = gun && gun->sightThreshold != 0 ? math::Clamp01(gun->zoom01 / gun->sightThreshold) : 0;
    const Vec3 pivot = tt.Position() + pivotHeight * math::kUp;
    const Vec3 back(0, 0, -(distance + z * (closeDistance - distance)));
    const Vec3 desired = pivot + math::Rotate(math::Euler(pitch, yaw, 0), back);

    t.SetPosition(t.Position() + (desired - t.Position()) * Ease(smooth, dt));
    const Vec3 toPivot = pivot - t.Position();
    // Aims from the position just eased, not the desired one, so the look direction fits where the
    // camera really is. Within about 3 cm of the pivot the direction is too short to use and the
    // old rotation stays.
    if (math::Dot(toPivot, toPivot) > 0.001f)
        t.SetRotation(math::Slerp(t.Rotation(), math::LookRotation(toPivot, math::kUp), Ease(smooth, dt)));
    EaseFov(60 - 20 * z, 8, dt);
}

}  // namespace game
