#pragma once

#include <fmt/format.h>

#include <string>

namespace game {

// Picks the text of the interface language (SettingsData::Language).
class Loc {
public:
    // en for English, zh for Chinese, ru for Russian and for any unknown stored value.
    static std::string T(const std::string& ru, const std::string& en, const std::string& zh);
    // The chosen text used as the format of `args` (each language places them itself).
    template <typename... Args>
    static std::string Format(const std::string& ru, const std::string& en, const std::string& zh,
                              Args&&... args) {
        return fmt::format(fmt::runtime(T(ru, en, zh)), std::forward<Args>(args)...);
    }
};

}  // namespace game
