#pragma once

#include <functional>

namespace game {

// The one question battle components ask the game state before doing their per-frame work: is a
// battle running right now (not in the hangar, not over, not paused)? The game state installs
// its answer while it exists and removes it when it goes away. With nothing installed (the
// online arena, which has no game state, and tests) the answer is yes.
class GameState {
public:
    using Query = std::function<bool()>;

    static bool IsPlaying();
    // Installs the query; an empty one removes it.
    static void SetQuery(Query query);

private:
    static Query& Installed();
};

}  // namespace game
