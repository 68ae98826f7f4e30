#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

namespace eng {

// A light at its object's transform. A directional light shines along the object's forward (+Z)
// axis; a point light shines from the object's position and fades to nothing at `range`.
class Light : public Component {
public:
    enum class Type { Directional, Point };

    Type type = Type::Directional;
    Color color{1, 1, 1, 1};
    float intensity = 1;
    float range = 10;  // metres, point lights only

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace eng
