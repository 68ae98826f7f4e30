#include "engine/render/gl/GlShaderSources.h"

namespace eng::gl {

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
out vec4 vColor;
out vec4 vEmission;
void main() {
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUV = aUV;
    vColor = aColor;
    vEmission = aEmission;
    gl_Position = uViewProj * world;
}
)";

// Shared tail of both surface programs: exp^2 fog towards the fog colour.
#define BRONYA_FOG_GLSL                                    \
    "uniform vec3 uEye;\n"                                 \
    "uniform vec3 uFogColor;\n"                            \
    "uniform float uFogDensity;\n"                         \
    "vec3 ApplyFog(vec3 c, vec3 world) {\n"                \
    "    float x = uFogDensity * distance(world, uEye);\n" \
    "    return mix(uFogColor, c, exp(-x * x));\n"         \
    "}\n"

// The point-light loop has a fixed length, POINT_LIGHTS, defined in front of the source: one
// program per count (see LitFragment). A software rasteriser runs every iteration of a loop with
// a bound known only at run time for every pixel, lights or not.
static const char* const kLitFragmentBody = "precision highp float;\n" BRONYA_FOG_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vEmission;
uniform sampler2D uMainTex;
uniform vec3 uAmbient;
uniform vec3 uSunDir;    // direction the sunlight travels
uniform vec3 uSunColor;  // colour times intensity; black without a sun
#if POINT_LIGHTS > 0
uniform vec4 uPointPos[POINT_LIGHTS];    // xyz position, w range
uniform vec3 uPointColor[POINT_LIGHTS];  // colour times intensity
#endif
out vec4 fragColor;
void main() {
    vec4 tex = texture(uMainTex, vUV);
    vec3 albedo = vColor.rgb * tex.rgb;
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    vec3 v = normalize(uEye - vWorld);
    float gloss = vEmission.a;
    float shininess = exp2(1.0 + 9.0 * gloss);
    vec3 l = -uSunDir;
    float ndl = max(dot(n, l), 0.0);
    vec3 diffuse = uAmbient + uSunColor * ndl;
    float highlight = ndl > 0.0 ? pow(max(dot(n, normalize(l + v)), 0.0), shininess) : 0.0;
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
    fragColor = vec4(ApplyFog(c, vWorld), vColor.a * tex.a);
}
)";

std::string LitFragment(int pointLights) {
    return "#version 300 es\n#define POINT_LIGHTS " + std::to_string(pointLights) + "\n" + kLitFragmentBody;
}

const char* const kUnlitFragment = "#version 300 es\nprecision highp float;\n" BRONYA_FOG_GLSL R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vEmission;
uniform sampler2D uMainTex;
out vec4 fragColor;
void main() {
    vec4 tex = texture(uMainTex, vUV);
    vec3 c = vColor.rgb * tex.rgb + vEmission.rgb;
    fragColor = vec4(ApplyFog(c, vWorld), vColor.a * tex.a);
}
)";

const char* const kSkyVertex = R"(#version 300 es
out vec2 vNdc;
void main() {
    // One triangle over the whole viewport.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    vec3 c = dir.y >= 0.0 ? mix(uHorizon, uTop, pow(dir.y, 0.6))
                          : mix(uHorizon, uGround, pow(min(-dir.y * 4.0, 1.0), 0.5));
    fragColor = vec4(c, 1.0);
}
)";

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

const char* const kRibbonFragment = "#version 300 es\nprecision highp float;\n" BRONYA_FOG_GLSL R"(
in vec3 vWorld;
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vec4(ApplyFog(vColor.rgb, vWorld), vColor.a);
}
)";

}  // namespace eng::gl
