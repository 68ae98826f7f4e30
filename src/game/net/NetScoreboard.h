#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

class NetTankController;

// The online arena's score table: a permanent hint, and while the Scoreboard action (Tab) is held
// every networked tank with its name, kills and deaths, most kills first.
class NetScoreboard : public eng::Component {
public:
    // The tanks in table order: by kills, highest first; equal kills keep the given order.
    static std::vector<NetTankController*> Sorted(std::vector<NetTankController*> tanks);
    // One row's text: the name ("…" when empty) left-aligned in 24 characters, kills in 5, deaths in 6.
    static std::string Row(const std::string& name, int kills, int deaths);
    static constexpr const char* Header = "ИГРОК                        ФРАГИ   СМЕРТИ";

    void OnGUI() override;
};

}  // namespace game
