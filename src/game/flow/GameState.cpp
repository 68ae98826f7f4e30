/*
 * Keeps one replaceable callback in a function-local static and answers yes while it is empty.
 */
#include "game/flow/GameState.h"

namespace game {

GameState::Query& GameState::Installed() {
    static Query query;
    return query;
}

bool GameState::IsPlaying() {
    const Query& q = Installed();
    return !q || q();
}

void GameState::SetQuery(Query query) {
    Installed() = std::move(query);
}

}  // namespace game
