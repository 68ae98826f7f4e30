#include "game/hud/ChatHUD.h"

#include <algorithm>

#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/hud/HealthBar.h"
#include "game/input/PlayerActions.h"
#include "game/tank/Health.h"

namespace game {

using eng::Color;

const std::array<const char*, 12> ChatHUD::Quick{"Атакую!",   "Нужна помощь!", "Прикройте!",      "Отхожу!",
                                                 "В атаку!",  "Враг слева!",   "Враг справа!",    "Хорошо!",
                                                 "Берегись!", "За мной!",      "Держим позицию!", "Молодцы!"};

const std::array<const char*, 16> ChatHUD::BotLines{"Принял.",
                                                    "Вижу цель.",
                                                    "Перезаряжаюсь!",
                                                    "Меня подбили!",
                                                    "Захожу с фланга.",
                                                    "Прикрой меня.",
                                                    "Докладываю: враг рядом.",
                                                    "Дым ставь!",
                                                    "Куда все?!",
                                                    "Жму на газ!",
                                                    "Снаряд готов.",
                                                    "Гусеницу сбили!",
                                                    "Отличный выстрел!",
                                                    "Назад, перегруппируемся.",
                                                    "Я в кустах.",
                                                    "Танки врага!"};

void ChatHUD::QuickSend() {
    if (ChatHUD* c = Instance()) c->SendQuick();
}

void ChatHUD::SendQuick() {
    Add(GarageData::PlayerName, Quick[static_cast<size_t>(quickIdx) % Quick.size()],
        Color(0.55f, 0.85f, 1, 1));
    ++quickIdx;
}

void ChatHUD::Add(const std::string& who, const std::string& text, Color col) {
    log.push_back({who, text, GetTime().UnscaledNow(), col});
    if (log.size() > kMaxLines) log.erase(log.begin());
}

void ChatHUD::BotChatter(const GameManager& gm) {
    const auto& tanks = TankRegistry::Tanks();
    if (tanks.empty()) return;
    const Health* own = gm.PlayerHealth();
    const Health* speaker = nullptr;
    for (int pick = 0; pick < kPicks && !speaker; ++pick) {
        const Health* h = tanks[eng::Random::Range(0, static_cast<int>(tanks.size()))].Get();
        if (h && h->current > 0 && h != own) speaker = h;
    }
    if (!speaker) return;
    const HealthBar* bar = speaker->Get<HealthBar>();
    const std::string name = bar && !bar->label.empty() ? bar->label : "Боец";
    const char* phrase = BotLines[eng::Random::Range(0, static_cast<int>(BotLines.size()))];
    Add(name, phrase, speaker->team == Team::Enemy ? Color(1, 0.6f, 0.55f, 1) : Color(0.7f, 1, 0.7f, 1));
}

float ChatHUD::Opacity(double age) {
    return static_cast<float>(std::min(1.0, 1 - 0.5 * (age - kOpaqueSeconds)));
}

void ChatHUD::OnCreate() {
    instance = this;
}

void ChatHUD::OnDestroy() {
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
    if (now >= nextBotChatter) {
        nextBotChatter = now + eng::Random::Range(7.0f, 14.0f);
        BotChatter(*gm);
    }
}

void ChatHUD::OnGUI() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || gm->CurrentMode() != GameManager::Mode::Battle || log.empty()) return;
    eng::Gui& gui = GetScene().System<eng::Gui>();
    if (!styleReady) {
        style = gui.skin.label;
        style.fontSize = 14;
        style.wordWrap = false;
        style.bold = true;
        styleReady = true;
    }
    const float H = GetInput().ScreenSize().y;
    const float y0 = H - 150 - 20.0f * static_cast<float>(log.size());
    const double now = GetTime().UnscaledNow();
    const Color saved = gui.color;
    for (size_t i = 0; i < log.size(); ++i) {
        const Line& l = log[i];
        const float a = Opacity(now - l.born);
        if (a <= 0) continue;
        style.SetTextColor(Color(l.col.r, l.col.g, l.col.b, a));
        gui.color = Color(1, 1, 1, a);
        gui.Label(eng::Rect(16, y0 + 20.0f * static_cast<float>(i), 360, 20), l.who + ": " + l.text, style);
    }
    gui.color = saved;
}

}  // namespace game
