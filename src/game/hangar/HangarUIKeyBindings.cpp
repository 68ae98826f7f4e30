// The key-binding list of the Settings tab and the capture of a key for it.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "game/hangar/HangarUI.h"
#include "game/hangar/Loc.h"
#include "game/hangar/HangarFormat.h"
#include "game/hangar/SettingsData.h"
#include "game/input/PadBindings.h"

namespace game {

using eng::Rect;

namespace {

// Shows which keys and which game controller control perform each action, and lets the player
// change them in two steps. A pressed cell only records its place in rebindSlot or rebindPad and
// drops the other waits; a later call of CaptureBinding or CapturePadBinding takes the next press,
// hands it to Rebind and saves. When the code belonged to another action, Rebind reports that one,
// and bindingNote keeps a sentence about the exchange for DrawKeyBindings to show above the list.
constexpr eng::Color kConflict{0.82f, 0.24f, 0.2f, 1};
// The pitch of the list: cells are drawn 4 pixels lower than this in height, and the scroll
// content is the row count times it.
constexpr float kRowHeight = 30;

// Supplies the row names of the list and the action names in the exchange note, in the current
// language.
std::string ActionLabel(Action a) {
    switch (a) {
        case Action::DriveForward:
            return Loc::T("Вперёд", "Forward", "前进");
        case Action::DriveBack:
            return Loc::T("Назад", "Reverse", "后退");
        case Action::TurnLeft:
            return Loc::T("Влево", "Turn left", "左转");
        case Action::TurnRight:
            return Loc::T("Вправо", "Turn right", "右转");
        case Action::Fire:
            return Loc::T("Огонь", "Fire", "开火");
        case Action::Sight:
            return Loc::T("Прицел", "Gun sight", "瞄准镜");
        case Action::TurretLock:
            return Loc::T("Захват цели", "Lock on target", "锁定目标");
        case Action::NextShell:
            return Loc::T("Смена снаряда", "Next shell", "切换弹种");
        case Action::Cockpit:
            return Loc::T("Вид из кабины", "Cockpit view", "驾驶舱视角");
        case Action::EngineMode:
            return Loc::T("Режим двигателя", "Engine / wheel mode", "引擎/轮式模式");
        case Action::RepairKit:
            return Loc::T("Ремкомплект", "Repair kit", "维修包");
        case Action::MedKit:
            return Loc::T("Аптечка", "Medical kit", "医疗包");
        case Action::Extinguisher:
            return Loc::T("Огнетушитель", "Extinguisher", "灭火器");
        case Action::SmokeScreen:
            return Loc::T("Дымовая завеса", "Smoke screen", "烟幕");
        case Action::Airstrike:
            return Loc::T("Авиаудар", "Airstrike", "空袭");
        case Action::Recon:
            return Loc::T("Дрон-разведчик", "Recon drone", "侦察无人机");
        case Action::Kamikaze:
            return Loc::T("Дрон-камикадзе", "Kamikaze drone", "自杀式无人机");
        case Action::Map:
            return Loc::T("Карта", "Map", "地图");
        case Action::Chat:
            return Loc::T("Быстрый чат", "Quick chat", "快捷聊天");
        case Action::Scoreboard:
            return Loc::T("Таблица счёта", "Scoreboard", "计分板");
        case Action::Pause:
            return Loc::T("Пауза", "Pause", "暂停");
        case Action::BackToHangar:
            return Loc::T("В ангар", "Back to hangar", "返回机库");
        case Action::FrameStats:
            return Loc::T("Статистика кадра", "Frame statistics", "帧统计");
        // An action without a case gets an empty name, so its row would show only the buttons.
        // With a default present, compilers usually do not warn about the missing case.
        default:
            return {};
    }
}

}  // namespace

// Returns true whenever it used up a key, which includes Escape; false means the keys of this pass
// are still there for others.
bool HangarUI::CaptureBinding(eng::Gui& gui) {
    if (!rebindSlot) return false;
    for (int key : gui.KeysDown()) {
        if (key <= 0) continue;  // no key
        // Consumed so that the press is not handled a second time by whatever reads the GUI keys
        // next. Each path from here on returns, so the loop does not continue over keys already
        // consumed.
        gui.ConsumeKeys();
        // Copied first, because the reset below destroys the value. Ending the wait here covers
        // both outcomes, cancelling and binding.
        const KeyBindings::Place place = *rebindSlot;
        rebindSlot.reset();
        if (key == eng::Key::Escape) return true;  // given up; the binding stays
        // Read before Rebind replaces it; the note needs to name the key that the other action
        // received.
        const int old = KeyBindings::Get(place.action, place.slot);
        bindingNote.clear();
        // Rebind gives back the place that held the key, or nothing if it was free. If Fire has F
        // and the player presses R, held by the repair kit, the note says that R was on the repair
        // kit, which now has F.
        if (const auto other = KeyBindings::Rebind(place.action, place.slot, key))
            bindingNote = fmt::format(
                fmt::runtime(Loc::T("{} было у «{}»: теперь там {}", "{} was on “{}”, which now has {}",
                                    "{} 原属于“{}”，现改为 {}")),
                KeyBindings::CodeName(key), ActionLabel(other->action), KeyBindings::CodeName(old));
        SettingsData::SaveBindings();
        return true;
    }
    return false;
}

// The controller's counterpart of CaptureBinding. It polls the engine input instead of the GUI key
// list, and returns true when a press was used or the wait was cancelled.
bool HangarUI::CapturePadBinding() {
    if (!rebindPad) return false;
    const eng::Input& in = GetInput();
    // Tested before the controller, so Escape wins if both are pressed in the same frame.
    if (in.GetKeyDown(eng::Key::Escape)) {
        rebindPad.reset();  // given up; the binding stays
        return true;
    }
    // Without a press rebindPad stays set, and the wait goes on with the next call.
    const std::optional<int> code = PadBindings::PressedCode(in);
    if (!code) return false;
    const Action a = *rebindPad;
    rebindPad.reset();
    // As with keys, the old code has to be read before Rebind overwrites it.
    const int old = PadBindings::Get(a);
    bindingNote.clear();
    // An action has a single controller code and no slots, so Rebind returns the other action
    // itself rather than a place.
    if (const auto other = PadBindings::Rebind(a, *code))
        bindingNote = fmt::format(
            fmt::runtime(Loc::T("{} было у «{}»: теперь там {}", "{} was on “{}”, which now has {}",
                                "{} 原属于“{}”，现改为 {}")),
            PadBindings::CodeName(*code), ActionLabel(*other), PadBindings::CodeName(old));
    // Controller bindings are saved through PadBindings, separately from the keys, which
    // SettingsData saves.
    PadBindings::SaveSettings();
    return true;
}

// Two rows, 72 pixels in all from r.y; the settings tab reserves 76 for them.
void HangarUI::DrawPadSettings(eng::Gui& gui, const Rect& r) {
    Label(gui, Rect(r.x, r.y, 360, 24),
          fmt::format("{}: {}", Loc::T("Геймпад: чувствительность", "Gamepad: look speed", "手柄: 视角速度"),
                      HangarFormat::TwoDecimals(PadBindings::LookSensitivity)),
          big);
    const float v = gui.HorizontalSlider(Rect(r.x + 360, r.y + 6, 240, 18), PadBindings::LookSensitivity,
                                         PadBindings::kMinSensitivity, PadBindings::kMaxSensitivity);
    // An untouched slider returns the value it was given, so the tolerance limits saving to passes
    // in which it was really moved.
    if (std::abs(v - PadBindings::LookSensitivity) > 1e-5f) {
        PadBindings::LookSensitivity = v;
        PadBindings::SaveSettings();
    }
    // One copy serves the text, the colour and the new value, so all three agree within the pass.
    const bool inverted = PadBindings::InvertY;
    if (Button(gui, Rect(r.x, r.y + 40, 380, 32),
               inverted ? Loc::T("Геймпад: инверсия по вертикали: ВКЛ", "Gamepad: invert Y: ON", "手柄: Y轴反转: 开")
                        : Loc::T("Геймпад: инверсия по вертикали: ВЫКЛ", "Gamepad: invert Y: OFF",
                                 "手柄: Y轴反转: 关"),
               inverted ? Gold : Neutral)) {
        PadBindings::InvertY = !inverted;
        PadBindings::SaveSettings();
    }
}

void HangarUI::DrawKeyBindings(eng::Gui& gui, const Rect& r) {
    // The action names and gaps take 230 pixels, and the three button columns share the rest. At
    // 300 they are down to about 23 each; below 230 their widths would be negative.
    if (r.width < 300) return;
    Label(gui, Rect(r.x, r.y, r.width, 28), Loc::T("Управление", "Controls", "按键设置"), big);
    // Two key slots, then the game controller's control in a narrower column.
    const float padW = std::min(110.0f, (r.width - 230) / 3);
    // At a width of 630 the controller column gets its full 110, and each key slot (630 - 230 -
    // 110) / 2 = 145.
    const float buttonW = (r.width - 230 - padW) / 2;
    if (Button(gui, Rect(r.x + r.width - 2 * buttonW, r.y, 2 * buttonW - 8, 28),
               Loc::T("По умолчанию", "Reset to defaults", "恢复默认"))) {
        // Resets both devices and ends any wait started from this list, so that the next press
        // does not alter the fresh defaults. This runs before the codes are counted, so the rows
        // below already show the result.
        KeyBindings::ResetToDefaults();
        PadBindings::ResetToDefaults();
        rebindSlot.reset();
        rebindPad.reset();
        bindingNote.clear();
        SettingsData::SaveBindings();
        PadBindings::SaveSettings();
    }

    // One code on two actions (only a hand-edited file or an old fire key can do it) is shown in
    // red until either is rebound.
    std::map<int, int> uses;
    // Counts every slot of every listed action, so one key in both slots of the same action counts
    // as two uses as well.
    for (int i = Index(Action::DriveForward); i < kActionCount; ++i)
        for (int s = 0; s < KeyBindings::kSlots; ++s) ++uses[KeyBindings::Get(static_cast<Action>(i), s)];
    // Empty slots all share kNone, which would otherwise mark each of them as a conflict.
    const auto conflicted = [&](int code) { return code != KeyBindings::kNone && uses[code] > 1; };
    std::map<int, int> padUses;
    // Counted apart from the keys, so an equal number in both code sets is not taken for a
    // conflict.
    for (int i = Index(Action::DriveForward); i < kActionCount; ++i) ++padUses[PadBindings::Get(static_cast<Action>(i))];
    bool anyConflict = false;

    // A running wait takes precedence over the note on the last exchange. The text is chosen
    // before the cells are drawn, so a cell pressed in this pass gets its prompt on the next.
    std::string note = rebindSlot ? Loc::T("Нажмите клавишу… (Esc — отмена)", "Press a key… (Esc cancels)",
                                           "按一个键…（Esc 取消）")
                       : rebindPad ? Loc::T("Нажмите кнопку геймпада… (Esc — отмена)",
                                            "Press a gamepad button… (Esc cancels)", "按手柄按键…（Esc 取消）")
                                   : bindingNote;
    // Leaves room for the title row and for the note at r.y + 34, which is 24 high.
    const float listTop = r.y + 64;
    const int rows = kActionCount - Index(Action::DriveForward);
    // At least one row high, even when r is too short for the header above it.
    const Rect view(r.x, listTop, r.width, std::max(kRowHeight, r.y + r.height - listTop));
    bindingScroll = gui.BeginScrollView(view, bindingScroll, Rect(0, 0, r.width - 20, rows * kRowHeight));
    for (int row = 0; row < rows; ++row) {
        // Row 0 is DriveForward and the rest follow in enum order; actions before it are not
        // listed.
        const Action a = static_cast<Action>(Index(Action::DriveForward) + row);
        const float y = row * kRowHeight;
        Label(gui, Rect(0, y + 3, 220, 24), ActionLabel(a), mid);
        for (int s = 0; s < KeyBindings::kSlots; ++s) {
            const int code = KeyBindings::Get(a, s);
            // False for every cell while rebindSlot is empty, since an empty optional never equals
            // a value.
            const bool waiting = rebindSlot == KeyBindings::Place{a, s};
            const bool clash = conflicted(code);
            anyConflict |= clash;
            // The waiting colour wins, so a conflicting cell turns gold while it waits for its new
            // key.
            const eng::Color bg = waiting ? Gold : clash ? kConflict : Neutral;
            const Rect cell(226 + s * buttonW, y, buttonW - 8, kRowHeight - 4);
            if (Button(gui, cell, waiting ? "…" : KeyBindings::CodeName(code), bg,
                       KeyBindings::Rebindable(a, s))) {
                // Only one wait may run at a time, or a single press could be claimed by two
                // bindings. Pressing another cell simply moves the wait there.
                rebindSlot = KeyBindings::Place{a, s};
                rebindFire = false;
                rebindPad.reset();
            }
        }
        const int padCode = PadBindings::Get(a);
        const bool padWaiting = rebindPad == a;
        const bool padClash = padCode != PadBindings::kNone && padUses[padCode] > 1;
        anyConflict |= padClash;
        if (Button(gui, Rect(226 + 2 * buttonW, y, padW - 8, kRowHeight - 4),
                   padWaiting ? "…" : PadBindings::CodeName(padCode), padWaiting ? Gold : padClash ? kConflict : Neutral,
                   PadBindings::Rebindable(a))) {
            rebindPad = a;
            rebindSlot.reset();
            rebindFire = false;
        }
    }
    gui.EndScrollView();
    // The legend appears only when there is nothing more urgent to say. Whether a conflict exists
    // is known only after the loop, so the note is drawn last although it stands above the list.
    if (note.empty() && anyConflict)
        note = Loc::T("Красным: одна клавиша на двух действиях", "Red: one key on two actions",
                      "红色：一个键用于两个操作");
    if (!note.empty()) Label(gui, Rect(r.x, r.y + 34, r.width, 24), note, mid);
}

}  // namespace game
