// The battle's rendering load at 1280 x 720: 2000 primitive parts of distinct colours and a
// 191 x 191 textured terrain, under a sun with fog. Needs a display (run under xvfb-run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

#include "engine/app/Engine.h"
#include "engine/app/SdlPlatform.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/RenderSettings.h"

namespace {

using namespace eng;

constexpr int kParts = 2000;
constexpr int kTerrainSide = 191;  // vertices per side
constexpr float kTerrainSize = 300;

std::shared_ptr<Mesh> TerrainMesh() {
    std::vector<Vec3> v;
    std::vector<Vec2> uv;
    std::vector<uint32_t> idx;
    for (int z = 0; z < kTerrainSide; ++z)
        for (int x = 0; x < kTerrainSide; ++x) {
            const float fx = float(x) / (kTerrainSide - 1), fz = float(z) / (kTerrainSide - 1);
            const float h = 2.0f * std::sin(fx * 12) * std::cos(fz * 9);
            v.push_back({(fx - 0.5f) * kTerrainSize, h, (fz - 0.5f) * kTerrainSize});
            uv.push_back({fx, fz});
        }
    for (int z = 0; z + 1 < kTerrainSide; ++z)
        for (int x = 0; x + 1 < kTerrainSide; ++x) {
            const uint32_t a = z * kTerrainSide + x, b = a + kTerrainSide;
            idx.insert(idx.end(), {a, b, b + 1, a, b + 1, a + 1});
        }
    return std::make_shared<Mesh>(std::move(v), std::move(uv), std::move(idx));
}

struct Battlefield {
    std::unique_ptr<SdlPlatform> platform;
    std::unique_ptr<Engine> engine;

    bool Open(benchmark::State& state) {
        AppOptions options;
        options.width = 1280;
        options.height = 720;
        std::string error;
        platform = SdlPlatform::Create(options, error);
        if (!platform) {
            state.SkipWithError(error.c_str());
            return false;
        }
        engine = std::make_unique<Engine>(*platform);
        Build(engine->GetScene());
        engine->Start();
        return true;
    }

    static void Build(Scene& scene) {
        auto tex = std::make_shared<Texture2D>(256, 256);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const float n = 0.5f + 0.25f * std::sin(x * 0.3f) * std::cos(y * 0.2f);
                tex->SetPixel(x, y, Color(0.3f * n + 0.1f, 0.5f * n + 0.15f, 0.2f * n));
            }
        tex->Apply();
        auto ground = scene.Create("Terrain")->Add<MeshRenderer>();
        ground->SetMesh(TerrainMesh());
        auto groundMat = std::make_shared<Material>();
        groundMat->SetMainTexture(tex);
        ground->SetMaterial(groundMat);

        for (int i = 0; i < kParts; ++i) {
            SceneObject* o = scene.Create("Part");
            const float a = i * 0.61f, r = 8 + (i % 97) * 0.9f;
            o->GetTransform().SetPosition({r * std::sin(a), 1 + (i % 5) * 0.7f, r * std::cos(a)});
            o->GetTransform().SetEulerAngles({float(i % 30), float(i * 7 % 360), 0});
            o->GetTransform().SetLocalScale({0.6f + (i % 3) * 0.3f, 0.5f + (i % 4) * 0.2f, 0.8f});
            auto* mr = o->Add<MeshRenderer>();
            mr->SetMesh(Primitives::Get(static_cast<PrimitiveType>(i % 3)));
            auto mat = std::make_shared<Material>();
            mat->SetColor(Color((i % 17) / 17.0f, (i % 23) / 23.0f, (i % 29) / 29.0f));
            mr->SetMaterial(mat);
        }
        SceneObject* sun = scene.Create("Sun");
        sun->GetTransform().SetEulerAngles({50, -30, 0});
        sun->Add<Light>()->intensity = 1.1f;
        RenderSettings& rs = scene.System<RenderSettings>();
        rs.fog = true;
        rs.fogDensity = 0.008f;

        SceneObject* cam = scene.Create("MainCamera");
        cam->SetTag("MainCamera");
        // High over the field, looking down across it: nearly every part is in view.
        cam->GetTransform().SetPosition({0, 60, -110});
        cam->GetTransform().SetRotation(math::LookRotation(Vec3(0, 0, 0) - Vec3(0, 60, -110)));
        cam->Add<Camera>()->farClip = 600;
    }
};

// A whole frame as the game runs it: events, updates, render, present (swap). Frames per second
// as measured under Xvfb with llvmpipe, where the picture is drawn on the CPU.
void BM_RenderFrame2000Parts(benchmark::State& state) {
    Battlefield field;
    if (!field.Open(state)) return;
    field.engine->Frame(1.0f / 60);
    for (auto _ : state) field.engine->Frame(1.0f / 60);
    const RenderStats& s = field.platform->Stats();
    state.counters["draw_calls"] = s.drawCalls;
    state.counters["instances"] = s.instances;
    state.counters["triangles"] = double(s.triangles);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_RenderFrame2000Parts)->Unit(benchmark::kMillisecond)->UseRealTime();

// CPU time the renderer needs to submit one frame (gather, batch, upload, issue draws), without
// the swap and without waiting for the pictures to be drawn.
void BM_SubmitFrame2000Parts(benchmark::State& state) {
    Battlefield field;
    if (!field.Open(state)) return;
    field.engine->Frame(1.0f / 60);
    Scene& scene = field.engine->GetScene();
    double prepareMs = 0;
    for (auto _ : state) {
        field.platform->Render(scene);
        state.PauseTiming();
        prepareMs += field.platform->Stats().prepareMs;
        field.platform->Present(scene);
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = field.platform->Stats().drawCalls;
    // The renderer's own share of the submit; the rest is the driver (llvmpipe shades vertices
    // inside the draw calls on this thread).
    state.counters["prepare_ms"] = prepareMs / double(state.iterations());
}
BENCHMARK(BM_SubmitFrame2000Parts)->Unit(benchmark::kMillisecond);

}  // namespace
