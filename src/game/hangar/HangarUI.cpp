#include "game/hangar/HangarUI.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "game/hangar/ClanData.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/Loc.h"
#include "game/net/NetGame.h"
#include "game/hangar/SocialData.h"
#include "game/tank/TankStats.h"

namespace game {

using eng::Color;
using eng::Rect;
using GameMode = GameManager::GameMode;

const std::array<HangarUI::FoundClan, 3> HangarUI::FoundClans{{
    {"WAR", "Стальные Волки", 1},
    {"RED", "Красная Армия", 1},
    {"TIG", "Тигриная Стая", 2},
}};

const std::array<const char*, 5> HangarUI::branchNames{"Танки", "Артиллерия (Германия)", "ПТ-САУ",
                                                       "Тяжёлые ИС", "Огнемёты"};

namespace {

constexpr Color kPremiumTank{0.92f, 0.8f, 0.34f, 1};
constexpr Color kPlainTank{0.8f, 0.8f, 0.84f, 1};
constexpr Color kDarkText{0.08f, 0.09f, 0.1f, 1};
// Texts that are too wide for their rectangle in some language are set smaller, down to this.
constexpr int kMinFontSize = 10;

float Luminance(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

}  // namespace

std::string HangarUI::TabName(Tab t) {
    switch (t) {
        case Tab::Upgrade:
            return Loc::T("Улучшение", "Upgrade", "升级");
        case Tab::Research:
            return Loc::T("Исследование", "Research", "研究");
        case Tab::Shop:
            return Loc::T("Магазин", "Shop", "商店");
        case Tab::Settings:
            return Loc::T("Настройки", "Settings", "设置");
        case Tab::Friends:
            return Loc::T("Друзья", "Friends", "好友");
        case Tab::Clan:
            return Loc::T("Клан", "Clan", "战队");
        case Tab::None:
            break;
    }
    return "";
}

std::string HangarUI::ModeName(GameMode m) {
    switch (m) {
        case GameMode::Survival:
            return "Волны";
        case GameMode::TeamBattle:
            return "4×4 командный";
        case GameMode::Hide:
            return "Прятки (выжить 3 мин)";
        case GameMode::Boss:
            return "Босс (5 минут)";
        case GameMode::Hunt:
            return "Охота (3 мин)";
        case GameMode::Destroy:
            return "Уничтожение (динозавр, 2 мин)";
        case GameMode::CaptureFlag:
            return "Захват флага (4 мин)";
        case GameMode::Convoy:
            return "Сопровождение конвоя (4 мин)";
    }
    return std::string(GameManager::GameModeName(m));
}

void HangarUI::OpenTab(Tab t) {
    tab = t;
    tabOpenTime = GetTime().UnscaledNow();
}

void HangarUI::BuildStyles(eng::Gui& gui) {
    if (ready) return;
    ready = true;
    // Names typed by players are shown as typed: no text of the hangar uses markup.
    const auto text = [&](int size, bool bold, Color c) {
        eng::GuiStyle s = gui.skin.label;
        s.fontSize = size;
        s.bold = bold;
        s.richText = false;
        s.SetTextColor(c);
        s.disabled.textColor = Color(c.r * 0.6f, c.g * 0.6f, c.b * 0.6f, c.a);
        return s;
    };
    title = text(32, true, Color(1, 1, 1, 1));
    big = text(18, true, Color(1, 1, 1, 1));
    mid = text(15, false, Color(0.92f, 0.92f, 0.92f, 1));
    midLow = mid;
    midLow.alignment = eng::TextAnchor::LowerLeft;

    // Light backgrounds, so that the background colour given to Button shows as itself.
    button = gui.skin.button;
    button.richText = false;
    button.fontSize = 15;
    button.bold = true;
    button.normal.background = Color(0.88f, 0.88f, 0.88f, 0.96f);
    button.hover.background = Color(1, 1, 1, 1);
    button.active.background = Color(0.7f, 0.7f, 0.7f, 1);
    button.disabled.background = Color(0.55f, 0.55f, 0.55f, 0.55f);
    button.normal.border = button.hover.border = button.active.border = Color(0.2f, 0.2f, 0.22f, 0.9f);
    button.disabled.border = Color(0.3f, 0.3f, 0.3f, 0.5f);
    button.SetTextColor(Color(1, 1, 1, 1));
    button.disabled.textColor = Color(0.72f, 0.72f, 0.72f, 1);
    button.wordWrap = true;

    // Dimmed, so that the gold strip stays darker than the gold of the selected tank on it.
    strip = gui.skin.box;
    strip.normal.background = strip.hover.background = strip.active.background =
        Color(0.5f, 0.5f, 0.5f, 0.85f);

    toggle = gui.skin.toggle;
    toggle.richText = false;
    toggle.fontSize = 15;
}

bool HangarUI::Button(eng::Gui& gui, const Rect& r, std::string_view text, Color background, bool enabled) {
    const Color bg = gui.backgroundColor, content = gui.contentColor;
    const bool wasEnabled = gui.enabled;
    gui.backgroundColor = background;
    // Dark text on light backgrounds, white on the others.
    if (enabled && Luminance(background) > 0.62f) gui.contentColor = kDarkText;
    gui.enabled = wasEnabled && enabled;
    const bool pressed = gui.Button(r, text, Fit(gui, button, r, text));
    gui.backgroundColor = bg;
    gui.contentColor = content;
    gui.enabled = wasEnabled;
    return pressed && enabled;
}

std::string HangarUI::NameField(eng::Gui& gui, const Rect& r, const std::string& text, int maxLength) {
    std::string edited = gui.TextField(r, text, maxLength);
    if (SocialData::Storable(edited)) return edited;
    // Characters that would not survive the stored lists are dropped as they are typed.
    std::string kept;
    for (char c : edited)
        if (SocialData::Storable(std::string_view(&c, 1))) kept += c;
    return kept;
}

void HangarUI::Label(eng::Gui& gui, const Rect& r, std::string_view text, const eng::GuiStyle& style,
                     Color color) {
    const Color content = gui.contentColor;
    gui.contentColor = color;
    // Rectangles of one line keep their text on one line; taller ones wrap.
    if (r.height < style.fontSize * 2.4f)
        gui.Label(r, text, Fit(gui, style, r, text));
    else
        gui.Label(r, text, style);
    gui.contentColor = content;
}

eng::GuiStyle HangarUI::Fit(eng::Gui& gui, const eng::GuiStyle& style, const Rect& r, std::string_view text) {
    eng::GuiStyle fit = style;
    fit.wordWrap = false;
    while (fit.fontSize > kMinFontSize && gui.CalcSize(fit, text).x > r.width) --fit.fontSize;
    return fit;
}

void HangarUI::OnGUI() {
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->CurrentMode() != GameManager::Mode::Hangar) return;
    eng::Gui& gui = GetScene().System<eng::Gui>();
    BuildStyles(gui);
    // Before any widget, so that a key taken for the binding reaches no text field.
    if (tab == Tab::Settings && !CaptureFireKey(gui) && !CaptureBinding(gui)) CapturePadBinding();
    // Focus navigation for the keyboard and the pad, except while a key or pad control is being
    // captured for a binding (the arrows, Enter and A must reach the capture).
    if (!rebindFire && !rebindSlot && !rebindPad) {
        gui.EnableNavigation();
        HandlePad();
    }

    // The layout needs LayoutWidth pixels across; a narrower window sees all of it made smaller.
    eng::Vec2 screen = GetInput().ScreenSize();
    const float scale = std::min(1.0f, screen.x / LayoutWidth);
    const eng::Mat3 before = gui.Matrix();
    if (scale < 1) {
        gui.SetMatrix(eng::Mat3(eng::Vec3(scale, 0, 0), eng::Vec3(0, scale, 0), eng::Vec3(0, 0, 1)));
        screen /= scale;
    }
    DrawTopBar(gui, screen.x);
    if (tab == Tab::None)
        DrawMainScreen(gui, screen.x, screen.y);
    else
        DrawTabPanel(gui, screen.x, screen.y);
    if (GetInput().LastDevice() == eng::InputDevice::Gamepad)
        Label(gui, Rect(screen.x - 640, screen.y - 30, 630, 24),
              Loc::T("A — выбрать · B — назад · LB/RB — вкладки · Start — в бой",
                     "A — choose · B — back · LB/RB — tabs · Start — battle", "A — 选择 · B — 返回 · LB/RB — 标签页 · Start — 战斗"),
              mid);
    storageNotice.Draw(gui, screen.x, GetTime().UnscaledNow(), mid, button);
    gui.SetMatrix(before);
}

void HangarUI::StartBattle() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->HuntAsRabbit = huntRabbit;
        gm->RequestBattle(selMode);
    }
}

void HangarUI::HandlePad() {
    const eng::Gamepad& pad = GetInput().Pad();
    if (pad.Pressed(eng::PadButton::Start)) {
        StartBattle();
        return;
    }
    if (pad.Pressed(eng::PadButton::B) && tab != Tab::None) tab = Tab::None;
    const int step = pad.Pressed(eng::PadButton::RightShoulder) ? 1 : pad.Pressed(eng::PadButton::LeftShoulder) ? -1 : 0;
    if (step == 0) return;
    // From the main screen RB opens the first tab and LB the last.
    const int n = static_cast<int>(Tabs.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (Tabs[static_cast<size_t>(i)] == tab) at = i;
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
    OpenTab(Tabs[static_cast<size_t>(next)]);
}

void HangarUI::DrawTopBar(eng::Gui& gui, float W) {
    if (tab != Tab::None) {
        if (Button(gui, Rect(16, 14, 128, 40), "← Назад", Orange)) tab = Tab::None;
    } else {
        Label(gui, Rect(20, 10, 320, 44), "АНГАР", title);
    }

    const float x0 = (W - (6 * 150 + 5 * 8)) / 2;
    for (size_t i = 0; i < Tabs.size(); ++i) {
        const Tab t = Tabs[i];
        if (Button(gui, Rect(x0 + i * 158.0f, 16, 150, 36), TabName(t), tab == t ? Gold : Neutral))
            OpenTab(t);
    }

    if (ClanData::HasClan) {
        // A dark shadow keeps a light tag colour readable over the sky.
        const std::string tag = "[" + ClanData::Tag + "]";
        Label(gui, Rect(W - 469, 19, 96, 26), tag, big, Color(0, 0, 0, 0.75f));
        Label(gui, Rect(W - 470, 18, 96, 26), tag, big, ClanData::TagColor());
    }
    Label(gui, Rect(W - 372, 18, 70, 26), Loc::T("Ник:", "Name:", "昵称:"), big);
    const std::string name =
        NameField(gui, Rect(W - 300, 18, 280, 30), GarageData::PlayerName, GarageData::NameMaxLength);
    if (name != GarageData::PlayerName) {
        GarageData::PlayerName = name;  // an empty field is saved as the default name
        GarageData::Save();
    }

    const std::string balances = fmt::format("{}: {}    {}: {}    {}: {}", Loc::T("Монеты", "Coins", "金币"),
                                             GarageData::Coins, Loc::T("Опыт", "XP", "经验"), GarageData::Xp,
                                             Loc::T("Золото", "Gold", "黄金"), GarageData::Gold);
    Label(gui, Rect(20, 58, 900, 26), balances, big);
}

void HangarUI::DrawMainScreen(eng::Gui& gui, float W, float H) {
    const int selected = GarageData::SelectedIndex();
    const TankStats& stats = *TankStats::All[static_cast<size_t>(selected)];
    Label(gui, Rect(20, 92, 760, 26),
          fmt::format("Танк: {}   ({}{})   улучшение {}/{}", stats.display,
                      TankStats::CountryName(stats.country), stats.premium ? ", ПРЕМ" : "",
                      GarageData::UpgradeLevel(selected), GarageData::MaxUpgrade),
          big);

    // The strip of researched tanks.
    gui.backgroundColor = Gold;
    gui.Box(Rect(16, H - 176, W - 32, 104), "", strip);
    gui.backgroundColor = Color(1, 1, 1, 1);
    Label(gui, Rect(28, H - 172, 400, 24), Loc::T("МОИ ТАНКИ", "MY TANKS", "我的坦克"), big);
    int count = 0;
    for (int i = 0; i < GarageData::TankCount(); ++i) count += GarageData::IsResearched(i);
    const Rect view(24, H - 146, W - 48, 68);
    // Once the strip scrolls, its bar takes the bottom of the view: the buttons get shorter
    // rather than scrolling vertically as well.
    const bool scrolls = count * 140.0f > view.width;
    const float rowH = scrolls ? std::min(64.0f, view.height - gui.skin.scrollbar.fixedWidth - 1) : 64;
    tankScroll =
        gui.BeginScrollView(view, tankScroll, Rect(0, 0, std::max(view.width, count * 140.0f), rowH));
    float x = 0;
    for (int i = 0; i < GarageData::TankCount(); ++i) {
        if (!GarageData::IsResearched(i)) continue;
        const TankStats& t = *TankStats::All[static_cast<size_t>(i)];
        const Color bg = i == GarageData::Selected ? Gold : t.premium ? kPremiumTank : kPlainTank;
        if (Button(gui, Rect(x, 0, 132, rowH), t.display + "\n" + TankStats::CountryName(t.country), bg))
            GarageData::Select(i);
        x += 140;
    }
    gui.EndScrollView();

    // Battle controls.
    const float y = H - 62;
    if (Button(gui, Rect(16, y, 220, 50), Loc::T("Режим", "Mode", "模式") + ": " + ModeName(selMode)))
        selMode = static_cast<GameMode>((static_cast<int>(selMode) + 1) % ModeCount);
    // Sits at the bottom of its row, clear of the tank buttons above it.
    Label(gui, Rect(246, y - 28, 520, 24),
          fmt::format("{}: +{}% (перезарядка/ремонт)", Loc::T("Экипаж", "Crew", "乘员"),
                      GarageData::CrewPercent()),
          midLow);
    if (selMode == GameMode::Hunt &&
        Button(gui, Rect(16, y - 44, 220, 38),
               huntRabbit ? Loc::T("Роль: Заяц (убежать)", "Role: Rabbit (escape)", "角色: 兔子")
                          : Loc::T("Роль: Охотник", "Role: Hunter", "角色: 猎人")))
        huntRabbit = !huntRabbit;
    if (Button(gui, Rect(246, y, 220, 50), Loc::T("В БОЙ!", "BATTLE!", "战斗!"), Green)) {
        StartBattle();
        return;
    }
    if (Button(gui, Rect(476, y, 150, 50), Loc::T("ВЗВОД", "PLATOON", "小队"))) OpenTab(Tab::Friends);
    if (Button(gui, Rect(636, y, 220, 50), Loc::T("МУЛЬТИПЛЕЕР (онлайн)", "MULTIPLAYER", "多人(在线)"), Neutral)) {
        NetGame::RequestClient(GetScene());
        return;
    }
}

void HangarUI::DrawTabPanel(eng::Gui& gui, float W, float H) {
    float t = 1;
    if (tabOpenTime >= 0)
        t = std::clamp(static_cast<float>((GetTime().UnscaledNow() - tabOpenTime) / TabAnimSeconds), 0.0f,
                       1.0f);
    const float e = 1 - (1 - t) * (1 - t);
    const Color before = gui.color;
    gui.color = Color(1, 1, 1, e);
    const Rect box(40 + (1 - e) * 50, 92, W - 80, H - 116);
    gui.Box(box, "");
    const Rect r(box.x + 18, 106, W - 116, H - 144);
    switch (tab) {
        case Tab::Upgrade:
            DrawUpgradeContent(gui, r);
            break;
        case Tab::Research:
            DrawResearchContent(gui, r);
            break;
        case Tab::Shop:
            DrawShopContent(gui, r);
            break;
        case Tab::Settings:
            DrawSettingsContent(gui, r);
            break;
        case Tab::Friends:
            DrawFriendsContent(gui, r);
            break;
        case Tab::Clan:
            DrawClanContent(gui, r);
            break;
        case Tab::None:
            break;
    }
    gui.color = before;
}

}  // namespace game
