#pragma once

#include <functional>
#include <utility>

#include "engine/app/Sim.h"
#include "engine/core/Component.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"

namespace eng::test {

// A component whose GUI pass runs a test's lambda.
class GuiScript : public Component {
public:
    explicit GuiScript(std::function<void(Gui&)> draw) : draw(std::move(draw)) {}
    void OnGUI() override { draw(GetScene().System<Gui>()); }
    std::function<void(Gui&)> draw;
};

// Sim mouse positions are bottom-left based; GUI points are top-left based.
inline Vec2 ToScreen(Sim& sim, Vec2 gui) {
    return Vec2(gui.x, sim.GetInput().ScreenSize().y - gui.y);
}

inline GuiScript* AddScript(Sim& sim, std::function<void(Gui&)> draw, int guiDepth = 0) {
    GuiScript* s = sim.GetScene().Create("gui")->Add<GuiScript>(std::move(draw));
    s->guiDepth = guiDepth;
    return s;
}

}  // namespace eng::test
