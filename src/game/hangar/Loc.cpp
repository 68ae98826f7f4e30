/*
 * Chooses among three ready texts on each call, so a language change shows the next time a caption
 * is built.
 */
#include "game/hangar/Loc.h"

#include "game/hangar/SettingsData.h"

namespace game {

std::string Loc::T(const std::string& ru, const std::string& en, const std::string& zh) {
    switch (SettingsData::Language) {
        case Lang::EN:
            return en;
        case Lang::ZH:
            return zh;
        default:
            return ru;
    }
}

}  // namespace game
