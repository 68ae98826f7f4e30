#pragma once

#include <array>
#include <string>

namespace game {

// Names for computer tanks that have none of their own.
class Nicknames {
public:
    static const std::array<const char*, 24> Pool;
    // A uniformly random entry of Pool, drawn from the shared generator.
    static std::string Pick();
};

}  // namespace game
