/*
 * Keeps a short list of chat lines during a battle and draws it above the module panel. Player
 * phrases and bot lines both enter through Add, which stamps them with unscaled time; OnGUI turns
 * that age into an opacity. Update empties the list when no battle is running, handles the chat
 * key and schedules the bots by the game clock. Lines that have faded out stay in the list until
 * newer ones push them out or the battle ends.
 */
#include "game/hud/ChatHUD.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/Loc.h"
#include "game/hud/HealthBar.h"
#include "game/hud/HudText.h"
#include "game/hud/ModulePanel.h"
#include "game/input/PlayerActions.h"
#include "game/tank/Health.h"

namespace game {

using eng::Color;

const std::array<ChatHUD::Phrase, 12> ChatHUD::Quick{{
    {"Атакую!", "Attacking!", "进攻!"},
    {"Нужна помощь!", "Need help!", "需要支援!"},
    {"Прикройте!", "Cover me!", "掩护我!"},
    {"Отхожу!", "Falling back!", "撤退!"},
    {"В атаку!", "Charge!", "冲锋!"},
    {"Враг слева!", "Enemy on the left!", "左侧有敌人!"},
    {"Враг справа!", "Enemy on the right!", "右侧有敌人!"},
    {"Хорошо!", "Good!", "好!"},
    {"Берегись!", "Watch out!", "小心!"},
    {"За мной!", "Follow me!", "跟我来!"},
    {"Держим позицию!", "Hold the position!", "守住阵地!"},
    {"Молодцы!", "Well done!", "干得好!"},
}};

const std::array<ChatHUD::Phrase, 16> ChatHUD::BotLines{{
    {"Принял.", "Copy that.", "收到。"},
    {"Вижу цель.", "Target in sight.", "发现目标。"},
    {"Перезаряжаюсь!", "Reloading!", "装填中!"},
    {"Меня подбили!", "I'm hit!", "我被击中了!"},
    {"Захожу с фланга.", "Flanking.", "从侧翼包抄。"},
    {"Прикрой меня.", "Cover me.", "掩护我。"},
    {"Докладываю: враг рядом.", "Report: enemy close by.", "报告: 敌人就在附近。"},
    {"Дым ставь!", "Smoke, now!", "快放烟雾!"},
    {"Куда все?!", "Where is everyone?!", "人都去哪了?!"},
    {"Жму на газ!", "Full throttle!", "全速前进!"},
    {"Снаряд готов.", "Shell ready.", "炮弹就绪。"},
    {"Гусеницу сбили!", "Track's off!", "履带被打断了!"},
    {"Отличный выстрел!", "Great shot!", "好枪法!"},
    {"Назад, перегруппируемся.", "Back, regroup.", "后撤, 重新集结。"},
    {"Я в кустах.", "I'm in the bushes.", "我在灌木丛里。"},
    {"Танки врага!", "Enemy tanks!", "敌方坦克!"},
}};

std::string ChatHUD::Phrase::Text() const {
    return Loc::T(ru, en, zh);
}

void ChatHUD::QuickSend() {
    if (ChatHUD* c = Instance()) c->SendQuick();
}

void ChatHUD::SendQuick() {
    // The remainder makes the phrases go round in order: indices 0 to 11 give the twelve phrases,
    // and index 12 gives the first one again.
    Add(GarageData::PlayerName, Quick[static_cast<size_t>(quickIdx) % Quick.size()].Text(),
        Color(0.55f, 0.85f, 1, 1));
    ++quickIdx;
}

void ChatHUD::Add(const std::string& who, const std::string& text, Color col) {
    log.push_back({who, text, GetTime().UnscaledNow(), col});
    // Lines are appended one at a time, so removing the single oldest is enough to hold the limit.
    if (log.size() > kMaxLines) log.erase(log.begin());
}

void ChatHUD::BotChatter(const GameManager& gm) {
    const auto& tanks = TankRegistry::Tanks();
    if (tanks.empty()) return;
    const Health* own = gm.PlayerHealth();
    const Health* speaker = nullptr;
    // Each try draws from the whole registry and is wasted on an empty reference, a dead tank or
    // the player's own. The round can therefore stay silent even though a living speaker exists.
    for (int pick = 0; pick < kPicks && !speaker; ++pick) {
        const Health* h = tanks[eng::Random::Range(0, static_cast<int>(tanks.size()))].Get();
        if (h && h->current > 0 && h != own) speaker = h;
    }
    if (!speaker) return;
    const HealthBar* bar = speaker->Get<HealthBar>();
    // A tank without a health bar, or with an unlabelled one, speaks under a generic name.
    const std::string name = bar && !bar->label.empty() ? bar->label : Loc::T("Боец", "Fighter", "战士");
    const std::string phrase = BotLines[eng::Random::Range(0, static_cast<int>(BotLines.size()))].Text();
    Add(name, phrase, speaker->team == Team::Enemy ? Color(1, 0.6f, 0.55f, 1) : Color(0.7f, 1, 0.7f, 1));
}

float ChatHUD::Opacity(double age) {
    // At age 3 the formula gives 3 and is capped to 1; at age 8 it gives 0.5. Past 9 s the result
    // is negative, and OnGUI skips such lines.
    return static_cast<float>(std::min(1.0, 1 - 0.5 * (age - kOpaqueSeconds)));
}

void ChatHUD::OnCreate() {
    instance = this;
}

void ChatHUD::OnDestroy() {
    // Only the registered component clears the reference, so destroying an older one leaves a
    // newer one reachable.
    if (instance.Get() == this) instance.Reset();
}

void ChatHUD::Update() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || gm->CurrentMode() != GameManager::Mode::Battle) {
        log.clear();
        return;
    }
    if (PlayerActions::Pressed(GetInput(), Action::Chat)) SendQuick();
    const double now = GetTime().Now();
    // The first deadline is 0, so a bot may speak on the first battle update. The next deadline is
    // set before the attempt, so a round that finds no speaker waits its 7 to 14 s as well.
    if (now >= nextBotChatter) {
        nextBotChatter = now + eng::Random::Range(7.0f, 14.0f);
        BotChatter(*gm);
    }
}

void ChatHUD::OnGUI() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || gm->CurrentMode() != GameManager::Mode::Battle || log.empty()) return;
    eng::Gui& gui = GetScene().System<eng::Gui>();
    if (!gui.Seen()) return;
    if (!styleReady) {
        style = gui.skin.label;
        style.shadow = HudText::Shadow();
        style.fontSize = 14;
        style.wordWrap = false;
        style.bold = true;
        styleReady = true;
    }
    const eng::ScaledGui scaled(gui);
    // Above the module panel and its title, growing upwards.
    const float panelTop = scaled.Size().y - (ModulePanel::PB + ModulePanel::PH);
    // With three lines the block starts 22 + 60 = 82 units above the panel, and its newest line
    // ends 22 above it. Faded lines still count in the size and keep their rows.
    const float y0 = panelTop - kGapAbovePanel - kLineHeight * static_cast<float>(log.size());
    const double now = GetTime().UnscaledNow();
    // The GUI colour is shared with whatever draws next, so it is put back after the loop.
    const Color saved = gui.color;
    for (size_t i = 0; i < log.size(); ++i) {
        const Line& l = log[i];
        const float a = Opacity(now - l.born);
        if (a <= 0) continue;
        style.SetTextColor(Color(l.col.r, l.col.g, l.col.b, a));
        gui.color = Color(1, 1, 1, a);
        gui.Label(eng::Rect(16, y0 + kLineHeight * static_cast<float>(i), 360, kLineHeight), l.who + ": " + l.text,
                  style);
    }
    gui.color = saved;
}

}  // namespace game
