/*
 * Flips the shown flag from input in Update and, while it is set, lays out six lines of text over
 * a dark box in OnGUI. The figures come from the scene's FrameStats system, and without one
 * nothing is drawn.
 */
#include "engine/app/StatsOverlay.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/app/FrameStats.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"

namespace eng {

static_assert(StatsOverlay::DefaultKey == Key::F1 + 2);

void StatsOverlay::Update() {
    const Input& in = GetInput();
    if (togglePressed ? togglePressed(in) : in.GetKeyDown(DefaultKey)) shown = !shown;
}

void StatsOverlay::OnGUI() {
    if (!shown) return;
    Scene& scene = GetScene();
    const FrameStats* stats = scene.FindSystem<FrameStats>();
    if (!stats) return;
    // While Seconds() is 0 the last frame's sample stands in, and its rate is worked out from its
    // time: 20 ms gives 1000 / 20 = 50 fps, and a time of 0 gives 0 rather than a division by
    // zero.
    const FrameSample& s = stats->Seconds() > 0 ? stats->Second() : stats->Last();
    const double fps = stats->Seconds() > 0 ? stats->SecondFps() : (s.frameMs > 0 ? 1000 / s.frameMs : 0);

    Gui& gui = scene.System<Gui>();
    const Vec2 screen = GetInput().ScreenSize();
    // Sizes grow with screens taller than 720 but never shrink: 1080 gives 1.5 and a font size of
    // 22 (22.5 truncated), while 480 stays at 1.
    const float k = std::max(1.0f, screen.y / 720.0f);
    GuiStyle style = gui.skin.label;
    style.fontSize = static_cast<int>(15 * k);
    style.SetTextColor(Color(0.85f, 1, 0.85f, 1));
    style.wordWrap = false;
    const std::string lines[] = {
        fmt::format("{:.1f} fps   {:.2f} ms", fps, s.frameMs),
        fmt::format("update   {:.2f} ms", s.updateMs),
        fmt::format("prepare  {:.2f} ms", s.prepareMs),
        fmt::format("submit   {:.2f} ms", s.submitMs),
        fmt::format("draws {}   tris {}", s.drawCalls, s.triangles),
        fmt::format("components {}", s.components),
    };
    const float lineH = 20 * k, w = 250 * k, pad = 8 * k;
    const Rect box(screen.x - w - 12 * k, screen.y * 0.42f, w, pad * 2 + lineH * std::size(lines));
    gui.Fill(box, Color(0, 0, 0, 0.6f));
    for (size_t i = 0; i < std::size(lines); ++i)
        gui.Label(Rect(box.x + pad, box.y + pad + lineH * i, w - 2 * pad, lineH), lines[i], style);
}

}  // namespace eng
