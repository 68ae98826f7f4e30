/*
 * Holds the GLSL ES 3.00 sources for meshes, sky and ribbons. kMeshVertex feeds both the unlit
 * fragment shader and the lit ones that LitFragment assembles, so its outputs must match their
 * inputs in name, type and flat qualifier. The fog text is pasted into the surface and ribbon
 * shaders, which therefore all take the same eye and fog uniforms. The sky has its own pair, which
 * needs no vertex buffer and applies no fog.
 */
#include "engine/render/gl/GlShaderSources.h"

namespace eng::gl {

// Locations 0 to 2 come from the mesh, 3 to 11 from the instance. A matrix takes one location per
// column, so aModel fills 3 to 6 and aNormalMatrix 7 to 9, which is why aColor sits at 10. The
// alpha of aEmission is a glossiness that sets the highlight exponent: 0 gives 2, 0.5 about 45,
// and 1 gives 1024.
const char* const kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMatrix;
layout(location = 10) in vec4 aColor;
layout(location = 11) in vec4 aEmission;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
// One value per instance: not interpolated.
flat out vec4 vColor;
flat out vec4 vEmission;
flat out float vShininess;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUV = aUV;
    vColor = aColor;
    vEmission = aEmission;
    vShininess = exp2(1.0 + 9.0 * aEmission.a);
    gl_Position = uViewProj * world;
}
)";

// Shared tail of both surface programs: exp^2 fog towards the fog colour.
#define BRONYA_FOG_GLSL                                    \
    "uniform vec3 uEye;\n"                                 \
    "uniform vec3 uFogColor;\n"                            \
    "uniform float uFogDensity;\n"                         \
    "vec3 ApplyFog(vec3 c, float eyeDistance) {\n"         \
    "    float x = uFogDensity * eyeDistance;\n"           \
    "    return mix(uFogColor, c, exp(-x * x));\n"         \
    "}\n"

// The point-light loop has a fixed length, POINT_LIGHTS, and TEXTURED says whether a texture is
// sampled at all; both are defined in front of the source, one program per combination (see
// LitFragment). A software rasteriser runs every iteration of a loop with a bound known only at
// run time for every pixel, lights or not, and samples a white texture as dearly as any other.
static const char* const kLitFragmentBody = "precision highp float;\n" BRONYA_FOG_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
flat in vec4 vColor;
flat in vec4 vEmission;
flat in float vShininess;
#if TEXTURED
in vec2 vUV;
uniform sampler2D uMainTex;
#endif
uniform vec3 uAmbient;
uniform vec3 uSunDir;    // direction the sunlight travels
uniform vec3 uSunColor;  // colour times intensity; black without a sun
#if POINT_LIGHTS > 0
uniform vec4 uPointPos[POINT_LIGHTS];    // xyz position, w range
uniform vec3 uPointColor[POINT_LIGHTS];  // colour times intensity
#endif
out vec4 fragColor;
void main() {
#if TEXTURED
    vec4 tex = texture(uMainTex, vUV);
#else
    const vec4 tex = vec4(1.0);
#endif
    vec3 albedo = vColor.rgb * tex.rgb;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 toEye = uEye - vWorld;
    float eyeDistance = length(toEye);
    vec3 v = toEye / max(eyeDistance, 1e-6);
    float gloss = vEmission.a;
    vec3 l = -uSunDir;
    float ndl = max(dot(n, l), 0.0);
    vec3 diffuse = uAmbient + uSunColor * ndl;
    float highlight = ndl > 0.0 ? pow(max(dot(n, normalize(l + v)), 0.0), vShininess) : 0.0;
    vec3 specular = uSunColor * highlight * gloss * 0.5;
#if POINT_LIGHTS > 0
    for (int i = 0; i < POINT_LIGHTS; ++i) {
        vec3 d = uPointPos[i].xyz - vWorld;
        float dist = length(d);
        float fall = clamp(1.0 - (dist * dist) / (uPointPos[i].w * uPointPos[i].w), 0.0, 1.0);
        diffuse += uPointColor[i] * max(dot(n, d / max(dist, 1e-4)), 0.0) * fall * fall;
    }
#endif
    vec3 c = albedo * diffuse + specular + vEmission.rgb;
    fragColor = vec4(ApplyFog(c, eyeDistance), vColor.a * tex.a);
}
)";

// The version directive has to come first in a shader, so the defines go right after it and before
// the body. With 0 lights the preprocessor drops the light arrays as well as the loop, since GLSL
// has no zero-length arrays. Point lights fade to nothing at their range: at distance 5 with range
// 10, fall is 1 - 25/100 = 0.75 and the light is scaled by 0.5625. Only the sun adds a specular
// highlight.
std::string LitFragment(int pointLights, bool textured) {
    return "#version 300 es\n#define POINT_LIGHTS " + std::to_string(pointLights) + "\n#define TEXTURED " +
           (textured ? "1" : "0") + "\n" + kLitFragmentBody;
}

// There is no untextured variant here: uMainTex is always sampled, so a plain colour needs a white
// texture bound. Fog with density 0.02 at distance 50 keeps exp(-1), about 37%, of the colour;
// density 0 leaves it unchanged.
const char* const kUnlitFragment = "#version 300 es\nprecision highp float;\n" BRONYA_FOG_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
flat in vec4 vColor;
flat in vec4 vEmission;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() {
    vec4 tex = texture(uMainTex, vUV);
    vec3 c = vColor.rgb * tex.rgb + vEmission.rgb;
    fragColor = vec4(ApplyFog(c, distance(vWorld, uEye)), vColor.a * tex.a);
}
)";

// Drawn as three vertices without attributes: ids 0, 1 and 2 give (-1,-1), (3,-1) and (-1,3),
// which cover the viewport. Depth comes out as exactly 1, so against a depth buffer cleared to 1
// the test must accept equal values.
const char* const kSkyVertex = R"(#version 300 es
uniform mat4 uInvViewProj;
out vec4 vFar;
void main() {
    // One triangle over the whole viewport. The point on the far plane behind a pixel, before its
    // division by w, is linear across the screen: interpolated here rather than found per pixel.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vFar = uInvViewProj * vec4(p, 1.0, 1.0);
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The division by w has to happen per pixel, because only the undivided point is linear across the
// screen. Both branches give uHorizon at dir.y = 0, so there is no seam. Below it the ground
// colour comes in quickly: dir.y = -0.0625 is halfway, and -0.25 or lower is fully uGround.
const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec4 vFar;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec3 dir = normalize(vFar.xyz / vFar.w - uEye);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6))
                          : mix(uHorizon, uGround, sqrt(min(-dir.y * 4.0, 1.0)));
    fragColor = vec4(c, 1.0);
}
)";

// Positions arrive in world space, so there is no model matrix, and ribbons of different objects
// can share one draw. The colour is interpolated here, unlike the flat one of meshes, so it can
// fade along a ribbon.
const char* const kRibbonVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec3 vWorld;
out vec4 vColor;
void main() {
    vWorld = aPosition;
    vColor = aColor;
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// Fog changes only the colour; alpha passes through, so a distant ribbon takes on the fog colour
// but keeps its opacity.
const char* const kRibbonFragment = "#version 300 es\nprecision highp float;\n" BRONYA_FOG_GLSL R"(
in vec3 vWorld;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(ApplyFog(vColor.rgb, distance(vWorld, uEye)), vColor.a);
}
)";

}  // namespace eng::gl
