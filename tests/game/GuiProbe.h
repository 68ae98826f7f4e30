#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/app/Sim.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"

namespace game::testing {

using Record = eng::Gui::Record;

// What the last GUI pass of `sim` drew (recording must be on), looked up as a player would: by
// kind and by the text it shows.
class GuiProbe {
public:
    explicit GuiProbe(eng::Sim& s) : sim(s) { Gui().recording = true; }

    eng::Gui& Gui() { return sim.GetScene().System<eng::Gui>(); }
    const std::vector<Record>& Records() { return Gui().Records(); }

    // The nth widget of `kind` showing `text` (a part of its text, or all of it when `exact`),
    // shown on screen; null if none.
    const Record* Find(Record::Kind kind, std::string_view text, int nth = 0, bool exact = false) {
        for (const Record& r : Records())
            if (r.kind == kind && r.rect.width > 0 && r.rect.height > 0 &&
                (exact ? r.text == text : r.text.find(text) != std::string::npos) && nth-- == 0)
                return &r;
        return nullptr;
    }
    // Every text shown, one per line, for failure messages.
    std::string Listing() {
        std::string out;
        for (const Record& r : Records()) out += "  [" + r.text + "]\n";
        return out;
    }
    // A click at the middle of what was found; false (with a failure) when it is not on screen.
    // One frame is drawn first: the frame of the last click drew the screen as it was before.
    bool Click(Record::Kind kind, std::string_view text, int nth = 0, bool exact = false) {
        sim.Step();
        const Record* r = Find(kind, text, nth, exact);
        if (!r) {
            ADD_FAILURE() << "nothing showing \"" << text << "\" on screen; shown:\n" << Listing();
            return false;
        }
        ClickAt(r->rect.Center());
        return true;
    }
    bool Press(std::string_view text, int nth = 0) { return Click(Record::Kind::Button, text, nth); }
    bool PressExact(std::string_view text, int nth = 0) { return Click(Record::Kind::Button, text, nth, true); }
    // A point of the screen in pixels, origin at the top left.
    void ClickAt(eng::Vec2 p) { sim.Click({p.x, sim.GetInput().ScreenSize().y - p.y}); }

private:
    eng::Sim& sim;
};

}  // namespace game::testing
