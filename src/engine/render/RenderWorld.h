#pragma once

#include <vector>

#include "engine/core/SceneSystem.h"

namespace eng {

class MeshRenderer;
class Light;
class Camera;
class LineRenderer;
class TrailRenderer;
class GpuTextures;

// What a renderer draws in a scene: every active and enabled mesh renderer, light, camera, line
// and trail. Components add themselves when enabled and leave when disabled or destroyed, so a
// frame never searches the scene for them.
class RenderWorld final : public SceneSystem {
public:
    SystemOrder Order() const override { return SystemOrder::Render; }
    using SceneSystem::SceneSystem;

    const std::vector<MeshRenderer*>& Renderers() const { return renderers; }
    const std::vector<Light*>& Lights() const { return lights; }
    const std::vector<Camera*>& Cameras() const { return cameras; }
    const std::vector<LineRenderer*>& Lines() const { return lines; }
    const std::vector<TrailRenderer*>& Trails() const { return trails; }

    // The GL textures of the renderer drawing this scene, for overlays (the GUI) that draw the
    // same Texture2D objects; null until a renderer with a GL context has drawn the scene. The
    // renderer belongs to the platform, which outlives the engine's scene.
    GpuTextures* GetGpuTextures() const { return gpuTextures; }
    void SetGpuTextures(GpuTextures* g) { gpuTextures = g; }

    // Enabled cameras by ascending depth (equal depths keep the order they were enabled in).
    std::vector<Camera*> CamerasByDepth() const;

    void Add(MeshRenderer* r) { renderers.push_back(r); }
    void Add(Light* l) { lights.push_back(l); }
    void Add(Camera* c) { cameras.push_back(c); }
    void Add(LineRenderer* l) { lines.push_back(l); }
    void Add(TrailRenderer* t) { trails.push_back(t); }
    void Remove(MeshRenderer* r);
    void Remove(Light* l);
    void Remove(Camera* c);
    void Remove(LineRenderer* l);
    void Remove(TrailRenderer* t);

private:
    std::vector<MeshRenderer*> renderers;
    std::vector<Light*> lights;
    std::vector<Camera*> cameras;
    std::vector<LineRenderer*> lines;
    std::vector<TrailRenderer*> trails;
    GpuTextures* gpuTextures = nullptr;
};

}  // namespace eng
