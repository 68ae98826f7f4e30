#pragma once

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Math.h"
#include "engine/render/GpuTextures.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Ribbon.h"
#include "engine/render/gl/GlShaderSources.h"

namespace eng {
class Scene;
class Camera;
class Mesh;
class Texture2D;
class Light;
class RenderWorld;
class RenderSettings;
}  // namespace eng

namespace eng::gl {

class GlProgram;
struct GlMesh;

// Draws a scene's cameras with OpenGL ES 3.0 into the current framebuffer. Mesh renderers are
// grouped by mesh, shader kind, texture and blending, and each group is one instanced draw, so
// the number of draw calls follows the number of distinct meshes, not of objects. Lines and
// trails of a camera share one draw. Needs its GL context current for its whole life.
class GlRenderer final : public GpuTextures {
public:
    GlRenderer();
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // False with the reason when the programs do not build (no usable GLSL ES 3.00).
    bool Init(std::string& error);

    // Renders every enabled camera in ascending depth into a framebuffer of width x height pixels.
    void Render(Scene& scene, int width, int height);
    const RenderStats& Stats() const { return stats; }

    unsigned TextureName(const Texture2D* texture) override { return TextureId(texture); }

    // The GL context is gone: the renderer and every mesh and texture uploaded through it forget
    // their GL names without deleting them (destroying the renderer then makes no GL call). The
    // meshes and textures are uploaded again, from their CPU data, by the next renderer.
    void Abandon();

private:
    struct Instance {
        float model[16];
        float normal[9];
        float color[4];
        float emission[4];  // rgb emission, a glossiness
    };
    struct BatchKey {
        const Mesh* mesh;
        const Texture2D* texture;
        int shader;
        bool transparent;
        bool operator==(const BatchKey&) const = default;
    };
    struct BatchKeyHash {
        size_t operator()(const BatchKey& k) const;
    };
    struct Batch {
        BatchKey key;
        std::vector<Instance> instances;
        float nearest = 0;  // distance from the eye to the nearest instance's bounds
        size_t first = 0;   // index of the first instance in the camera's upload
    };
    struct CameraView;

    void RenderCamera(const Camera& camera, const RenderWorld& world, const RenderSettings& settings,
                      int width, int height);
    void Collect(const RenderWorld& world, const CameraView& view);
    void GatherLights(const RenderWorld& world, CameraView& view);
    void SetFrameUniforms(GlProgram& program, const CameraView& view, const RenderSettings& settings);
    bool IsLit(const GlProgram* program) const;
    void DrawBatches(const CameraView& view, const RenderSettings& settings, bool transparent);
    void DrawSky(const CameraView& view, const RenderSettings& settings);
    void DrawRibbons(const RenderWorld& world, const CameraView& view, const RenderSettings& settings);
    unsigned TextureId(const Texture2D* texture);

    std::shared_ptr<LifeToken> context = std::make_shared<LifeToken>();
    // The lit programs: for each number of point lights in view (LitIndex: lit[n] loops over
    // exactly n), untextured and textured.
    static constexpr size_t LitIndex(int pointLights, bool textured) {
        return static_cast<size_t>(pointLights) + (textured ? kMaxPointLights + 1 : 0);
    }
    std::array<std::unique_ptr<GlProgram>, 2 * (kMaxPointLights + 1)> lit;
    std::unique_ptr<GlProgram> unlit, sky, ribbon;
    // Instance data goes round a ring of buffers, one per camera upload, so a new upload never
    // writes into a buffer the GPU may still be reading (no stall, no fresh allocation).
    static constexpr int kInstanceRing = 4;
    unsigned instanceBuffers[kInstanceRing] = {};
    size_t instanceCapacity[kInstanceRing] = {};  // bytes
    int ringSlot = 0;
    unsigned instanceBuffer = 0;  // the ring buffer of the current camera
    unsigned ribbonBuffer = 0, ribbonVao = 0, emptyVao = 0, whiteTexture = 0;
    size_t ribbonCapacity = 0;  // bytes
    std::vector<Batch> batches;
    std::vector<size_t> drawOrder;  // the batches in use: opaque ones near to far
    std::unordered_map<BatchKey, size_t, BatchKeyHash> batchIndex;
    std::vector<Instance> upload;
    std::vector<RibbonPoint> ribbonPoints;
    std::vector<RibbonVertex> ribbonVertices;
    std::vector<std::pair<float, const Light*>> pointLights;
    RenderStats stats;
    bool abandoned = false;
};

}  // namespace eng::gl
