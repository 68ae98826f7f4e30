#include "game/hud/GameHUD.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "game/flow/GameManager.h"
#include "game/flow/TankRegistry.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/Loc.h"
#include "game/hud/HudText.h"
#include "game/hud/PlayerParts.h"
#include "game/input/PadBindings.h"
#include "game/input/PlayerActions.h"
#include "game/input/TankInput.h"
#include "game/input/TouchControls.h"
#include "game/tank/TankController.h"
#include "game/weapons/ArtilleryController.h"
#include "game/weapons/ShellInfo.h"
#include "game/weapons/TurretController.h"
#include "game/world/Weather.h"

namespace game {

using eng::Color;
using eng::Rect;

float GameHUD::ConcussionAlpha() const {
    if (concussionT <= 0) return 0;
    return 0.6f * eng::math::Clamp01(concussionT / kConcussionTime);
}

void GameHUD::Fill(eng::Gui& gui, const Rect& r, Color c) {
    gui.Fill(r, c);
}

void GameHUD::Bar(eng::Gui& gui, const Rect& r, float fill01, Color bg, Color fg) {
    Fill(gui, r, bg);
    Fill(gui, Rect(r.x, r.y, r.width * eng::math::Clamp01(fill01), r.height), fg);
}

void GameHUD::DrawLine(eng::Gui& gui, eng::Vec2 a, eng::Vec2 b, float width, Color c) {
    const eng::Vec2 d = b - a;
    const float length = glm::length(d);
    if (length < 0.1f) return;
    const eng::Mat3 saved = gui.Matrix();
    gui.RotateAroundPivot(std::atan2(d.y, d.x) * eng::math::kRad2Deg, a);
    Fill(gui, Rect(a.x, a.y - width / 2, length, width), c);
    gui.SetMatrix(saved);
}

void GameHUD::OnCreate() {
    instance = this;
    // Drawn after the floating bars, pop-ups, module panel and chat, so that the end screen and
    // the pause menu cover them.
    guiDepth = -1;
}

void GameHUD::OnDestroy() {
    Subscribe(nullptr);
    SetListenerVolume(1);
    if (instance.Get() == this) instance.Reset();
}

void GameHUD::Subscribe(Health* h) {
    if (Health* old = subbedHealth.Get()) old->RemoveDamaged(subId);
    subbedHealth = h;
    subId = 0;
    if (h) {
        subId = h->AddDamaged([self = eng::Ref<GameHUD>(this)](Health& hit) {
            if (self) self->OnPlayerDamaged(hit);
        });
    }
}

void GameHUD::OnPlayerDamaged(Health& h) {
    cracksLevel = std::min(1.0f, cracksLevel + kCracksPerHit);
    if (h.LastDamage >= kConcussionDamage) concussionT = kConcussionTime;
}

void GameHUD::SetListenerVolume(float v) {
    if (!listener) listener = GetScene().Find<eng::AudioListener>();
    if (eng::AudioListener* l = listener.Get()) l->volume = v;
}

void GameHUD::Update() {
    GameManager* gm = GameManager::Instance();
    const bool battle = gm && gm->CurrentMode() == GameManager::Mode::Battle;
    if (battle && PlayerActions::Pressed(GetInput(), Action::Map)) ToggleMap();
    Health* playerHealth = battle ? gm->PlayerHealth() : nullptr;
    if (playerHealth != subbedHealth.Get()) Subscribe(playerHealth);
    if (!gm || !gm->Paused()) confirmExit = false;
    if (gm && gm->TakeLeaveQuestion()) confirmExit = true;
    // The pad's B goes back in the pause menu: from the question to the menu, from the menu to
    // the battle.
    if (gm && gm->Paused() && !gm->GameOver() && GetInput().Pad().Pressed(eng::PadButton::B)) {
        if (confirmExit)
            confirmExit = false;
        else
            gm->Resume();
    }

    const float dt = GetTime().UnscaledDeltaTime();
    concussionT = std::max(0.0f, concussionT - dt);
    cracksLevel = std::max(0.0f, cracksLevel - kCracksFade * dt);
    SetListenerVolume(concussionT > 0 ? kConcussedVolume : 1);
}

void GameHUD::EnsureStyles(eng::Gui& gui) {
    if (stylesReady) return;
    // One-line texts run past their rectangles rather than wrap, like every readout here.
    eng::GuiStyle label = gui.skin.label;
    label.wordWrap = false;
    label.shadow = HudText::Shadow();
    big = label;
    big.fontSize = 26;
    big.bold = true;
    big.SetTextColor(Color(1, 1, 1, 1));
    mid = label;
    mid.fontSize = 16;
    mid.SetTextColor(Color(1, 1, 1, 1));
    small = label;
    small.fontSize = 14;
    small.alignment = eng::TextAnchor::MiddleCenter;
    small.SetTextColor(Color(0.8f, 1, 0.8f, 1));
    center = label;
    center.fontSize = 40;
    center.bold = true;
    center.alignment = eng::TextAnchor::MiddleCenter;
    center.SetTextColor(Color(1, 1, 1, 1));
    resultBody = label;
    resultBody.fontSize = 24;
    resultBody.bold = true;
    resultBody.alignment = eng::TextAnchor::UpperCenter;
    resultBody.wordWrap = true;
    resultBody.SetTextColor(Color(1, 1, 1, 1));
    // The key help keeps to the right screen edge: its longest lines are wider than its box.
    help = mid;
    help.fontSize = 14;
    help.alignment = eng::TextAnchor::UpperRight;
    // The pause menu's buttons are coloured by the background tint, so their own background is
    // light: the tint then shows as the button's colour.
    button = gui.skin.button;
    button.fontSize = 18;
    button.bold = true;
    button.normal.background = Color(0.85f, 0.85f, 0.85f, 1);
    button.hover.background = Color(1, 1, 1, 1);
    button.active.background = Color(0.7f, 0.7f, 0.7f, 1);
    button.SetTextColor(Color(1, 1, 1, 1));
    stylesReady = true;
}

void GameHUD::OnGUI() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->CurrentMode() != GameManager::Mode::Battle) return;
    eng::Gui& gui = GetScene().System<eng::Gui>();
    EnsureStyles(gui);
    const eng::ScaledGui scaled(gui);
    if (!gui.Seen()) {
        // Nothing is shown or recorded (a headless run): only the end screen and the pause
        // menu, whose buttons act, are worth the pass.
        if (gm->GameOver())
            DrawEndScreen(gui, *gm);
        else if (gm->Paused())
            DrawPauseMenu(gui, *gm);
        else
            confirmExit = false;
        return;
    }
    const eng::Vec2 screen = scaled.Size();
    const float W = screen.x, H = screen.y;

    if (concussionT > 0) Fill(gui, Rect(0, 0, W, H), Color(0.04f, 0.04f, 0.05f, ConcussionAlpha()));
    DrawSightOrCrosshair(gui, *gm);
    DrawGunAim(gui, *gm);
    DrawStatus(gui, *gm);
    if (gm->Timed()) gui.Label(Rect(W / 2 - 100, 6, 200, 50), HudText::Countdown(gm->TimeLeft()), center);
    DrawBars(gui, *gm);
    DrawObjective(gui, *gm);
    auto* arty = PlayerPart<ArtilleryController>(*gm);
    if (arty && arty->BirdsEye()) {
        eng::GuiStyle caption = big;
        caption.alignment = eng::TextAnchor::UpperCenter;
        gui.Label(Rect(W / 2 - 210, 40, 420, 26),
                  Loc::T("ПРИЦЕЛ СОКОЛА · колесо — зум · ЛКМ — огонь", "FALCON SIGHT · wheel — zoom · LMB — fire",
                         "猎鹰瞄准 · 滚轮 — 缩放 · 左键 — 开火"),
                  caption);
    }
    DrawDrive(gui, *gm);
    DrawConsumables(gui, *gm);
    // The keys do not drive under touch control: no key help then, and the big map keeps clear
    // of the consumable tiles instead.
    const bool keyHelp = !TankInput::TA();
    const KeyHelpBlock help = keyHelp ? LayOutKeyHelp(gui) : KeyHelpBlock{};
    float mapBottom = keyHelp ? help.box.y : H - kTilesRise;
    // Under touch control the big map stops over the fire area, which lies beside the column too.
    if (const TouchControls* touch = TankInput::Touch.Get(); touch && !keyHelp)
        mapBottom = std::min(mapBottom, touch->FireRect().y / gui.Scale() - 6);
    DrawMinimap(gui, *gm, mapBottom);
    if (arty) DrawArtyReload(gui, *arty);
    if (keyHelp) DrawKeyHelp(gui, help);
    if (gm->GameOver()) {
        DrawEndScreen(gui, *gm);
        return;
    }
    if (gm->Paused())
        DrawPauseMenu(gui, *gm);
    else
        confirmExit = false;
}

void GameHUD::DrawStatus(eng::Gui& gui, GameManager& gm) {
    // A light shade behind the panel keeps its white and coloured lines readable over a bright sky.
    // Under touch control the strike lines give way to the buttons' grid, and so does the shade.
    // Dark enough that the far tanks' names behind it do not read through the panel's own lines,
    // and as wide as the big airstrike line where a language makes that longer.
    const std::string strikeReady =
        Loc::Format("АВИАУДАР готов ({}) — осталось {}", "AIRSTRIKE ready ({}) — {} left", "空袭就绪 ({}) — 剩余 {}",
                    HudText::Key(Action::Airstrike), gm.AirstrikesLeft());
    const float shadeWidth = TankInput::TA() ? 480 : std::max(480.0f, gui.CalcSize(big, strikeReady).x + 24);
    statusArea = Rect(8, 6, shadeWidth, TankInput::TA() ? 100 : 182);
    Fill(gui, statusArea, Color(0, 0, 0, 0.42f));
    gui.Label(Rect(16, 10, 400, 40), fmt::format("{}: {}", Loc::T("Очки", "Score", "得分"), gm.Score()), big);
    if (gm.CurrentGame() == GameManager::GameMode::Survival)
        gui.Label(Rect(16, 48, 400, 30), fmt::format("{}: {}", Loc::T("Волна", "Wave", "波次"), gm.Wave()), mid);
    else
        gui.Label(Rect(16, 48, 400, 30),
                  Loc::Format("Наши: {}   Враги: {}", "Allies: {}   Enemies: {}", "我方: {}   敌方: {}",
                              TankRegistry::CountAlive(Team::Player), TankRegistry::CountAlive(Team::Enemy)),
                  mid);
    if (Weather::Current != WeatherKind::Clear)
        gui.Label(Rect(16, 76, 400, 26), Loc::T("Погода: ", "Weather: ", "天气: ") + Weather::Name(), mid);

    const auto tinted = [&](const Rect& r, const std::string& text, const eng::GuiStyle& s, Color c) {
        const Color saved = gui.color;
        gui.color = c;
        gui.Label(r, text, s);
        gui.color = saved;
    };
    // Under touch control the strike buttons show these counters, and the lines would lie under
    // the buttons' grid.
    if (TankInput::TA()) return;
    // The big airstrike line has a row of its own: the recon and kamikaze lines sit below it.
    constexpr float kReady = 0.05f, kStrikeY = 102, kReconY = 136, kKamikazeY = 160;
    if (const int left = gm.AirstrikesLeft(); left > 0) {
        const float cd = gm.AirstrikeCdLeft();
        if (cd <= kReady)
            tinted(Rect(16, kStrikeY, 460, 32), strikeReady, big, Color(1, 0.55f, 0.2f, 1));
        else
            gui.Label(Rect(16, kStrikeY + 4, 460, 24),
                      Loc::Format("Авиаудар: {:.0f} с · осталось {}", "Airstrike: {:.0f} s · {} left",
                                  "空袭: {:.0f} 秒 · 剩余 {}", cd, left),
                      mid);
    }
    if (gm.ReconActive())
        tinted(Rect(16, kReconY, 460, 24),
               Loc::T("Разведдрон: цели подсвечены", "Recon drone: targets marked", "侦察无人机: 目标已标记"), mid,
               Color(0.4f, 0.85f, 1, 1));
    else if (gm.ReconReady())
        gui.Label(Rect(16, kReconY, 460, 24),
                  Loc::Format("Разведдрон готов ({})", "Recon drone ready ({})", "侦察无人机就绪 ({})",
                              HudText::Key(Action::Recon)),
                  mid);
    else
        gui.Label(Rect(16, kReconY, 460, 24),
                  Loc::Format("Разведдрон: {:.0f} с", "Recon drone: {:.0f} s", "侦察无人机: {:.0f} 秒", gm.ReconCdLeft()),
                  mid);
    if (const int left = gm.KamikazeLeft(); left > 0) {
        const float cd = gm.KamikazeCdLeft();
        if (cd <= kReady)
            tinted(Rect(16, kKamikazeY, 460, 24),
                   Loc::Format("Камикадзе готов ({}) — осталось {}", "Kamikaze ready ({}) — {} left",
                               "自杀无人机就绪 ({}) — 剩余 {}", HudText::Key(Action::Kamikaze), left),
                   mid, Color(1, 0.5f, 0.4f, 1));
        else
            gui.Label(Rect(16, kKamikazeY, 460, 24),
                      Loc::Format("Камикадзе: {:.0f} с · осталось {}", "Kamikaze: {:.0f} s · {} left",
                                  "自杀无人机: {:.0f} 秒 · 剩余 {}", cd, left),
                      mid);
    }
}

void GameHUD::DrawBars(eng::Gui& gui, GameManager& gm) {
    const float H = gui.ScaledSize().y;
    const Color back(0.15f, 0.15f, 0.15f, 0.8f);
    if (Health* h = gm.PlayerHealth()) {
        // The label first: the red fill covers it where hit points are left.
        gui.Label(Rect(20, H - 58, 260, 24), Loc::T("Броня", "Armour", "装甲"), mid);
        Bar(gui, Rect(16, H - 56, 260, 22), h->maxHealth > 0 ? h->current / h->maxHealth : 0, back,
            Color(0.85f, 0.2f, 0.2f, 1));
    }
    auto* gun = PlayerPart<TurretController>(gm);
    auto* arty = PlayerPart<ArtilleryController>(gm);
    if (gun || arty) {
        const float fill = gun ? gun->ReloadProgress() : arty->ReloadProgress();
        Bar(gui, Rect(16, H - 28, 260, 14), fill, back,
            fill < 1 ? Color(0.5f, 0.5f, 0.55f, 1) : Color(0.3f, 0.8f, 1, 1));
    }
}

// The readouts stack upwards from the speed, so that the longer engine and wheel lines stay clear
// of the consumable tiles on narrow screens.
void GameHUD::DrawDrive(eng::Gui& gui, GameManager& gm) {
    const float H = gui.ScaledSize().y;
    if (auto* drive = PlayerPart<TankController>(gm)) {
        gui.Label(Rect(290, H - 56, 160, 24),
                  HudText::Speed(drive->CurrentSpeed()) + " " + Loc::T("км/ч", "km/h", "公里/时"), mid);
        if (drive->wheeled)
            gui.Label(Rect(290, H - 80, 280, 24),
                      drive->WheelMode() == 1
                          ? Loc::T("Колёса: мега-скорость (X)", "Wheels: mega speed (X)", "轮式: 超级速度 (X)")
                          : Loc::T("Колёса: быстрый поворот (X)", "Wheels: quick turn (X)", "轮式: 快速转向 (X)"),
                      mid);
        else if (drive->engineModes)
            gui.Label(Rect(290, H - 80, 300, 24),
                      drive->MegaMode() ? Loc::T("Двигатель: МЕГА СКОРОСТЬ (X)", "Engine: MEGA SPEED (X)", "引擎: 超速 (X)")
                                        : Loc::T("Двигатель: ОБЫЧНАЯ (X)", "Engine: NORMAL (X)", "引擎: 普通 (X)"),
                      mid);
    }
    auto* gun = PlayerPart<TurretController>(gm);
    if (!gun) return;
    if (gun->AmmoLeft() >= 0)
        gui.Label(Rect(290, H - 104, 240, 22),
                  fmt::format("{}: {}/{}", Loc::T("Барабан", "Drum", "弹鼓"), gun->AmmoLeft(), gun->MagCapacity()),
                  mid);
    if (gun->ShellSelectable()) {
        const Color saved = gui.color;
        gui.color = ShellInfo::Tracer(gun->Shell);
        gui.Label(Rect(290, H - 128, 280, 22),
                  Loc::Format("Снаряд ({}): {}", "Shell ({}): {}", "炮弹 ({}): {}", HudText::Key(Action::NextShell),
                              ShellInfo::Name(gun->Shell)),
                  mid);
        gui.color = saved;
    }
}

namespace {

// The key help for the game controller, from its bindings as they stand.
std::string PadHelp() {
    const auto n = [](Action a) { return PadBindings::CodeName(PadBindings::Get(a)); };
    // After the repair kit's "D-pad ↑" the other three d-pad directions need only their arrows.
    const bool dpadKit = n(Action::RepairKit).starts_with("D-pad");
    const auto Short = [&](Action a) {
        std::string name = n(a);
        if (dpadKit && name.starts_with("D-pad ")) name.erase(0, 6);
        return name;
    };
    return fmt::format(fmt::runtime(Loc::T("Левый стик — движение · правый стик — башня и камера\n"
                                           "{} — огонь · {} — прицел · {}/{} в прицеле — зум\n"
                                           "{} — двигатель · {} — кабина · {} — снаряд · {} — карта\n"
                                           "{}/{}/{}/{} — ремонт/аптечка/огнетушитель/дым\n"
                                           "{} — авиаудар · {} — разведдрон · {} — камикадзе\n"
                                           "{} — меню/выход · {} — чат",
                                           "Left stick — drive · right stick — turret and camera\n"
                                           "{} — fire · {} — gun sight · {}/{} in the sight — zoom\n"
                                           "{} — engine · {} — cockpit · {} — shell · {} — map\n"
                                           "{}/{}/{}/{} — repair/medkit/extinguisher/smoke\n"
                                           "{} — airstrike · {} — recon drone · {} — kamikaze\n"
                                           "{} — menu/exit · {} — chat",
                                           "左摇杆 — 移动 · 右摇杆 — 炮塔和视角\n"
                                           "{} — 开火 · {} — 瞄准镜 · 瞄准时 {}/{} — 缩放\n"
                                           "{} — 引擎 · {} — 驾驶舱 · {} — 弹种 · {} — 地图\n"
                                           "{}/{}/{}/{} — 维修/医疗/灭火/烟幕\n"
                                           "{} — 空袭 · {} — 侦察无人机 · {} — 自杀无人机\n"
                                           "{} — 菜单/退出 · {} — 聊天")),
                       n(Action::Fire), n(Action::Sight), n(Action::EngineMode), n(Action::Cockpit),
                       n(Action::EngineMode), n(Action::Cockpit), n(Action::NextShell), n(Action::Map),
                       n(Action::RepairKit), Short(Action::MedKit), Short(Action::Extinguisher),
                       Short(Action::SmokeScreen), n(Action::Airstrike), n(Action::Recon),
                       n(Action::Kamikaze), n(Action::Pause), n(Action::Chat));
}

}  // namespace

GameHUD::KeyHelpBlock GameHUD::LayOutKeyHelp(eng::Gui& gui) {
    const eng::Vec2 s = gui.ScaledSize();
    const bool pad = GetInput().LastDevice() == eng::InputDevice::Gamepad;
    std::vector<std::string> source;
    const std::string all = pad ? PadHelp() : HudText::KeyHelp();
    for (size_t from = 0, nl = 0; from <= all.size(); from = nl + 1) {
        nl = all.find('\n', from);
        if (nl == std::string::npos) nl = all.size();
        source.push_back(all.substr(from, nl - from));
    }
    // Right of the consumable tiles and the artillery gauge (half 180 wide around the centre).
    const float room = (s.x - 10) - (s.x / 2 + kTilesHalfWidth + 10);
    // A line too long for the room breaks at its " · " separators, so that the text keeps its
    // size; the block grows upwards from the bottom edge.
    std::string text;
    for (const std::string& line : source) {
        std::string row;
        size_t from = 0;
        while (from <= line.size()) {
            size_t dot = line.find(" · ", from);
            const std::string item = line.substr(from, dot == std::string::npos ? std::string::npos : dot - from);
            const std::string wider = row.empty() ? item : row + " · " + item;
            if (!row.empty() && gui.CalcSize(help, wider).x > room) {
                text += row + "\n";
                row = item;
            } else {
                row = wider;
            }
            if (dot == std::string::npos) break;
            from = dot + 3;
        }
        text += row + "\n";
    }
    text.pop_back();
    const float height = gui.CalcHeight(help, text, room);
    // The shade behind the text: 6 pixels beyond it left and right, 4 above and below.
    return {std::move(text), Rect(s.x - 16 - room, s.y - 10 - height, room + 12, height + 8)};
}

void GameHUD::DrawKeyHelp(eng::Gui& gui, const KeyHelpBlock& block) {
    const Rect& b = block.box;
    Fill(gui, b, Color(0, 0, 0, 0.28f));
    gui.Label(Rect(b.x + 6, b.y + 4, b.width - 12, b.height - 8), block.text, help);
}

void GameHUD::DrawObjective(eng::Gui& gui, GameManager& gm) {
    const std::string task = HudText::Objective(gm.CurrentGame());
    if (task.empty()) return;
    const float W = gui.ScaledSize().x;
    eng::GuiStyle hint = mid;
    hint.alignment = eng::TextAnchor::UpperCenter;
    // Centred, unless that runs into the minimap (moved left of the touch buttons' column): then
    // it ends just before the map.
    const float mapLeft = W - TouchControls::ReservedRight(GetInput().ScreenSize().y) / gui.Scale() - 12 - kMapSmall;
    const float centre = std::min(W / 2, mapLeft - 8 - gui.CalcSize(hint, task).x / 2);
    gui.Label(Rect(centre - 280, 64, 560, 24), task, hint);
}

void GameHUD::DrawEndScreen(eng::Gui& gui, GameManager& gm) {
    const eng::Vec2 s = gui.ScaledSize();
    Fill(gui, Rect(0, 0, s.x, s.y), Color(0, 0, 0, 0.86f));
    gui.RecordArea(Rect(0, 0, s.x, s.y), "modal");
    const HudText::Result r = HudText::SplitResult(gm.ResultText());
    const Color saved = gui.color;
    gui.color = gm.Won() ? Color(0.45f, 0.95f, 0.5f, 1) : Color(1, 0.45f, 0.4f, 1);
    gui.Label(Rect(0, s.y / 2 - 190, s.x, 80), r.headline, center);
    gui.color = saved;
    gui.Label(Rect(0, s.y / 2 - 100, s.x, 300),
              r.body + HudText::EndTally(gm.Score(), gm.BattleCoins(), gm.BattleXp(), gm.Kills(), GarageData::Coins,
                                         GetInput().LastDevice() == eng::InputDevice::Gamepad
                                             ? PadBindings::CodeName(PadBindings::Get(Action::Pause))
                                             : HudText::Key(Action::BackToHangar)),
              resultBody);
}

void GameHUD::DrawPauseMenu(eng::Gui& gui, GameManager& gm) {
    gui.EnableNavigation();
    const eng::Vec2 s = gui.ScaledSize();
    Fill(gui, Rect(0, 0, s.x, s.y), Color(0, 0, 0, 0.6f));
    gui.RecordArea(Rect(0, 0, s.x, s.y), "modal");
    const float x = (s.x - 380) / 2, y = (s.y - 200) / 2;
    Fill(gui, Rect(x, y, 380, 200), Color(0.12f, 0.16f, 0.13f, 0.97f));
    const Color savedTint = gui.backgroundColor;
    const Color green(0.3f, 0.6f, 0.3f, 1);
    if (!confirmExit) {
        gui.Label(Rect(x, y + 16, 380, 40), Loc::T("ПАУЗА", "PAUSE", "暂停"), center);
        gui.backgroundColor = Color(0.95f, 0.55f, 0.12f, 1);
        if (gui.Button(Rect(x + 50, y + 80, 280, 44), Loc::T("← Выход в ангар", "← Back to hangar", "← 返回机库"),
                       button))
            confirmExit = true;
        gui.backgroundColor = green;
        if (gui.Button(Rect(x + 50, y + 132, 280, 40), Loc::T("Продолжить (Esc)", "Continue (Esc)", "继续 (Esc)"),
                       button))
            gm.Resume();
    } else {
        gui.Label(Rect(x, y + 18, 380, 40), Loc::T("Выйти в ангар?", "Leave for the hangar?", "返回机库?"), center);
        gui.backgroundColor = Color(0.85f, 0.25f, 0.2f, 1);
        if (gui.Button(Rect(x + 40, y + 90, 140, 56), Loc::T("Да", "Yes", "是"), button)) {
            confirmExit = false;
            gm.RequestExitToHangar();
        }
        gui.backgroundColor = green;
        if (gui.Button(Rect(x + 200, y + 90, 140, 56), Loc::T("Нет", "No", "否"), button)) confirmExit = false;
    }
    gui.backgroundColor = savedTint;
}

}  // namespace game
