#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/gui/TextLayout.h"

// Every heap allocation of the benchmark process is counted, so a benchmark can show that a path
// allocates nothing.
namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
// The replaced operator new above is malloc, so free is its match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

// About the battle HUD: 100 labels of status text, 20 buttons, 20 boxes and 10 two-part bars,
// about 2000 glyphs in sizes 14 to 26, some bold, some with colour tags.
class HudLike : public eng::Component {
public:
    HudLike() {
        for (int i = 0; i < 100; ++i)
            labels.push_back("Очки: " + std::to_string(12500 + i) + " Враги " + std::to_string(i));
        big = mid = small = eng::GuiStyle{};
        big.fontSize = 26;
        big.bold = true;
        mid.fontSize = 16;
        small.fontSize = 14;
        small.alignment = eng::TextAnchor::MiddleCenter;
    }
    void OnGUI() override {
        eng::Gui& gui = GetScene().System<eng::Gui>();
        const long before = allocations.load(std::memory_order_relaxed);
        for (int i = 0; i < 100; ++i) {
            const eng::GuiStyle& s = i % 10 == 0 ? big : i % 3 == 0 ? small : mid;
            gui.Label(eng::Rect(10 + (i % 4) * 300.0f, 10 + (i / 4) * 26.0f, 290, 26), labels[i], s);
        }
        for (int i = 0; i < 20; ++i) {
            gui.Button(eng::Rect(10 + i * 60.0f, 660, 58, 40), "<b>Ремонт</b>");
            gui.Box(eng::Rect(10 + i * 60.0f, 610, 58, 40), "<color=#ffcc00>Дым</color>");
        }
        for (int i = 0; i < 10; ++i) {
            gui.Fill(eng::Rect(1000, 100 + i * 12.0f, 200, 10), eng::Color(0, 0, 0, 0.5f));
            gui.Fill(eng::Rect(1000, 100 + i * 12.0f, 20.0f * i, 10), eng::Color(0.2f, 0.9f, 0.2f, 0.9f));
        }
        allocationsInPass = allocations.load(std::memory_order_relaxed) - before;
    }
    std::vector<std::string> labels;
    eng::GuiStyle big, mid, small;
    long allocationsInPass = -1;
};

// One headless frame whose GUI pass draws the HUD-sized screen; glyphs are cached after the
// first frame. Counters: quads and glyphs drawn, draw commands, and heap allocations made inside
// the widget calls of the last frame (0 = the cached path does not allocate).
void BM_GuiHudPass(benchmark::State& state) {
    eng::Sim sim;
    sim.GetInput().SetScreenSize(eng::Vec2(1280, 720));
    HudLike* hud = sim.GetScene().Create("hud")->Add<HudLike>();
    sim.Step(3);
    for (auto _ : state) sim.Step();
    const eng::GuiDrawList& list = sim.GetScene().System<eng::Gui>().DrawList();
    size_t glyphs = 0;
    for (const eng::GuiVertex& v : list.Vertices())
        if (v.u != eng::GlyphAtlas::kWhiteU) ++glyphs;
    state.counters["quads"] = static_cast<double>(list.QuadCount());
    state.counters["glyphs"] = static_cast<double>(glyphs / 4);
    state.counters["commands"] = static_cast<double>(list.Commands().size());
    state.counters["allocs_in_gui"] = static_cast<double>(hud->allocationsInPass);
}
BENCHMARK(BM_GuiHudPass)->Unit(benchmark::kMicrosecond);

// Layout of a 40-character wrapped Russian line whose glyphs are cached.
void BM_TextLayoutCached(benchmark::State& state) {
    eng::FontLibrary fonts;
    eng::TextLayout layout;
    const std::string text = "Авиаудар готов (B) — осталось 3 захода";
    const eng::TextSettings settings{16, false, true, true};
    layout.Build(fonts, text, settings, 200);
    long before = allocations.load();
    for (auto _ : state) {
        layout.Build(fonts, text, settings, 200);
        benchmark::DoNotOptimize(layout.Size());
    }
    state.counters["allocs_per_layout"] =
        static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TextLayoutCached);

}  // namespace
