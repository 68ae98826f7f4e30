/*
 * Widens a polyline into triangles facing the eye. Side finds the offset at each point and Append
 * joins neighbouring offsets into quads.
 */
#include "engine/render/Ribbon.h"

namespace eng {
namespace {

// Half-width offset at point i, perpendicular to the line and to the view direction.
Vec3 Side(const std::vector<RibbonPoint>& pts, size_t i, Vec3 eye) {
    // Inner points take their direction from both neighbours, end points from their single
    // segment.
    const size_t prev = i > 0 ? i - 1 : i, next = i + 1 < pts.size() ? i + 1 : i;
    Vec3 along = pts[next].position - pts[prev].position;
    if (glm::dot(along, along) < 1e-12f) along = Vec3(0, 0, 1);
    Vec3 side = glm::cross(along, eye - pts[i].position);
    const float len = glm::length(side);
    // A line seen end-on has no sideways direction, so the strip narrows to nothing there.
    if (len < 1e-9f) return Vec3(0);
    return side * (0.5f * pts[i].width / len);
}

}  // namespace

void Ribbon::Append(const std::vector<RibbonPoint>& pts, Vec3 eye, std::vector<RibbonVertex>& out) {
    if (pts.size() < 2) return;
    Vec3 sidePrev = Side(pts, 0, eye);
    for (size_t i = 1; i < pts.size(); ++i) {
        const Vec3 side = Side(pts, i, eye);
        const RibbonPoint& a = pts[i - 1];
        const RibbonPoint& b = pts[i];
        const RibbonVertex a0{a.position - sidePrev, a.color}, a1{a.position + sidePrev, a.color};
        const RibbonVertex b0{b.position - side, b.color}, b1{b.position + side, b.color};
        // The next segment starts from this one's end offset, which leaves no gap at the joint.
        out.insert(out.end(), {a0, a1, b1, a0, b1, b0});
        sidePrev = side;
    }
}

}  // namespace eng
