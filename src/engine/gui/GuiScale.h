#pragma once

#include "engine/math/Math.h"

namespace eng {

// The one size rule of every screen. Layouts are written in GUI pixels of a reference screen
// 720 pixels high; Factor gives how many screen pixels one GUI pixel covers:
// - the window's height over 720, at least 1 and at most 2 (a 1440-pixel-high screen shows the
//   interface twice as large as a 720-pixel-high one);
// - at least the display's density (drawable pixels per window point on HiDPI desktops, dots
//   per inch over 160 on phones), so that text keeps its physical size on dense screens;
// - times the player's interface size, 0.85 to 1.3;
// - never so large that less than MinLayout GUI pixels remain: a screen that small is drawn
//   smaller as a whole (the layouts are made to work from MinLayout up).
struct GuiScale {
    static constexpr float ReferenceHeight = 720;
    static constexpr float MaxGrowth = 2;
    static constexpr float MinUser = 0.85f, MaxUser = 1.3f;
    static constexpr Vec2 MinLayout{1024, 576};

    // `screen` in pixels, `density` as above (1 on ordinary screens), `user` the interface size
    // (clamped into MinUser..MaxUser).
    static float Factor(Vec2 screen, float density, float user);
};

}  // namespace eng
