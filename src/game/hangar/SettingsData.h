#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "game/ai/Difficulty.h"

namespace game {

// Interface language. A stored value outside these reads as Russian.
enum class Lang : int32_t { RU = 0, EN = 1, ZH = 2 };

// The player's settings, read directly by the game and saved to the device preference store
// after each change. Stored values are taken as they are; the readers below clamp.
class SettingsData {
public:
    struct PaletteEntry {
        const char* ru;
        const char* en;
        const char* zh;
        eng::Color color;
    };

    static inline Lang Language = Lang::RU;
    static inline float SensAim = 2.5f;    // aiming sensitivity, slider 0 to 10
    static inline float SensScope = 2.5f;  // sensitivity through the gun sight, slider 0 to 10
    static inline int32_t FireKey = eng::Key::Space;
    static inline int32_t CrosshairStyle = 0;  // index into StyleNames
    static inline int32_t CrosshairColor = 0;  // index into Palette
    static inline bool TouchUI = false;
    // Interface size in percent on top of the screen's own size rule, MinInterface to MaxInterface.
    static inline int32_t InterfaceSize = 100;
    static constexpr int32_t MinInterface = 85, MaxInterface = 130, InterfaceStep = 5;
    // Size of the touch layer in percent of its reference layout, and its opacity in percent of
    // the reference look; readers clamp to the ranges below.
    static inline int32_t TouchSize = 100;
    static inline int32_t TouchOpacity = 100;
    static constexpr int32_t kTouchSizeMin = 80, kTouchSizeMax = 150;
    static constexpr int32_t kTouchOpacityMin = 30, kTouchOpacityMax = 100;
    // Of the computer tanks of both sides; rewards do not depend on it.
    static inline Difficulty AIDifficulty = Difficulty::Normal;
    // Frames per second the game paces itself to: one of FrameCaps, or -1 (the default) for the
    // display's refresh rate where it is known, else 60.
    static inline int32_t FrameCap = -1;
    static constexpr std::array<int32_t, 5> FrameCaps{-1, 30, 60, 120, 0};  // 0: no limit
    // The online arena's server as the player typed it: "HOST" or "HOST:PORT" (the port defaults
    // to the arena's). Only a valid address is ever stored here; a bad stored one loads as the
    // default, logged.
    static inline std::string ServerAddress = "127.0.0.1";
    static constexpr const char* DefaultServerAddress = "127.0.0.1";
    static constexpr size_t ServerAddressMax = 260;  // a 253-letter host name and ":65535"

    // Crosshair and clan-tag colours.
    static const std::array<PaletteEntry, 8> Palette;
    // Crosshair colour while a premium tank is selected.
    static constexpr eng::Color Gold{0.95f, 0.82f, 0.3f, 1};
    static constexpr float SensMax = 10;  // top of the sensitivity sliders

    // Reads the settings' keys and the key-binding table (KeyBindings; a table that cannot be read
    // is logged and the default keys are used); touch controls default to on only on a mobile
    // platform.
    static void Load(bool mobilePlatform);
    static void Save();
    // Save, and the key-binding table with it (its own key, written once the player rebinds).
    static void SaveBindings();
    // Back to the state before Load (initial values and default keys, Save inert again).
    static void Reset();

    static std::array<std::string, 4> StyleNames();
    static std::string DifficultyName(Difficulty d);
    static float AimFactor();
    static float ScopeFactor();
    static eng::Color CrosshairCol(bool premium);
    // InterfaceSize clamped into its range, as a factor (1 = 100 %).
    static float InterfaceScale();
    // The stored frame cap if it is one of FrameCaps, else the default.
    static int32_t FrameCapValue();
    // The choice after `cap` in FrameCaps, round.
    static int32_t NextFrameCap(int32_t cap);
    // `text` with the spaces around it removed, when it is a server address (HOST or HOST:PORT,
    // a port 1 to 65535); nothing otherwise.
    static std::optional<std::string> CleanServerAddress(std::string_view text);

private:
    static inline bool loaded = false;
};

}  // namespace game
