#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"
#include "engine/math/Ray.h"

namespace eng {

class Scene;

// A view of the scene from its object's transform, looking along +Z with +Y up. Screen points
// are pixels with the origin at the bottom left of the window (the window size is the input's
// ScreenSize); +X in the world to the camera's right is +X on screen.
class Camera : public Component {
public:
    enum class Clear {
        Sky,         // the procedural gradient sky of RenderSettings
        SolidColor,  // `background`
        DepthOnly,   // keep the picture drawn so far (an overlay camera)
    };
    // A rectangle in fractions of the screen, origin at the bottom left.
    struct Rect {
        float x = 0, y = 0, width = 1, height = 1;
    };

    float fieldOfView = 60;  // vertical, degrees
    float nearClip = 0.3f;   // metres
    float farClip = 1000;    // metres
    Rect viewport;
    float depth = 0;  // cameras render in ascending depth
    Clear clear = Clear::Sky;
    Color background{0.19f, 0.3f, 0.47f, 1};

    // The first enabled camera tagged "MainCamera", or null.
    static Camera* Main(Scene& scene);

    // The viewport in pixels of a screen of `screen` pixels: (x, y, width, height), at least 1 wide
    // and high.
    Vec4 PixelRect(Vec2 screen) const;
    Vec4 PixelRect() const;
    float Aspect() const;

    // World to camera space (+X right, +Y up, +Z forward; scale of the object ignored).
    Mat4 ViewMatrix() const;
    // Camera space to GL clip space for this aspect (width / height).
    Mat4 ProjectionMatrix(float aspect) const;

    // Pixels (x, y) of a world point, z = its distance in metres in front of the camera (negative
    // behind it).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The ray from the near plane through a screen pixel.
    Ray ScreenPointToRay(Vec2 pixel) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
