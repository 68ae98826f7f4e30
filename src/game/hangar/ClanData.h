#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/math/Math.h"

namespace game {

// The player's clan, kept on the device only: tag, name, tag colour (an index into the settings
// palette) and join mode. Every change saves at once; Save does nothing until Load ran.
class ClanData {
public:
    static constexpr int32_t CreateCost = 10000;  // coins
    static constexpr int TagMaxLength = 4;        // characters, as the clan tab's fields take
    static constexpr int NameMaxLength = 20;

    static inline bool HasClan = false;
    static inline std::string Tag;
    static inline std::string Name;
    static inline int32_t ColorIndex = 0;  // 1 after a Load that finds nothing stored
    static inline bool OpenJoin = false;

    static void Load();
    static void Save();
    // Back to the state before Load (initial values, Save inert again).
    static void Reset();

    // Palette colour of ColorIndex, the index clamped into the palette.
    static eng::Color TagColor();
    // "[TAG] " while in a clan with a tag, else empty.
    static std::string Prefix();
    // Three characters from A-Z and 0-9 without I and O, drawn from the shared generator.
    static std::string RandomTag();

    // Costs CreateCost coins. False, changing nothing, when already in a clan, when the tag or the
    // name is blank or not storable (see SocialData::Clean), or when the coins do not cover it.
    static bool Create(std::string_view tag, std::string_view name, int32_t colorIndex, bool openJoin);
    // Joining is free and sets open joining.
    static void Join(std::string_view tag, std::string_view name, int32_t colorIndex);
    // Keeps the colour and the join mode for a later clan.
    static void Leave();

private:
    static inline bool loaded = false;
};

}  // namespace game
