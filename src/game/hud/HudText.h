#pragma once

#include <string>

#include "game/flow/GameManager.h"
#include "game/input/Action.h"

namespace game {

// The number and text rules of the battle screens, kept apart from the drawing so that they can
// be checked without a window.
class HudText {
public:
    // The dark edge under the battle screen's light texts over the open world (GuiStyle::shadow).
    static eng::Color Shadow() { return eng::Color(0, 0, 0, 0.8f); }

    // The countdown: seconds left rounded up to whole seconds, as minutes and two-digit seconds
    // (61.2 -> "1:02", 59.0 -> "0:59"). Negative time shows "0:00".
    static std::string Countdown(float secondsLeft);

    // The end screen's text split at line feeds: the first line is the headline ("БОЙ ОКОНЧЕН"
    // when empty), the remaining lines joined with line feeds plus a final one are the body
    // (empty when there is only one line).
    struct Result {
        std::string headline;
        std::string body;
    };
    static Result SplitResult(const std::string& resultText);

    // Hit points as shown on bars: rounded up, negative values as 0.
    static int ShownHp(float current);
    // Maximum hit points as shown: nearest integer, halves to even (2.5 -> 2, 3.5 -> 4).
    static int ShownMax(float maxHealth);
    // "{hp}/{max}" with the two rules above.
    static std::string HpPair(float current, float maxHealth);

    // Whole seconds left on a consumable tile: (1 - cd) * cdTime rounded up.
    static int TileSeconds(float cd, float cdTime);

    // The speed readout's number in km/h: six times the absolute driving speed (m/s), no decimals.
    static std::string Speed(float currentSpeed);
    // The end screen's lines under the result: the score, what this battle earned, the coin
    // balance and the way out (`exitKey`, the name of the key that leaves).
    static std::string EndTally(int score, int battleCoins, int battleXp, int kills, int balance,
                                const std::string& exitKey);

    // The key the player presses for an action, as the battle texts name it: its first binding
    // (the second when the first is empty), "Пробел", "Esc", "ЛКМ", "ПКМ", "СКМ" or the key's own
    // name; "—" when unbound.
    static std::string Key(Action a);
    // The key help of the battle screen, from the current bindings.
    static std::string KeyHelp();
    // The one-line task of a mode shown under the countdown (capture the flag, destroy them all,
    // bring the truck home); empty for the modes whose counters say it already.
    static std::string Objective(GameManager::GameMode mode);
};

}  // namespace game
