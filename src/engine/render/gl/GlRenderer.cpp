/*
 * Draws a scene through OpenGL ES 3, camera by camera. Render takes the cameras in depth order and
 * RenderCamera sets up the view, then Collect culls the mesh renderers and packs the rest into
 * instanced batches in one buffer. GatherLights picks the lights, and its count decides which lit
 * program DrawBatches uses. Opaque batches come first, then the sky, then blended batches and
 * ribbons. The batches, draw order and upload buffer are shared state that the next camera
 * overwrites, so a camera must be drawn completely before the next is collected. Init must succeed
 * before the first Render.
 */
#include "engine/render/gl/GlRenderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <cstring>
#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/TrailRenderer.h"
#include "engine/render/gl/GlProgram.h"
#include "engine/render/gl/GlResources.h"
#include "engine/render/gl/GlShaderSources.h"

namespace eng::gl {
namespace {

// The instance data fills nine locations from here, 3 to 11, and the mesh vertex shader has to
// declare the same ones.
constexpr int kFirstInstanceAttribute = 3;

// A plane n.p + d >= 0 for points on the inner side.
struct Plane {
    Vec3 n;
    float d;
};

// A point is inside the clip volume when -w <= x, y, z <= w. Each inequality is a sum or
// difference of two matrix rows: x >= -w becomes (row3 + row0) . p >= 0. GLM indexes by column
// first, so a row is gathered across the columns. The planes come out as left, right, bottom, top,
// near, far.
void ExtractFrustum(const Mat4& m, Plane out[6]) {
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const Vec4 rows[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
    for (int i = 0; i < 6; ++i) {
        // With a normal of length 1 the plane equation gives a distance in world units, which Sees
        // compares with a radius.
        const float len = glm::length(Vec3(rows[i]));
        out[i] = {Vec3(rows[i]) / len, rows[i].w / len};
    }
}

void SetColor3(int location, Color c, float scale = 1) {
    if (location >= 0) glUniform3f(location, c.r * scale, c.g * scale, c.b * scale);
}

}  // namespace

// What one camera's pass needs, filled by RenderCamera and GatherLights before drawing starts. The
// light arrays are packed as the uniform calls read them, four floats per position and three per
// colour.
struct GlRenderer::CameraView {
    Mat4 viewProj;
    Vec3 eye;
    Plane frustum[6];
    // Nothing farther than this is submitted: past it the fog leaves only its own colour, and
    // the camera's background is (nearly) that colour.
    float farthest = std::numeric_limits<float>::infinity();

    // The lights of the lit programs, gathered once per camera.
    Vec3 sunDir{0, -1, 0};
    Vec3 sunColor{0, 0, 0};  // colour times intensity; black without a sun
    int pointCount = 0;
    float pointPos[4 * kMaxPointLights] = {};    // xyz, range
    float pointColor[3 * kMaxPointLights] = {};  // colour times intensity

    // False when a sphere lies wholly outside the frustum.
    bool Sees(Vec3 centre, float radius) const {
        // The test errs on the side of drawing: a sphere near a corner can be outside the frustum
        // and still cross no single plane completely.
        for (const Plane& p : frustum)
            if (glm::dot(p.n, centre) + p.d < -radius) return false;
        return true;
    }
};

namespace {

// The distance at which exp^2 fog leaves less than half a step of 255 of a surface's colour.
float FogOpaqueDistance(float density) { return density > 0 ? std::sqrt(std::log(2.0f * 255)) / density : 0; }

bool NearlySameColour(Color a, Color b) {
    constexpr float kTolerance = 6.0f / 255;  // the weathers' fog and background differ by up to 5
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
           std::abs(a.b - b.b) <= kTolerance;
}

}  // namespace

// Multiplying the texture's hash keeps it from cancelling the mesh's under XOR and spreads it over
// the high bits.
size_t GlRenderer::BatchKeyHash::operator()(const BatchKey& k) const {
    const size_t a = std::hash<const void*>()(k.mesh), b = std::hash<const void*>()(k.texture);
    return a ^ (b * 0x9e3779b97f4a7c15ull) ^ (static_cast<size_t>(k.shader) << 1) ^ (k.transparent ? 1 : 0);
}

GlRenderer::GlRenderer() = default;

// For a GL context that is already lost. The programs forget their names and the destructor skips
// its GL calls, since the names no longer belong to a live context. The flag in the shared context
// state tells uploaded meshes and textures the same.
void GlRenderer::Abandon() {
    abandoned = true;
    context->alive = false;
    for (GlProgram* p : {unlit.get(), sky.get(), ribbon.get()})
        if (p) p->Abandon();
    for (auto& p : lit)
        if (p) p->Abandon();
}

GlRenderer::~GlRenderer() {
    // Meshes and textures that outlive this renderer keep GL names of a context about to go.
    context->alive = false;
    if (abandoned) return;
    // From here on the context must still be current, as the programs and buffers are deleted
    // through GL.
    for (auto& p : lit) p.reset();
    unlit.reset();
    sky.reset();
    ribbon.reset();
    glDeleteBuffers(kInstanceRing, instanceBuffers);
    glDeleteBuffers(1, &ribbonBuffer);
    const GLuint arrays[] = {ribbonVao, emptyVao};
    glDeleteVertexArrays(2, arrays);
    glDeleteTextures(1, &whiteTexture);
}

bool GlRenderer::Init(std::string& error) {
    unlit = std::make_unique<GlProgram>();
    sky = std::make_unique<GlProgram>();
    ribbon = std::make_unique<GlProgram>();
    std::string why;
    bool built = unlit->Build(kMeshVertex, kUnlitFragment, why) && sky->Build(kSkyVertex, kSkyFragment, why) &&
                 ribbon->Build(kRibbonVertex, kRibbonFragment, why);
    // One lit program for each number of point lights from 0 to the maximum, with and without a
    // texture, so a pixel pays for no light that is absent. After a failure the short circuit
    // skips further builds, which keeps the first log in `why`.
    for (int n = 0; built && n <= kMaxPointLights; ++n)
        for (const bool textured : {false, true}) {
            auto& program = lit[LitIndex(n, textured)];
            program = std::make_unique<GlProgram>();
            built = built && program->Build(kMeshVertex, LitFragment(n, textured).c_str(), why);
        }
    if (!built) {
        error = "GLSL ES 3.00 programs do not build: " + why;
        return false;
    }
    glGenBuffers(kInstanceRing, instanceBuffers);
    glGenBuffers(1, &ribbonBuffer);
    glGenVertexArrays(1, &emptyVao);
    glGenVertexArrays(1, &ribbonVao);
    // The vertex array remembers the buffer's name along with the layout, so DrawRibbons can give
    // the buffer new storage without describing it again.
    glBindVertexArray(ribbonVao);
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex),
                          reinterpret_cast<const void*>(offsetof(RibbonVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(RibbonVertex),
                          reinterpret_cast<const void*>(offsetof(RibbonVertex, color)));
    glBindVertexArray(0);

    // Bound wherever a material has no texture or its upload fails; white leaves a colour
    // unchanged when multiplied.
    const uint8_t white[4] = {255, 255, 255, 255};
    glGenTextures(1, &whiteTexture);
    glBindTexture(GL_TEXTURE_2D, whiteTexture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return true;
}

void GlRenderer::Render(Scene& scene, int width, int height) {
    // The counters start afresh with each frame and add up over its cameras.
    stats = RenderStats{};
    RenderWorld& world = scene.System<RenderWorld>();
    world.SetGpuTextures(this);
    const RenderSettings& settings = scene.System<RenderSettings>();
    const std::vector<Camera*> cameras = world.CamerasByDepth();
    if (cameras.empty()) {
        // Nothing looks at the scene: show black rather than last frame's leftovers.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, width, height);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    // Clearing obeys the colour mask, so it has to be open before the first camera clears.
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // The meshes list their corners clockwise as seen from outside. With GL's default the culling
    // would remove the outer faces and show the inner ones.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    for (const Camera* camera : cameras) RenderCamera(*camera, world, settings, width, height);
    // Hands the context on without this frame's scissor, blending or bindings, which would
    // otherwise affect whatever draws next.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glViewport(0, 0, width, height);
    glBindVertexArray(0);
    glUseProgram(0);
}

// Draws one camera into its part of the target. The order matters: the frustum must exist before
// Collect and GatherLights, and the depth of the opaque surfaces before the sky and the blended
// passes.
void GlRenderer::RenderCamera(const Camera& camera, const RenderWorld& world, const RenderSettings& settings,
                              int width, int height) {
    ++stats.cameras;
    const Vec4 r = camera.PixelRect(Vec2(width, height));
    const GLint x = static_cast<GLint>(r.x), y = static_cast<GLint>(r.y);
    // A size is rounded, so 399.6 becomes 400, and is at least 1, which keeps the aspect ratio
    // below from dividing by zero.
    const GLsizei w = std::max(1, static_cast<GLsizei>(r.z + 0.5f)),
                  h = std::max(1, static_cast<GLsizei>(r.w + 0.5f));
    glViewport(x, y, w, h);
    // The viewport does not limit glClear. Without the scissor, a camera covering a corner of the
    // screen would wipe the other cameras' pictures.
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);

    CameraView view;
    view.viewProj = camera.ProjectionMatrix(float(w) / float(h)) * camera.ViewMatrix();
    view.eye = camera.GetTransform().Position();
    ExtractFrustum(view.viewProj, view.frustum);
    // Skipping distant objects goes unnoticed only if the background looks like full fog, so a sky
    // or a differing colour rules it out. Density 0.01 gives sqrt(ln 510) / 0.01, about 250 m.
    if (settings.fog && settings.fogDensity > 0 && camera.clear == Camera::Clear::SolidColor &&
        NearlySameColour(camera.background, settings.fogColor))
        view.farthest = FogOpaqueDistance(settings.fogDensity);

    // A depth clear does nothing while depth writes are masked.
    glDepthMask(GL_TRUE);
    switch (camera.clear) {
        case Camera::Clear::SolidColor:
            glClearColor(camera.background.r, camera.background.g, camera.background.b, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::Clear::Sky:
            // The sky is drawn after the opaque surfaces, where they left the far depth.
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::Clear::DepthOnly:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
    }

    const auto prepareStart = std::chrono::steady_clock::now();
    Collect(world, view);
    GatherLights(world, view);
    stats.prepareMs +=
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - prepareStart).count();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    DrawBatches(view, settings, false);
    if (camera.clear == Camera::Clear::Sky) DrawSky(view, settings);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Blended surfaces are still hidden by opaque ones but write no depth, so they do not cut out
    // blended surfaces drawn after them.
    glDepthMask(GL_FALSE);
    DrawBatches(view, settings, true);
    DrawRibbons(world, view, settings);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

// Culls the mesh renderers for one camera, groups the rest by mesh, texture, shader kind and
// transparency, sorts the groups and uploads their instances. DrawBatches then relies on
// `drawOrder`, each batch's `first` and `instanceBuffer` as left here.
void GlRenderer::Collect(const RenderWorld& world, const CameraView& view) {
    // Clearing keeps each vector's memory, so a steady scene stops allocating after its first
    // frames.
    for (Batch& b : batches) b.instances.clear();
    size_t used = 0;
    batchIndex.clear();
    for (const MeshRenderer* r : world.Renderers()) {
        const Mesh* mesh = r->GetMesh().get();
        const Material* mat = r->GetMaterial().get();
        if (!mesh || !mat) continue;
        if (!mesh->Valid()) {
            Log::WarnOnce(fmt::format("invalid mesh {}", static_cast<const void*>(mesh)),
                          "mesh of '{}' has indices past its vertices; not drawn", r->Object().Name());
            continue;
        }
        const Mat4& model = r->GetTransform().LocalToWorld();
        const Bounds& bounds = mesh->GetBounds();
        const Vec3 centre = Vec3(model * Vec4(bounds.Center(), 1));
        // The largest axis scale makes the sphere big enough under uneven scaling: scale (1, 2, 1)
        // doubles the radius.
        const float scale =
            std::max({glm::length(Vec3(model[0])), glm::length(Vec3(model[1])), glm::length(Vec3(model[2]))});
        const float radius = glm::length(bounds.Extents()) * scale;
        // Measured to the nearest point of the bounding sphere and 0 when the eye is inside it.
        // Fog culling, level of detail and the order of batches share this value.
        const float distance = std::max(0.0f, glm::distance(centre, view.eye) - radius);
        if (distance > view.farthest || !view.Sees(centre, radius)) {
            ++stats.culled;
            continue;
        }
        if (!r->Lods().empty()) {
            mesh = r->MeshAt(distance);
            if (!mesh->Valid()) continue;
        }

        // Colour, emission and glossiness are left out because they travel with each instance: a
        // red and a blue box with the same texture share one draw call.
        const BatchKey key{mesh, mat->MainTexture().get(), static_cast<int>(mat->GetShader().Kind()),
                           mat->Transparent()};
        // A new key gets the next free slot, `used`, and a known one returns the slot it was given
        // before.
        auto [it, fresh] = batchIndex.try_emplace(key, used);
        if (fresh) {
            if (used == batches.size()) batches.emplace_back();
            batches[used].key = key;
            batches[used].nearest = distance;
            ++used;
        }
        Batch& batch = batches[it->second];
        batch.nearest = std::min(batch.nearest, distance);
        Instance& inst = batch.instances.emplace_back();
        std::memcpy(inst.model, glm::value_ptr(model), sizeof inst.model);
        const Mat3 m3(model);
        // The inverse transpose keeps normals perpendicular to surfaces under uneven scaling: a
        // scale of (2, 1, 1) turns into (0.5, 1, 1). A matrix flattened to almost no volume has no
        // usable inverse, so the model matrix itself stands in.
        const Mat3 normal = std::abs(glm::determinant(m3)) > 1e-12f ? glm::inverseTranspose(m3) : m3;
        std::memcpy(inst.normal, glm::value_ptr(normal), sizeof inst.normal);
        const Color c = mat->GetColor();
        const Color e = mat->EffectiveEmission();
        inst.color[0] = c.r, inst.color[1] = c.g, inst.color[2] = c.b, inst.color[3] = c.a;
        inst.emission[0] = e.r, inst.emission[1] = e.g, inst.emission[2] = e.b;
        // Glossiness rides in the otherwise unused fourth emission component.
        inst.emission[3] = mat->Glossiness();
        ++stats.instances;
    }
    // With 40 batches and 10 in use, 26 remain; with 12 and 10 in use, all 12 remain.
    batches.resize(std::max(used, std::min(batches.size(), used + 16)));  // keep a few spares' capacity

    // Blended surfaces show what is behind them only when drawn far to near.
    for (size_t i = 0; i < used; ++i) {
        if (!batches[i].key.transparent) continue;
        const Vec3 eye = view.eye;
        auto farther = [eye](const Instance& a, const Instance& b) {
            // Elements 12 to 14 are the translation column, so the order goes by object origin.
            // Squared distances sort the same way without a square root.
            const Vec3 pa(a.model[12], a.model[13], a.model[14]), pb(b.model[12], b.model[13], b.model[14]);
            return glm::dot(pa - eye, pa - eye) > glm::dot(pb - eye, pb - eye);
        };
        std::sort(batches[i].instances.begin(), batches[i].instances.end(), farther);
    }

    // Opaque surfaces near to far: what lies behind a drawn one fails the depth test before it is
    // shaded. Blended ones keep their order.
    drawOrder.resize(used);
    for (size_t i = 0; i < used; ++i) drawOrder[i] = i;
    // Opaque batches come before blended ones. Equal distances fall back to the slot number, which
    // gives a strict order that does not change from run to run on the same input.
    std::sort(drawOrder.begin(), drawOrder.end(), [this](size_t a, size_t b) {
        const Batch &x = batches[a], &y = batches[b];
        if (x.key.transparent != y.key.transparent) return y.key.transparent;
        if (x.key.transparent || x.nearest == y.nearest) return a < b;
        return x.nearest < y.nearest;
    });

    // One upload for the whole camera; batches then point into it.
    upload.clear();
    // Batches of 3, 5 and 2 instances start at 0, 3 and 8. `first` counts instances, not bytes.
    for (size_t i = 0; i < used; ++i) {
        batches[i].first = upload.size();
        upload.insert(upload.end(), batches[i].instances.begin(), batches[i].instances.end());
    }
    // Each camera writes to the next buffer of the ring, so the upload is less likely to wait for
    // draws still reading the last one.
    ringSlot = (ringSlot + 1) % kInstanceRing;
    instanceBuffer = instanceBuffers[ringSlot];
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
    const size_t bytes = upload.size() * sizeof(Instance);
    size_t& capacity = instanceCapacity[ringSlot];
    if (bytes > capacity) {
        // Growing to at least double makes reallocation rare: a need of 1200 bytes with 1000
        // available reserves 2000.
        capacity = std::max(bytes, capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), upload.data());
}

// Picks the strongest directional light as the sun, the first one on a tie, and the nearest point
// lights up to the limit. Needs the eye and frustum of the view to be set.
void GlRenderer::GatherLights(const RenderWorld& world, CameraView& view) {
    const Light* sun = nullptr;
    pointLights.clear();
    for (const Light* l : world.Lights()) {
        if (l->type == Light::Type::Directional) {
            if (!sun || l->intensity > sun->intensity) sun = l;
        } else if (l->range > 0 && view.Sees(l->GetTransform().Position(), l->range)) {
            // Only lights that can reach something in view (the shader loops over them per
            // pixel); nearest first, measured to the edge of the light's reach.
            pointLights.emplace_back(glm::distance(l->GetTransform().Position(), view.eye) - l->range, l);
        }
    }
    if (sun) {
        view.sunDir = sun->GetTransform().Forward();
        view.sunColor = Vec3(sun->color.r, sun->color.g, sun->color.b) * sun->intensity;
    }
    const size_t n = std::min<size_t>(pointLights.size(), kMaxPointLights);
    // Only the first n need to be in order; the rest are dropped. A light 12 m away with range 20
    // sorts at -8, ahead of one 5 m away with range 2 at 3, because the eye is inside its reach.
    std::partial_sort(pointLights.begin(), pointLights.begin() + static_cast<std::ptrdiff_t>(n), pointLights.end(),
                      [](const auto& a, const auto& b) { return a.first < b.first; });
    view.pointCount = static_cast<int>(n);
    for (size_t i = 0; i < n; ++i) {
        const Light& l = *pointLights[i].second;
        const Vec3 p = l.GetTransform().Position();
        float* pos = view.pointPos + i * 4;
        float* col = view.pointColor + i * 3;
        pos[0] = p.x, pos[1] = p.y, pos[2] = p.z, pos[3] = l.range;
        col[0] = l.color.r * l.intensity, col[1] = l.color.g * l.intensity, col[2] = l.color.b * l.intensity;
    }
}

// Compares addresses, since a GlProgram does not know which shader kind it was built for.
bool GlRenderer::IsLit(const GlProgram* program) const {
    for (const auto& p : lit)
        if (p.get() == program) return true;
    return false;
}

// Loads what stays the same for a whole camera. Uniforms are stored in the program that is in use,
// so Use comes first and each program needs its own copy.
void GlRenderer::SetFrameUniforms(GlProgram& program, const CameraView& view, const RenderSettings& settings) {
    program.Use();
    glUniformMatrix4fv(program.Uniform("uViewProj"), 1, GL_FALSE, glm::value_ptr(view.viewProj));
    glUniform3f(program.Uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
    SetColor3(program.Uniform("uFogColor"), settings.fogColor);
    // Density 0 makes the exponential 1 at any distance, which switches the fog off without a
    // further program.
    glUniform1f(program.Uniform("uFogDensity"), settings.fog ? settings.fogDensity : 0.0f);
    const int tex = program.Uniform("uMainTex");
    if (tex >= 0) glUniform1i(tex, 0);
    // The unlit and ribbon programs stop here, as they take no lights.
    if (!IsLit(&program)) return;

    SetColor3(program.Uniform("uAmbient"), settings.ambientLight);
    glUniform3f(program.Uniform("uSunDir"), view.sunDir.x, view.sunDir.y, view.sunDir.z);
    glUniform3f(program.Uniform("uSunColor"), view.sunColor.x, view.sunColor.y, view.sunColor.z);
    // The count matches the array size the program was built for, because DrawBatches selects the
    // program by the same `pointCount`. The name with [0] gives the location of the first element,
    // and the call fills the ones after it.
    if (view.pointCount > 0) {
        glUniform4fv(program.Uniform("uPointPos[0]"), view.pointCount, view.pointPos);
        glUniform3fv(program.Uniform("uPointColor[0]"), view.pointCount, view.pointColor);
    }
}

unsigned GlRenderer::TextureId(const Texture2D* texture) {
    if (!texture) return whiteTexture;
    GlTexture* t = Upload(*texture, context);
    return t ? t->id : whiteTexture;
}

// Draws either the opaque or the blended batches of the last Collect, one instanced call each.
// RenderCamera calls it once for each kind and sets blending and depth writes beforehand.
void GlRenderer::DrawBatches(const CameraView& view, const RenderSettings& settings, bool transparent) {
    GlProgram* current = nullptr;
    for (const size_t index : drawOrder) {
        const Batch& batch = batches[index];
        const size_t start = batch.first;
        if (batch.instances.empty() || batch.key.transparent != transparent) continue;
        GlMesh* mesh = Upload(*batch.key.mesh, context);
        if (!mesh) continue;
        GlProgram* program =
            batch.key.shader == static_cast<int>(ShaderKind::Unlit)
                ? unlit.get()
                : lit[LitIndex(view.pointCount, batch.key.texture != nullptr)].get();
        // Neighbouring batches with the same program skip the frame uniforms. The memory lasts for
        // one call only, so the next pass or camera loads its own values.
        if (program != current) {
            SetFrameUniforms(*program, view, settings);
            current = program;
        }
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, TextureId(batch.key.texture));

        glBindVertexArray(mesh->vao);
        // glVertexAttribPointer captures the buffer bound at that moment, and uploading a mesh or
        // texture may have changed it.
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        // ES 3.0 has no base instance for draw calls, so the attribute pointers themselves are
        // moved to the batch's first instance. They are stored in the mesh's vertex array, which
        // other batches and cameras use with other offsets, so they are set again for each draw.
        const size_t base = start * sizeof(Instance);
        struct Attr {
            int size;
            size_t offset;
        };
        // A matrix attribute takes one location per column: four columns of 16 bytes for the
        // model, three of 12 bytes for the normal matrix, then colour and emission.
        const Attr attrs[] = {
            {4, offsetof(Instance, model)},       {4, offsetof(Instance, model) + 16},
            {4, offsetof(Instance, model) + 32},  {4, offsetof(Instance, model) + 48},
            {3, offsetof(Instance, normal)},      {3, offsetof(Instance, normal) + 12},
            {3, offsetof(Instance, normal) + 24}, {4, offsetof(Instance, color)},
            {4, offsetof(Instance, emission)},
        };
        for (int i = 0; i < 9; ++i) {
            const GLuint loc = kFirstInstanceAttribute + i;
            glEnableVertexAttribArray(loc);
            glVertexAttribPointer(loc, attrs[i].size, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  reinterpret_cast<const void*>(base + attrs[i].offset));
            // Advances the attribute once per instance instead of once per vertex.
            glVertexAttribDivisor(loc, 1);
        }
        const GLsizei count = static_cast<GLsizei>(batch.instances.size());
        glDrawElementsInstanced(GL_TRIANGLES, mesh->indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        ++stats.batches;
        // 100 boxes of 36 indices count as 1200 triangles in one draw call.
        stats.triangles += static_cast<long long>(mesh->indexCount / 3) * count;
    }
    glBindVertexArray(0);
}

void GlRenderer::DrawSky(const CameraView& view, const RenderSettings& settings) {
    // At the far plane with the depth test on: only pixels no opaque surface covered are shaded.
    glEnable(GL_DEPTH_TEST);
    // The cleared depth equals that of the far plane, so the usual GL_LESS would reject the sky
    // everywhere.
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_FALSE);
    sky->Use();
    // The inverse lets the shader turn a screen position back into a direction in the world.
    const Mat4 inv = glm::inverse(view.viewProj);
    glUniformMatrix4fv(sky->Uniform("uInvViewProj"), 1, GL_FALSE, glm::value_ptr(inv));
    glUniform3f(sky->Uniform("uEye"), view.eye.x, view.eye.y, view.eye.z);
    SetColor3(sky->Uniform("uTop"), settings.skyTop);
    SetColor3(sky->Uniform("uHorizon"), settings.skyHorizon);
    SetColor3(sky->Uniform("uGround"), settings.skyGround);
    // The triangle's three vertices read no buffer. An empty vertex array keeps attributes left
    // enabled elsewhere out of the draw.
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glBindVertexArray(0);
    // Restores the state that the blended pass expects; blending and the depth mask are then set
    // by RenderCamera.
    glDepthMask(GL_TRUE);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
}

// Joins the lines and trails of the scene into one vertex list and draws it in a single call, with
// the blending and depth state RenderCamera has set. The strips are rebuilt for each camera
// because they turn towards its eye.
void GlRenderer::DrawRibbons(const RenderWorld& world, const CameraView& view,
                             const RenderSettings& settings) {
    ribbonVertices.clear();
    for (const LineRenderer* line : world.Lines()) {
        line->BuildPoints(ribbonPoints);
        Ribbon::Append(ribbonPoints, view.eye, ribbonVertices);
    }
    for (const TrailRenderer* trail : world.Trails()) {
        trail->BuildPoints(ribbonPoints);
        Ribbon::Append(ribbonPoints, view.eye, ribbonVertices);
    }
    if (ribbonVertices.empty()) return;
    glBindBuffer(GL_ARRAY_BUFFER, ribbonBuffer);
    const size_t bytes = ribbonVertices.size() * sizeof(RibbonVertex);
    if (bytes > ribbonCapacity) ribbonCapacity = std::max(bytes, ribbonCapacity * 2);
    // Asking for new storage on each upload lets the driver leave the old one to draws in progress
    // instead of waiting for them.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ribbonCapacity), nullptr, GL_STREAM_DRAW);
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), ribbonVertices.data());
    SetFrameUniforms(*ribbon, view, settings);
    // A ribbon's winding depends on how the line runs across the view, so culling would remove
    // some of its segments.
    glDisable(GL_CULL_FACE);
    glBindVertexArray(ribbonVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ribbonVertices.size()));
    ++stats.drawCalls;
    stats.triangles += static_cast<long long>(ribbonVertices.size() / 3);
    glBindVertexArray(0);
    glEnable(GL_CULL_FACE);
}

}  // namespace eng::gl
