#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/gui/GuiStyle.h"
#include "engine/math/Math.h"

namespace game {

class GameManager;

// The local quick-chat log of a battle in the lower left: the player's quick phrases (T, or the
// touch chat button) and canned lines from random living tanks every 7 to 14 s. Nothing goes over
// the network. It sits on the "GameManager" object; the log is emptied outside battles.
class ChatHUD : public eng::Component {
public:
    struct Line {
        std::string who;
        std::string text;
        double born = 0;  // unscaled real time when added
        eng::Color col;
    };

    static constexpr size_t kMaxLines = 6;
    static constexpr float kOpaqueSeconds = 7;  // then a line fades out over 2 s
    static constexpr int kPicks = 6;            // bot chatter's tries at a living speaker
    static constexpr float kLineHeight = 20;    // GUI pixels
    // Clear of the module panel's title above the panel.
    static constexpr float kGapAbovePanel = 22;

    // A canned phrase in each interface language.
    struct Phrase {
        const char* ru;
        const char* en;
        const char* zh;
        std::string Text() const;
    };
    static const std::array<Phrase, 12> Quick;
    static const std::array<Phrase, 16> BotLines;

    static ChatHUD* Instance() { return instance.Get(); }
    // SendQuick on the live instance, when there is one (the touch controls' chat button).
    static void QuickSend();

    const std::vector<Line>& Log() const { return log; }
    int32_t QuickIndex() const { return quickIdx; }
    double NextBotChatter() const { return nextBotChatter; }

    void SendQuick();
    void Add(const std::string& who, const std::string& text, eng::Color col);
    // One line from a random living tank other than the player's; nothing after kPicks failed picks.
    void BotChatter(const GameManager& gm);
    // A line's opacity `age` seconds after it was added: 1 for 7 s, then falling to 0 at 9 s.
    static float Opacity(double age);

    void OnCreate() override;
    void OnDestroy() override;
    void Update() override;
    void OnGUI() override;

private:
    static inline eng::Ref<ChatHUD> instance;

    std::vector<Line> log;
    int32_t quickIdx = 0;       // counts up without bound
    double nextBotChatter = 0;  // game clock
    eng::GuiStyle style;
    bool styleReady = false;
};

}  // namespace game
