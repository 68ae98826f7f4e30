// The Settings tab of the hangar, with the capture of a new fire key.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "game/hangar/HangarFormat.h"
#include "game/hangar/HangarUI.h"
#include "game/hangar/Loc.h"
#include "game/hangar/SettingsData.h"

namespace game {

using eng::Color;
using eng::Rect;

namespace {

// Sliders hand back the value they were given when untouched; anything further is a change.
constexpr float kSliderEpsilon = 1e-5f;
// Columns of the tab, GUI pixels: the settings rows need 620 across (with the scroll bar 640).
constexpr float kRowsWidth = 640, kColumnGap = 20, kMinBindingsWidth = 300, kMaxBindingsWidth = 630;
// Height of the key-binding list when it follows the rows. Its header takes 64, which leaves 356
// pixels, or nearly 12 rows, and the list scrolls within that.
constexpr float kStackedBindingsHeight = 420;

}  // namespace

// While a wait started by the fire key button runs, takes the first real key of the pass for the
// first slot of Fire. Returns true when a key was used up, so the caller can tell that the press
// is spent.
bool HangarUI::CaptureFireKey(eng::Gui& gui) {
    if (!rebindFire) return false;
    for (int key : gui.KeysDown()) {
        if (key <= 0) continue;  // no key
        // A key another action had goes to that action in exchange for the old fire key.
        KeyBindings::Rebind(Action::Fire, 0, key);
        // The key list is saved with SaveBindings, not with Save as the other rows of the tab do.
        // It has to follow Rebind to include both sides of an exchange.
        SettingsData::SaveBindings();
        rebindFire = false;
        // Keeps the new fire key from also acting as an ordinary key press. The loop is left right
        // after, since its keys are now consumed.
        gui.ConsumeKeys();
        return true;
    }
    return false;
}

// One language button, gold for the current language. A press changes the language in the middle
// of the pass, so texts already drawn stay in the old one until the next pass. The label is passed
// in and does not depend on the current language.
void HangarUI::DrawLang(eng::Gui& gui, const Rect& r, int32_t lang, std::string_view label) {
    const bool current = static_cast<int32_t>(SettingsData::Language) == lang;
    if (Button(gui, r, label, current ? Gold : Neutral)) {
        SettingsData::Language = static_cast<Lang>(lang);
        SettingsData::Save();
    }
}

// Lays the rows out from top to bottom with a running y, in scroll view coordinates. Each control
// writes its setting and saves as soon as it changes; there is no apply step. The y reached at the
// end becomes the scroll height of the next pass, so a new row has to move y on by its own height
// or the end of the tab becomes unreachable.
void HangarUI::DrawSettingsContent(eng::Gui& gui, const Rect& panel) {
    Label(gui, Rect(panel.x, panel.y, panel.width, 28), Loc::T("Настройки", "Settings", "设置"), big);
    // Two columns where they fit: the settings rows, and the key-binding list at the right with
    // its own scroll. On a narrower panel the list follows the rows. The rows scroll when they
    // are more than the panel holds; their height is the one measured when they were last drawn.
    const bool twoColumns = panel.width >= kRowsWidth + kColumnGap + kMinBindingsWidth;
    // Two columns start at 640 + 20 + 300 = 960 pixels, which leaves the list exactly the 300 that
    // DrawKeyBindings needs to draw anything.
    const Rect view(panel.x, panel.y + 36, twoColumns ? kRowsWidth : panel.width, panel.height - 36);
    // Drawn before the scroll view opens, so the list is placed in panel coordinates and stays put
    // while the settings rows scroll.
    if (twoColumns)
        DrawKeyBindings(gui, Rect(panel.x + kRowsWidth + kColumnGap, panel.y,
                                  std::min(kMaxBindingsWidth, panel.width - kRowsWidth - kColumnGap), panel.height));
    // settingsHeight is 0 until the rows have been drawn once. The minimum of 1 keeps the content
    // rectangle from being empty on that first pass, and the true height applies from the second.
    settingsScroll =
        gui.BeginScrollView(view, settingsScroll, Rect(0, 0, view.width - 22, std::max(settingsHeight, 1.0f)));
    // The origin is 0, 0 because the rows are drawn inside the scroll view. The height stays 0, as
    // the rows use y and not r.height.
    const Rect r(0, 0, view.width - 22, 0);
    const float x1 = r.x + 160;

    float y = r.y + 4;
    Label(gui, Rect(r.x, y + 4, 150, 24), Loc::T("Язык", "Language", "语言"), big);
    DrawLang(gui, Rect(x1, y, 120, 30), static_cast<int32_t>(Lang::RU), "Русский");
    DrawLang(gui, Rect(r.x + 288, y, 120, 30), static_cast<int32_t>(Lang::EN), "English");
    DrawLang(gui, Rect(r.x + 416, y, 120, 30), static_cast<int32_t>(Lang::ZH), "中文");

    // Takes the setting by reference, so one helper serves both sliders and writes straight into
    // SettingsData. Values run from 0 to SensMax.
    const auto sensitivity = [&](float rowY, const std::string& name, float& value) {
        Label(gui, Rect(r.x, rowY, 360, 24), fmt::format("{}: {}", name, HangarFormat::TwoDecimals(value)),
              big);
        const float v =
            gui.HorizontalSlider(Rect(r.x + 360, rowY + 6, 240, 18), value, 0, SettingsData::SensMax);
        if (std::fabs(v - value) > kSliderEpsilon) {
            value = v;
            SettingsData::Save();
        }
    };
    y += 46;
    sensitivity(y, Loc::T("Чувствительность", "Sensitivity", "灵敏度"), SettingsData::SensAim);
    y += 36;
    sensitivity(y, Loc::T("Чувств. в прицеле", "Scope sensitivity", "瞄准灵敏度"), SettingsData::SensScope);

    y += 46;
    Label(gui, Rect(r.x, y, 300, 24),
          fmt::format("{}: {}", Loc::T("Клавиша выстрела", "Fire key", "开火键"),
                      eng::Input::KeyName(SettingsData::FireKey)),
          big);
    if (Button(gui, Rect(r.x + 320, y, 240, 30),
               rebindFire ? Loc::T("Нажмите клавишу…", "Press a key…", "按一个键…")
                          : Loc::T("Сменить", "Rebind", "更改"))) {
        // Only starts the wait; CaptureFireKey takes the key on a later call.
        rebindFire = true;
        // Drops a key wait started in the key-binding list, so that the next key is not meant for
        // two places.
        rebindSlot.reset();
    }
    Label(gui, Rect(r.x, y + 36, r.width, 22),
          Loc::T("(ЛКМ всегда стреляет)", "(LMB always fires)", "(左键始终开火)"), mid);

    y += 76;
    Label(gui, Rect(r.x, y + 4, 150, 24), Loc::T("Прицел", "Crosshair", "准星"), big);
    const auto styles = SettingsData::StyleNames();
    // Keeps the index inside the four names. A stored 9 is shown as style 3, and the next press
    // wraps to (3 + 1) % 4 = 0.
    const int style = std::clamp(SettingsData::CrosshairStyle, 0, 3);
    if (Button(gui, Rect(x1, y, 240, 30), styles[static_cast<size_t>(style)])) {
        // Stored values outside the list continue from the style they are shown as.
        SettingsData::CrosshairStyle = (style + 1) % 4;
        SettingsData::Save();
    }

    y += 44;
    Label(gui, Rect(r.x, y + 4, 150, 24), Loc::T("Цвет прицела", "Crosshair color", "准星颜色"), big);
    // The swatch colour is the button's background, so the current choice is marked with a dot
    // instead of gold. A stored index outside the palette marks none of them.
    for (size_t i = 0; i < SettingsData::Palette.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        if (Button(gui, Rect(x1 + i * 42.0f, y, 38, 30), SettingsData::CrosshairColor == index ? "●" : " ",
                   SettingsData::Palette[i].color)) {
            SettingsData::CrosshairColor = index;
            SettingsData::Save();
        }
    }
    Label(gui, Rect(r.x, y + 36, r.width, 22),
          Loc::T("У прем-танков прицел золотой.", "Premium tanks use a golden crosshair.",
                 "金币坦克使用金色准星。"),
          mid);

    const bool touch = SettingsData::TouchUI;
    if (Button(gui, Rect(r.x, y + 72, 380, 32),
               touch ? Loc::T("Сенсорное управление: ВКЛ", "Touch controls: ON", "触屏操作: 开")
                     : Loc::T("Сенсорное управление: ВЫКЛ", "Touch controls: OFF", "触屏操作: 关"),
               touch ? Gold : Neutral)) {
        SettingsData::TouchUI = !touch;
        SettingsData::Save();
    }

    // Starts below the touch button, which ends at y + 104. With the 72 pixels of the touch rows,
    // y moves on by 116 + 72 + 8 = 196.
    y = DrawTouchRows(gui, r, y + 116) + 8;
    DrawFrameCap(gui, Rect(r.x, y, 440, 32));
    y += 40;
    DrawPadSettings(gui, Rect(r.x, y, r.width, 76));
    y += 84;
    DrawDifficultyRow(gui, Rect(r.x, y, 620, 32));

    y += 44;
    Label(gui, Rect(r.x, y + 4, 320, 24),
          fmt::format("{}: {} %", Loc::T("Размер интерфейса", "Interface size", "界面大小"),
                      SettingsData::InterfaceSize),
          big);
    // Steps start from the clamped size, so a stored value out of range is brought back within one
    // step of the limits by the first press.
    const int size = std::clamp(SettingsData::InterfaceSize, SettingsData::MinInterface, SettingsData::MaxInterface);
    const auto resize = [&](float x, const char* text, int step) {
        // The step is signed, and a button is disabled when its result would leave the range, so
        // the size cannot be pushed past either limit from here.
        const int next = size + step;
        if (Button(gui, Rect(x, y, 50, 30), text, Neutral,
                   next >= SettingsData::MinInterface && next <= SettingsData::MaxInterface)) {
            SettingsData::InterfaceSize = next;
            SettingsData::Save();
        }
    };
    resize(r.x + 330, "−", -SettingsData::InterfaceStep);
    resize(r.x + 390, "+", SettingsData::InterfaceStep);
    y += 44;
    DrawServerRow(gui, Rect(r.x, y, 620, 58));
    y += 58;

    // On a narrow panel the list sits inside the scrolling rows, still with its own scroll, and
    // its height has to be added to y so that the outer view reaches its end.
    if (!twoColumns) {
        y += 20;
        DrawKeyBindings(gui, Rect(r.x, y, std::min(kMaxBindingsWidth, r.width), kStackedBindingsHeight));
        y += kStackedBindingsHeight;
    }
    // Has to come after the last row. The 8 is a margin at the bottom.
    settingsHeight = y + 8;
    gui.EndScrollView();
}

// Draws two sliders, 36 pixels apart, and returns the y below them so that the caller can go on
// from there.
float HangarUI::DrawTouchRows(eng::Gui& gui, const Rect& r, float y) {
    // Whole percents: the slider's value is rounded so that a small drag saves one clear number.
    const auto percent = [&](float rowY, const std::string& name, int32_t& value, int32_t lo, int32_t hi) {
        // A stored value out of range is shown at the nearest limit but not rewritten: the
        // comparison below is with the shown number, so nothing is saved until the player picks a
        // different one.
        const int32_t shown = std::clamp(value, lo, hi);
        Label(gui, Rect(r.x, rowY, 360, 24), fmt::format("{}: {}%", name, shown), big);
        const float v = gui.HorizontalSlider(Rect(r.x + 360, rowY + 6, 240, 18), static_cast<float>(shown),
                                             static_cast<float>(lo), static_cast<float>(hi));
        // With 87 shown, a slider at 87.4 rounds back to 87 and saves nothing, while 87.6 stores
        // 88.
        const int32_t picked = static_cast<int32_t>(std::lround(v));
        if (picked != shown) {
            value = picked;
            SettingsData::Save();
        }
    };
    percent(y, Loc::T("Размер сенсорных кнопок", "Touch controls size", "触屏按键大小"), SettingsData::TouchSize,
            SettingsData::kTouchSizeMin, SettingsData::kTouchSizeMax);
    percent(y + 36, Loc::T("Непрозрачность кнопок", "Touch controls opacity", "触屏按键不透明度"),
            SettingsData::TouchOpacity, SettingsData::kTouchOpacityMin, SettingsData::kTouchOpacityMax);
    return y + 72;
}

// A negative cap stands for the display's rate, 0 for no limit, and a positive one is shown as the
// number itself. The order of the choices lies in SettingsData::NextFrameCap.
void HangarUI::DrawFrameCap(eng::Gui& gui, const Rect& r) {
    const int32_t cap = SettingsData::FrameCapValue();
    std::string value;
    if (cap < 0)
        value = Loc::T("как у экрана", "display rate", "跟随屏幕");
    else if (cap == 0)
        value = Loc::T("без ограничения", "unlimited", "不限");
    else
        value = std::to_string(cap);
    if (Button(gui, r,
               fmt::format("{}: {}", Loc::T("Частота кадров", "Frame cap", "帧率上限"), value))) {
        // Steps on from the value on the button, the one FrameCapValue returned, so the next
        // choice follows from what the player sees.
        SettingsData::FrameCap = SettingsData::NextFrameCap(cap);
        SettingsData::Save();
        // Saving alone would not change the running game, so the scene is given the new cap at
        // once.
        GetScene().SetTargetFrameRate(SettingsData::FrameCap);
    }
}

// serverBuf holds the text as typed, and the setting holds the last valid address. Keeping them
// apart lets the player pass through half-typed, invalid text without losing the saved address.
void HangarUI::DrawServerRow(eng::Gui& gui, const Rect& row) {
    Label(gui, Rect(row.x, row.y + 4, 150, 24), Loc::T("Сервер", "Server", "服务器"), big);
    const std::string typed = gui.TextField(Rect(row.x + 160, row.y, 300, 30), serverBuf,
                                            static_cast<int>(SettingsData::ServerAddressMax));
    if (typed != serverBuf) {
        serverBuf = typed;
        const auto clean = SettingsData::CleanServerAddress(serverBuf);
        // An edit that cleans to the address already stored is not saved again. The cleaned form
        // goes only into the setting; the field keeps what was typed.
        if (clean && *clean != SettingsData::ServerAddress) {
            SettingsData::ServerAddress = *clean;
            SettingsData::Save();
        }
    }
    const Rect note(row.x, row.y + 36, row.width, 22);
    // Checked on every pass and not only after an edit, because the note and its colour are drawn
    // each time.
    const bool valid = SettingsData::CleanServerAddress(serverBuf).has_value();
    const std::string text =
        valid ? Loc::T("Онлайн-сервер: адрес или адрес:порт (порт по умолчанию 7777)",
                       "Online server: host or host:port (port 7777 by default)",
                       "在线服务器: 地址或地址:端口 (默认端口 7777)")
              : Loc::T("Неверный адрес, не сохранён: нужно адрес или адрес:порт (порт 1–65535)",
                       "Not an address, not saved: type host or host:port (port 1–65535)",
                       "地址无效, 未保存: 请输入地址或地址:端口 (端口 1–65535)");
    // The note differs in length between languages and states, so its font is shrunk to stay on
    // one line within the row.
    Label(gui, note, text, Fit(gui, mid, note, text),
          valid ? Color(0.92f, 0.92f, 0.92f, 1) : Color(1, 0.45f, 0.4f, 1));
}

// The three buttons start 160, 288 and 416 pixels from the row's left edge, in line with the
// language buttons at the top of the tab. The current level is gold, and a press stores the new
// one at once.
void HangarUI::DrawDifficultyRow(eng::Gui& gui, const Rect& row) {
    Label(gui, Rect(row.x, row.y + 4, 150, 24), Loc::T("Сложность", "Difficulty", "难度"), big);
    constexpr std::array<Difficulty, 3> levels{Difficulty::Easy, Difficulty::Normal, Difficulty::Hard};
    for (size_t i = 0; i < levels.size(); ++i) {
        const bool current = SettingsData::AIDifficulty == levels[i];
        if (Button(gui, Rect(row.x + 160 + i * 128.0f, row.y, 120, 30), SettingsData::DifficultyName(levels[i]),
                   current ? Gold : Neutral)) {
            SettingsData::AIDifficulty = levels[i];
            SettingsData::Save();
        }
    }
}

}  // namespace game
