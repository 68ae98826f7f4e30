#pragma once

#include <map>
#include <string>

#include "engine/core/Component.h"

namespace game {

// The least animation controller the boss needs: named boolean parameters an imported model's
// animation graph would read, and the root-motion switch. It plays nothing itself.
class AnimController : public eng::Component {
public:
    bool applyRootMotion = true;

    void SetBool(const std::string& name, bool value) { bools[name] = value; }
    bool GetBool(const std::string& name) const {
        const auto it = bools.find(name);
        return it != bools.end() && it->second;
    }

private:
    std::map<std::string, bool, std::less<>> bools;
};

}  // namespace game
