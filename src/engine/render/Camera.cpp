/*
 * Turns the camera's transform, field of view, clip distances and viewport fractions into
 * matrices, pixel rectangles and conversions between world and screen. WorldToScreenPoint and
 * ScreenPointToRay start from the same PixelRect and the same clamped angle, so a change to one
 * needs the matching change in the other. Nothing is cached; results follow the fields and
 * transform at the moment of the call. Main finds only cameras that OnEnable has put in
 * RenderWorld.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/render/RenderWorld.h"

namespace eng {

Camera* Camera::Main(Scene& scene) {
    for (Camera* c : scene.System<RenderWorld>().Cameras())
        if (c->Object().Tag() == "MainCamera") return c;
    return nullptr;
}

Vec4 Camera::PixelRect(Vec2 screen) const {
    // Edges are clamped before subtracting, so a viewport hanging off the screen is cut, not
    // shifted: x = -0.25, width = 0.5 on 800 pixels gives 0 to 200.
    const float x0 = std::clamp(viewport.x, 0.0f, 1.0f) * screen.x;
    const float y0 = std::clamp(viewport.y, 0.0f, 1.0f) * screen.y;
    const float x1 = std::clamp(viewport.x + viewport.width, 0.0f, 1.0f) * screen.x;
    const float y1 = std::clamp(viewport.y + viewport.height, 0.0f, 1.0f) * screen.y;
    return Vec4(x0, y0, std::max(1.0f, x1 - x0), std::max(1.0f, y1 - y0));
}

Vec4 Camera::PixelRect() const {
    return PixelRect(GetInput().ScreenSize());
}

float Camera::Aspect() const {
    const Vec4 r = PixelRect();
    return r.z / r.w;
}

Mat4 Camera::ViewMatrix() const {
    const Transform& t = GetTransform();
    return glm::inverse(math::TRS(t.Position(), t.Rotation(), Vec3(1)));
}

Mat4 Camera::ProjectionMatrix(float aspect) const {
    // Left-handed: camera +Z goes into the screen, so clip w is +z and NDC x keeps camera +X.
    const float n = std::max(nearClip, 1e-4f);
    // Keeps f above n, or the divisions by f - n below would fail.
    const float f = std::max(farClip, n * 1.001f);
    const float t = 1.0f / std::tan(math::Clamp(fieldOfView, 0.01f, 179.0f) * math::kDeg2Rad * 0.5f);
    Mat4 p(0.0f);
    p[0][0] = t / aspect;
    p[1][1] = t;
    // With p[3][2] this maps view z = n to -1 and z = f to +1 after the divide by w.
    p[2][2] = (f + n) / (f - n);
    p[2][3] = 1;
    p[3][2] = -2 * f * n / (f - n);
    return p;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const Vec4 rect = PixelRect();
    const Vec4 view = ViewMatrix() * Vec4(world, 1);
    const Vec4 clip = ProjectionMatrix(rect.z / rect.w) * view;
    // Avoids dividing by zero in the camera's own plane. Points behind keep a negative w and come
    // out mirrored, so callers must check the returned z.
    const float w = std::abs(clip.w) > 1e-7f ? clip.w : 1e-7f;
    const Vec2 ndc(clip.x / w, clip.y / w);
    return Vec3(rect.x + (ndc.x + 1) * 0.5f * rect.z, rect.y + (ndc.y + 1) * 0.5f * rect.w, view.z);
}

Ray Camera::ScreenPointToRay(Vec2 pixel) const {
    const Vec4 rect = PixelRect();
    const Vec2 ndc((pixel.x - rect.x) / rect.z * 2 - 1, (pixel.y - rect.y) / rect.w * 2 - 1);
    const float tanHalf = std::tan(math::Clamp(fieldOfView, 0.01f, 179.0f) * math::kDeg2Rad * 0.5f);
    const Vec3 local(ndc.x * tanHalf * (rect.z / rect.w), ndc.y * tanHalf, 1);
    const Transform& t = GetTransform();
    const Quat rot = t.Rotation();
    Ray ray;
    // local.z is 1, so scaling by the near distance lands exactly on the near plane; normalising
    // first would break that.
    ray.origin = t.Position() + rot * (local * std::max(nearClip, 1e-4f));
    ray.direction = glm::normalize(rot * local);
    return ray;
}

void Camera::OnEnable() {
    GetScene().System<RenderWorld>().Add(this);
}
void Camera::OnDisable() {
    GetScene().System<RenderWorld>().Remove(this);
}

}  // namespace eng
