/*
 * Draws the arena's score table straight from the networked tanks in the scene. While the action
 * is held, OnGUI gathers the tanks again on each call, passes them through Sorted and prints one
 * Row per tank under the header. No score is stored here; the only things kept between calls are
 * the two text styles.
 */
#include "game/net/NetScoreboard.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/gui/Utf8.h"
#include "engine/input/Input.h"
#include "game/input/PlayerActions.h"
#include "game/net/NetTankController.h"

namespace game {

using eng::Color;
using eng::Rect;

std::vector<NetTankController*> NetScoreboard::Sorted(std::vector<NetTankController*> tanks) {
    // A stable sort keeps tanks with equal kills from swapping places between frames.
    std::stable_sort(tanks.begin(), tanks.end(),
                     [](const NetTankController* a, const NetTankController* b) { return a->Kills() > b->Kills(); });
    return tanks;
}

std::string NetScoreboard::Row(const std::string& name, int kills, int deaths) {
    std::string shown = name.empty() ? "…" : name;
    // Padded by characters, not bytes: the column assumes letters of equal width.
    const size_t chars = eng::utf8::CountCodePoints(shown);
    // "Иван" is 4 characters but 8 bytes, so it gets 20 spaces; a name of 24 or more gets none.
    if (chars < 24) shown.append(24 - chars, ' ');
    return fmt::format("{}  {:>5}   {:>6}", shown, kills, deaths);
}

void NetScoreboard::OnGUI() {
    eng::Gui& gui = GetScene().System<eng::Gui>();
    const eng::Vec2 s = GetInput().ScreenSize();
    const float W = s.x;
    gui.Label(Rect(W - 220, 8, 210, 20), "Tab — таблица счёта");
    if (!PlayerActions::Held(GetInput(), Action::Scoreboard)) return;

    static eng::GuiStyle head = [&] {
        eng::GuiStyle h = gui.skin.label;
        h.fontSize = 13;
        h.bold = true;
        h.SetTextColor(Color(1, 1, 1, 1));
        return h;
    }();
    // Rich text is off so that markup typed into a player's name shows as plain characters.
    static eng::GuiStyle row = [&] {
        eng::GuiStyle r = gui.skin.label;
        r.fontSize = 13;
        r.richText = false;
        return r;
    }();
    const std::vector<NetTankController*> tanks = Sorted(GetScene().FindAll<NetTankController>());
    const float n = static_cast<float>(tanks.size());
    const float px = (W - 360) / 2;
    // Three tanks give a height of 100, which leaves 2 pixels below the last row.
    gui.Fill(Rect(px, 70, 360, 22 * n + 34), Color(0, 0, 0, 0.7f));
    gui.Label(Rect(px + 12, 76, 336, 22), Header, head);
    for (size_t i = 0; i < tanks.size(); ++i) {
        const NetTankController* t = tanks[i];
        row.SetTextColor(t->TeamA() ? Color(0.5f, 0.9f, 0.5f, 1) : Color(0.95f, 0.6f, 0.5f, 1));
        gui.Label(Rect(px + 12, 102 + 22 * static_cast<float>(i), 336, 22), Row(t->PlayerName(), t->Kills(), t->Deaths()),
                  row);
    }
}

}  // namespace game
