#pragma once

#include <string>

namespace eng::gl {

// GLSL ES 3.00 sources of the renderer's programs. Attribute locations are fixed (see
// GlRenderer): 0 position, 1 normal, 2 uv; per instance 3-6 model matrix, 7-9 normal matrix,
// 10 colour, 11 emission (rgb) and glossiness (a).
extern const char* const kMeshVertex;
// The lit program's fragment shader for exactly `pointLights` point lights (0 to kMaxPointLights),
// with or without sampling the main texture (without, the surface is its colour alone).
std::string LitFragment(int pointLights, bool textured);
extern const char* const kUnlitFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kRibbonVertex;
extern const char* const kRibbonFragment;

// Point lights the lit program takes per camera.
inline constexpr int kMaxPointLights = 4;

}  // namespace eng::gl
