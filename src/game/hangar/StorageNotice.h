#pragma once

#include <string>

#include "engine/gui/GuiStyle.h"
#include "engine/prefs/PreferenceStore.h"

namespace eng {
class Gui;
}

namespace game {

// Tells the player, once and on the hangar screen, what became of their save when it could not
// be used as it was: restored from the backup, started over, or not being saved. The notices
// come from the device preference store, each taken once; one is shown at a time, across the top
// of the screen, until the player closes it or ShowSeconds have passed.
class StorageNotice {
public:
    using Notice = eng::PreferenceStore::Notice;
    static constexpr double ShowSeconds = 12;

    // The message for a notice in the current language; empty for None.
    static std::string Text(Notice n);

    // `now` is unscaled seconds; `W` the width of the screen in the caller's GUI units.
    void Draw(eng::Gui& gui, float W, double now, const eng::GuiStyle& text, const eng::GuiStyle& button);
    Notice Shown() const { return current; }

private:
    Notice current = Notice::None;
    double shownSince = 0;
};

}  // namespace game
