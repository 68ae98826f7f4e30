#pragma once

#include <string>

namespace game {

// Picks the text of the interface language (SettingsData::Language).
class Loc {
public:
    // en for English, zh for Chinese, ru for Russian and for any unknown stored value.
    static std::string T(const std::string& ru, const std::string& en, const std::string& zh);
};

}  // namespace game
