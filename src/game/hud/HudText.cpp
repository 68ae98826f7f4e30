/*
 * Turns battle values into the strings the HUD shows, without drawing or keeping state. Numbers go
 * through small rounding rules, and HpPair combines two of them. Texts are picked by language
 * through Loc at the time of the call, and key names are read from the current bindings, so a
 * fresh call reflects a changed binding.
 */
#include "game/hud/HudText.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "game/hangar/Loc.h"
#include "game/input/KeyBindings.h"

namespace game {

// Rounding up keeps "0:00" off the screen while time remains: 0.2 seconds gives "0:01". Minutes
// are not carried into hours, so 3600 seconds reads "60:00".
std::string HudText::Countdown(float secondsLeft) {
    const int s = std::max(0, static_cast<int>(std::ceil(secondsLeft)));
    return fmt::format("{}:{:02}", s / 60, s % 60);
}

HudText::Result HudText::SplitResult(const std::string& resultText) {
    const std::string kOver = Loc::T("БОЙ ОКОНЧЕН", "BATTLE OVER", "战斗结束");
    const std::string text = resultText.empty() ? kOver : resultText;
    Result r;
    const size_t nl = text.find('\n');
    // Without a line feed nl is npos, and substr then takes the whole text.
    r.headline = text.substr(0, nl);
    // Covers a text that begins with a line feed: the headline falls back to the default while the
    // lines after it still become the body.
    if (r.headline.empty()) r.headline = kOver;
    // "A\nB\nC" gives the headline "A" and the body "B\nC\n".
    if (nl != std::string::npos) r.body = text.substr(nl + 1) + "\n";
    return r;
}

// Rounding up means a tank with 0.3 hit points left shows 1, so 0 appears only when nothing is
// left.
int HudText::ShownHp(float current) {
    return std::max(0, static_cast<int>(std::ceil(current)));
}

int HudText::ShownMax(float maxHealth) {
    return eng::math::RoundHalfEvenToInt(maxHealth);
}

std::string HudText::HpPair(float current, float maxHealth) {
    return fmt::format("{}/{}", ShownHp(current), ShownMax(maxHealth));
}

// cd is the fraction of the wait already done: 0.75 of 20 seconds leaves 5. The small subtraction
// absorbs float error, since 5.00001 would otherwise round up to 6. At cd = 1 or beyond the result
// is clamped to 0.
int HudText::TileSeconds(float cd, float cdTime) {
    return std::max(0, static_cast<int>(std::ceil((1 - cd) * cdTime - 1e-4f)));
}

std::string HudText::Speed(float currentSpeed) {
    // The driving top speed is 60 % of the catalogue's, so at full speed this shows the
    // catalogue's km/h: m/s x 3.6 / 0.6.
    return fmt::format("{:.0f}", std::abs(currentSpeed) * 6);
}

std::string HudText::EndTally(int score, int battleCoins, int battleXp, int kills, int balance,
                              const std::string& exitKey) {
    // The arguments fill the placeholders by position, so the three translations must keep the
    // same six in the same order: score, coins, experience, kills, balance, key.
    return Loc::Format("Очки: {}\nЗа бой: +{} монет · +{} опыта · уничтожено врагов: {}\nМонеты: {}\n\n"
                       "Нажмите {} — выйти в ангар",
                       "Score: {}\nThis battle: +{} coins · +{} XP · enemies destroyed: {}\nCoins: {}\n\n"
                       "Press {} — back to the hangar",
                       "得分: {}\n本场: +{} 金币 · +{} 经验 · 击毁敌人: {}\n金币: {}\n\n按 {} — 返回机库", score,
                       battleCoins, battleXp, kills, balance, exitKey);
}

std::string HudText::Key(Action a) {
    int code = KeyBindings::Get(a, 0);
    // The second slot is consulted only when the first is empty, so an action with two bindings is
    // named by its first. If both are empty, the code stays kNone and gives the dash.
    if (code == KeyBindings::kNone) code = KeyBindings::Get(a, 1);
    switch (code) {
        case KeyBindings::kNone:
            return "—";
        case eng::Key::Space:
            return Loc::T("Пробел", "Space", "空格");
        case eng::Key::Escape:
            return "Esc";
        // Mouse buttons share one integer code range with keys, which lets a single switch name
        // both.
        case KeyBindings::MouseCode(eng::MouseButton::Left):
            return Loc::T("ЛКМ", "LMB", "左键");
        case KeyBindings::MouseCode(eng::MouseButton::Right):
            return Loc::T("ПКМ", "RMB", "右键");
        case KeyBindings::MouseCode(eng::MouseButton::Middle):
            return Loc::T("СКМ", "MMB", "中键");
        default:
            return KeyBindings::CodeName(code);
    }
}

std::string HudText::KeyHelp() {
    // The 21 placeholders are filled by position, so a key added or moved in one language has to
    // change in all three and in the argument list. TurnLeft and TurnRight are passed twice: with
    // W, A, S and D bound, the first line begins "WASD" and then names "A/D" for the hull. The
    // mouse, wheel and left-button words are fixed text and do not follow the bindings.
    return Loc::Format(
        "{}{}{}{} — движение · {}/{} — корпус\n"
        "Мышь — камера и башня · ЛКМ/{} — огонь\n"
        "{}/колесо — прицел · зум · {} — двигатель · {} — кабина\n"
        "{} — снаряд · {} — дым · {} — миникарта · {}/{}/{} — ремонт/аптечка/огонь\n"
        "{} — авиаудар · {} — разведдрон · {} — камикадзе\n"
        "{} — меню/выход · {} — заново",
        "{}{}{}{} — drive · {}/{} — hull\n"
        "Mouse — camera and turret · LMB/{} — fire\n"
        "{}/wheel — sight · zoom · {} — engine · {} — cockpit\n"
        "{} — shell · {} — smoke · {} — minimap · {}/{}/{} — repair/medkit/fire\n"
        "{} — airstrike · {} — recon drone · {} — kamikaze\n"
        "{} — menu/exit · {} — to the hangar",
        "{}{}{}{} — 移动 · {}/{} — 车体\n"
        "鼠标 — 视角与炮塔 · 左键/{} — 开火\n"
        "{}/滚轮 — 瞄准 · 缩放 · {} — 引擎 · {} — 驾驶舱\n"
        "{} — 炮弹 · {} — 烟雾 · {} — 小地图 · {}/{}/{} — 维修/急救/灭火\n"
        "{} — 空袭 · {} — 侦察无人机 · {} — 自杀无人机\n"
        "{} — 菜单/退出 · {} — 返回机库",
        Key(Action::DriveForward), Key(Action::TurnLeft), Key(Action::DriveBack), Key(Action::TurnRight),
        Key(Action::TurnLeft), Key(Action::TurnRight), Key(Action::Fire), Key(Action::Sight),
        Key(Action::EngineMode), Key(Action::Cockpit), Key(Action::NextShell), Key(Action::SmokeScreen),
        Key(Action::Map), Key(Action::RepairKit), Key(Action::MedKit), Key(Action::Extinguisher),
        Key(Action::Airstrike), Key(Action::Recon), Key(Action::Kamikaze), Key(Action::Pause),
        Key(Action::BackToHangar));
}

std::string HudText::Objective(GameManager::GameMode mode) {
    switch (mode) {
        case GameManager::GameMode::CaptureFlag:
            return Loc::T("Забери вражеский флаг (север) и привези на свою базу (юг)",
                          "Take the enemy flag (north) to your base (south)", "夺取敌方旗帜(北)并带回己方基地(南)");
        case GameManager::GameMode::Destroy:
            return Loc::T("Уничтожь все вражеские танки, пока не вышло время",
                          "Destroy every enemy tank before the time runs out", "在时间耗尽前摧毁所有敌方坦克");
        case GameManager::GameMode::Convoy:
            return Loc::T("Доведи грузовик до зелёной базы (север) и не дай его уничтожить",
                          "Escort the truck to the green base (north) and keep it alive",
                          "护送卡车到达绿色基地(北), 别让它被摧毁");
        default:
            // A mode without a case above yields an empty string, so a new mode has no task line
            // until it gets one.
            return {};
    }
}

}  // namespace game
