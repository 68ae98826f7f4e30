/*
 * Draws the hangar anew in each GUI pass and turns clicks, keys and pad buttons into garage
 * changes, tab switches and battle requests. OnGUI handles binding capture, navigation and Esc
 * first, then computes one Layout from the screen size and hands it to the top bar and to either
 * the main screen or the open tab's panel; the quit question comes last, on top. Drawing goes
 * through Button, Label and Fit, which shrink texts and restore the GUI state they change. Update
 * runs beside this and puts the tank selected in GarageData on the pad.
 */
#include "game/hangar/HangarUI.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "game/hangar/ClanData.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/Loc.h"
#include "game/hangar/SettingsData.h"
#include "game/net/NetGame.h"
#include "game/hangar/SocialData.h"
#include "game/tank/TankStats.h"
#include "game/world/SceneFactory.h"

namespace game {

using eng::Color;
using eng::Rect;
using GameMode = GameManager::GameMode;

const std::array<HangarUI::FoundClan, 3> HangarUI::FoundClans{{
    {"WAR", "Стальные Волки", "Steel Wolves", "钢铁狼群", 1},
    {"RED", "Красная Армия", "Red Army", "红军", 1},
    {"TIG", "Тигриная Стая", "Tiger Pack", "猛虎群", 2},
}};

namespace {

// This colour and the next both have a luminance near 0.8, above the limit in Button, so tank
// names are set in dark text.
constexpr Color kPremiumTank{0.92f, 0.8f, 0.34f, 1};
constexpr Color kPlainTank{0.8f, 0.8f, 0.84f, 1};
constexpr Color kDarkText{0.08f, 0.09f, 0.1f, 1};
constexpr Color kSelectedFrame{1, 1, 1, 1};
// Texts that are too wide for their rectangle in some language are set smaller, down to this
// (body text stays readable at the smallest size rule).
constexpr int kMinFontSize = 12;

// The weights add up to 1, so white gives 1 and a grey gives its own value. Alpha plays no part.
float Luminance(Color c) {
    return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

}  // namespace

// Without a default case, a compiler that warns about unhandled enumerators can point out a new
// Tab. Tab::None has no name and yields an empty string.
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
            return Loc::T("Волны", "Waves", "波次");
        case GameMode::TeamBattle:
            return Loc::T("4×4 командный", "4×4 team battle", "4×4 团队战");
        case GameMode::Hide:
            return Loc::T("Прятки (выжить 3 мин)", "Hide (survive 3 min)", "躲藏(存活3分钟)");
        case GameMode::Boss:
            return Loc::T("Босс (5 минут)", "Boss (5 minutes)", "首领(5分钟)");
        case GameMode::Hunt:
            return Loc::T("Охота (3 мин)", "Hunt (3 min)", "狩猎(3分钟)");
        case GameMode::Destroy:
            return Loc::T("Уничтожение (динозавр, 2 мин)", "Destruction (dinosaur, 2 min)", "歼灭(恐龙, 2分钟)");
        case GameMode::CaptureFlag:
            return Loc::T("Захват флага (4 мин)", "Capture the flag (4 min)", "夺旗(4分钟)");
        case GameMode::Convoy:
            return Loc::T("Сопровождение конвоя (4 мин)", "Convoy escort (4 min)", "护送车队(4分钟)");
    }
    // A mode with no case above still gets a text here, the name GameManager has for it, so the
    // mode button is not left without one.
    return std::string(GameManager::GameModeName(m));
}

// The numbers are GarageData's branch indices, 0 to Branches - 1, so the order here must follow
// the order of tanks in the catalogue.
std::string HangarUI::BranchName(int branch) {
    switch (branch) {
        case 0:
            return Loc::T("Танки", "Tanks", "坦克");
        case 1:
            return Loc::T("Артиллерия (Германия)", "Artillery (Germany)", "火炮(德国)");
        case 2:
            return Loc::T("ПТ-САУ", "Tank destroyers", "坦克歼击车");
        case 3:
            return Loc::T("Тяжёлые ИС", "IS heavy tanks", "IS重型坦克");
        case 4:
            return Loc::T("Огнемёты", "Flamethrowers", "喷火坦克");
        default:
            return "";
    }
}

// Pure arithmetic on the screen size, with no drawing, so that the draw methods agree on where
// things are. The back button and the title overlap on purpose: DrawTopBar draws the one inside a
// tab and the other on the main screen.
HangarUI::Layout HangarUI::LayoutFor(float W, float H) {
    Layout l;
    l.oneRowTopBar = W >= LayoutWidth;
    l.back = Rect(16, 14, 128, 40);
    if (l.oneRowTopBar) {
        l.title = Rect(20, 10, 320, 44);
        // Six tabs of 150 with five gaps of 8 take 940, centred: at W = 1920 the first starts at
        // 490 and the next 158 further on. The 6 must stay equal to the size of l.tabs, here and
        // in the other layout.
        const float x0 = (W - (6 * 150 + 5 * 8)) / 2;
        for (size_t i = 0; i < l.tabs.size(); ++i) l.tabs[i] = Rect(x0 + i * 158.0f, 16, 150, 36);
        l.clanTag = Rect(W - 470, 16, 96, 30);
        l.nameLabel = Rect(W - 372, 18, 70, 26);
        l.nameField = Rect(W - 300, 18, 280, 30);
        l.balances = Rect(20, 58, 900, 26);
        l.contentTop = 92;
    } else {
        // Two rows: title and tabs, then the balances with the clan tag and the name at the right.
        l.title = Rect(20, 10, 140, 44);
        const float left = 160, right = W - 16;
        // Tabs shrink when the row is short: at W = 1000 there are 824 units between the edges,
        // and (824 - 40) / 6 gives tabs about 130 wide. From W = 1116 on they have their full 150
        // and the next line centres the row.
        const float tabW = std::min(150.0f, (right - left - 5 * 8) / 6);
        const float x0 = left + (right - left - (6 * tabW + 5 * 8)) / 2;
        for (size_t i = 0; i < l.tabs.size(); ++i) l.tabs[i] = Rect(x0 + i * (tabW + 8), 16, tabW, 36);
        // The second row is placed from the right, each item measured from the one before it, and
        // the balances get what is left. At W = 1000 the field starts at 740, its label at 662 and
        // the clan tag at 556, so the balances are 516 wide and end 20 before the tag. Keep this
        // order, because each line reads the rectangle set above it.
        l.nameField = Rect(W - 20 - 240, 60, 240, 30);
        l.nameLabel = Rect(l.nameField.x - 78, 62, 70, 26);
        l.clanTag = Rect(l.nameLabel.x - 10 - 96, 60, 96, 30);
        l.balances = Rect(20, 62, l.clanTag.x - 40, 26);
        l.contentTop = 100;
    }
    l.tankLine = Rect(20, l.contentTop, W - 40, 26);

    // Bottom up: the battle row, a row for the hunt role and the crew, then the tank strip.
    const float y = H - 62, info = H - 100;
    l.mode = Rect(16, y, 290, 50);
    l.battle = Rect(316, y, 200, 50);
    l.platoon = Rect(526, y, 130, 50);
    l.online = Rect(666, y, 200, 50);
    l.quit = Rect(W - 16 - 130, y, 130, 50);
    l.serverStatus = Rect(l.online.x, info + 4, 260, 24);
    l.role = Rect(16, info, 290, 32);
    l.crew = Rect(316, info + 4, 340, 24);
    // Ends at H - 108, which leaves 8 units above the row of the role button and the crew text at
    // H - 100.
    l.strip = Rect(16, H - 212, W - 32, 104);
    l.stripLabel = Rect(28, H - 208, 400, 24);
    l.stripView = Rect(24, H - 182, W - 48, 68);
    l.padHint = Rect(W - 16 - 640, l.strip.y - 30, 640, 24);

    l.panel = Rect(40, l.contentTop, W - 80, H - l.contentTop - 24);
    // Lies 18 inside the panel at the sides and 14 at top and bottom. DrawTabPanel shifts both by
    // the same amount, so these margins hold during the opening animation.
    l.content = Rect(58, l.contentTop + 14, W - 116, H - l.contentTop - 52);
    return l;
}

void HangarUI::OpenTab(Tab t) {
    // Opening the settings restarts the edit buffer from the stored address, so text left over
    // from an earlier visit is dropped.
    if (t == Tab::Settings) serverBuf = SettingsData::ServerAddress;
    tab = t;
    // Start of the slide in DrawTabPanel. OpenTab also runs for a click on the tab that is already
    // open, which plays the slide again. Unscaled time keeps it independent of the game's time
    // scale.
    tabOpenTime = GetTime().UnscaledNow();
}

void HangarUI::BuildStyles(eng::Gui& gui) {
    // The styles are copied from the skin once, on the first pass in the hangar. Later changes to
    // the skin do not reach these copies.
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
    midRight = mid;
    midRight.alignment = eng::TextAnchor::UpperRight;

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

    // The clan tag's dark plate keeps any tag colour readable over the sky.
    plate = gui.skin.box;
    plate.normal.background = Color(0.05f, 0.06f, 0.08f, 0.85f);

    // Dimmed, so that the gold strip stays darker than the gold of the selected tank on it.
    strip = gui.skin.box;
    strip.normal.background = strip.hover.background = strip.active.background =
        Color(0.5f, 0.5f, 0.5f, 0.85f);

    toggle = gui.skin.toggle;
    toggle.richText = false;
    toggle.fontSize = 15;
}

// Draws a button with its own colours and puts the GUI's colours and enabled flag back, so calls
// do not affect one another. The text turns dark above a luminance of 0.62: the plain tank grey,
// about 0.80, gets dark text, while the quit dialog's red, about 0.42, keeps the current content
// colour.
bool HangarUI::Button(eng::Gui& gui, const Rect& r, std::string_view text, Color background, bool enabled) {
    const Color bg = gui.backgroundColor, content = gui.contentColor;
    const bool wasEnabled = gui.enabled;
    gui.backgroundColor = background;
    // Dark text on light backgrounds, white on the others.
    if (enabled && Luminance(background) > 0.62f) gui.contentColor = kDarkText;
    // Combined with the outer flag and not simply assigned: while the quit question is open, OnGUI
    // disables everything beneath it, and an enabled button must not undo that.
    gui.enabled = wasEnabled && enabled;
    const bool pressed = gui.Button(r, text, Fit(gui, button, r, text));
    gui.backgroundColor = bg;
    gui.contentColor = content;
    gui.enabled = wasEnabled;
    return pressed && enabled;
}

// Returns the text the caller should keep, which is the input itself while nothing is typed. The
// usual case leaves at the first test; filtering starts only when the edited text as a whole is
// refused.
std::string HangarUI::NameField(eng::Gui& gui, const Rect& r, const std::string& text, int maxLength) {
    std::string edited = gui.TextField(r, text, maxLength);
    if (SocialData::Storable(edited)) return edited;
    // Characters that would not survive the stored lists are dropped as they are typed.
    std::string kept;
    // Goes byte by byte, not letter by letter. A Cyrillic or Chinese letter takes several bytes in
    // UTF-8 and stays whole only if Storable accepts each of them alone.
    for (char c : edited)
        if (SocialData::Storable(std::string_view(&c, 1))) kept += c;
    return kept;
}

// The limit between one line and several is 2.4 font sizes. At size 15 that is 36, so the crew
// line, 24 high, is shrunk to fit, while a rectangle of 40 would wrap its text at full size.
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

// Works on a copy and takes one point off at a time until the text fits the width or reaches
// kMinFontSize. A text still too wide at 12 is returned at 12. Wrapping is switched off first, but
// line breaks written into the text, as on the tank buttons, stay. It measures again on each call,
// so a long text costs several CalcSize calls per pass.
eng::GuiStyle HangarUI::Fit(eng::Gui& gui, const eng::GuiStyle& style, const Rect& r, std::string_view text) {
    eng::GuiStyle fit = style;
    fit.wordWrap = false;
    while (fit.fontSize > kMinFontSize && gui.CalcSize(fit, text).x > r.width) --fit.fontSize;
    return fit;
}

void HangarUI::Update() {
    // The interface size applies to every screen from the next GUI pass on.
    GetScene().System<eng::Gui>().interfaceSize = SettingsData::InterfaceScale();
    GameManager* gm = GameManager::Instance();
    if (!gm || gm->CurrentMode() != GameManager::Mode::Hangar) {
        // Forgets the shown tank, so that the next visit adopts the one the hangar is built with
        // and does not swap it needlessly. The quit question is closed as well and will not greet
        // the player on return.
        shownTank = -1;
        confirmQuit = false;
        return;
    }
    // Only the main screen shows the server line, so there is no polling while a tab is open.
    if (tab == Tab::None && ServerProbe::Enabled)
        serverProbe.Poll(SettingsData::ServerAddress, GetTime().UnscaledNow());
    // The pad shows the selected tank at once, also when it was picked in this frame's GUI.
    const int selected = GarageData::SelectedIndex();
    if (shownTank < 0) {
        shownTank = selected;  // the hangar was just built for it
    } else if (shownTank != selected) {
        // Selected can change in many places, such as the strip, research or a premium purchase.
        // Comparing with shownTank here covers them all, and none of them has to touch the scene.
        SceneFactory::ShowHangarTank(GetScene());
        shownTank = selected;
    }
}

// The order matters: styles must exist before anything is drawn, and input is handled before the
// widgets see it. The three binding captures form a chain in which a later one gets its turn only
// if those before it returned false.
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
    // Esc backs out of a tab, then asks to quit, then takes the question back. A text field
    // being edited takes Esc for itself.
    if (!gui.EditingText() && gui.KeyDown(eng::Key::Escape)) {
        if (confirmQuit)
            confirmQuit = false;
        else if (tab != Tab::None)
            tab = Tab::None;
        else
            confirmQuit = true;
    }

    // The layout is built from the size this object reports, and the object lives to the end of
    // the method, past the last thing drawn.
    const eng::ScaledGui scaled(gui);
    const eng::Vec2 screen = scaled.Size();
    const Layout l = LayoutFor(screen.x, screen.y);
    const bool wasEnabled = gui.enabled;
    // Behind the quit question nothing takes a click.
    if (confirmQuit) gui.enabled = false;
    // Drawn before the tab is tested, because a click up here may open or close one. The matching
    // content then appears in this same pass.
    DrawTopBar(gui, l);
    if (tab == Tab::None)
        DrawMainScreen(gui, l);
    else
        DrawTabPanel(gui, l);
    // Must come before the quit dialog is drawn, or its own two buttons would be disabled along
    // with the rest.
    gui.enabled = wasEnabled;
    if (GetInput().LastDevice() == eng::InputDevice::Gamepad)
        Label(gui, l.padHint,
              Loc::T("A — выбрать · B — назад · LB/RB — вкладки · Start — в бой",
                     "A — choose · B — back · LB/RB — tabs · Start — battle", "A — 选择 · B — 返回 · LB/RB — 标签页 · Start — 战斗"),
              midRight);
    storageNotice.Draw(gui, screen.x, GetTime().UnscaledNow(), mid, button);
    if (confirmQuit) DrawQuitDialog(gui, screen.x, screen.y);
}

// Shared by the battle button and the pad's Start. The role is handed over before the request, so
// it is already in place when the battle is set up, and it is passed in every mode, not just in
// the hunt.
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
    // If both shoulder buttons go down in one frame, the right one wins.
    const int step = pad.Pressed(eng::PadButton::RightShoulder) ? 1 : pad.Pressed(eng::PadButton::LeftShoulder) ? -1 : 0;
    if (step == 0) return;
    // From the main screen RB opens the first tab and LB the last.
    const int n = static_cast<int>(Tabs.size());
    int at = -1;
    for (int i = 0; i < n; ++i)
        if (Tabs[static_cast<size_t>(i)] == tab) at = i;
    // Adding n keeps the left side of % from going negative. With six tabs, LB on the first gives
    // (0 - 1 + 6) % 6 = 5, the last; RB on the last gives 6 % 6 = 0.
    const int next = at < 0 ? (step > 0 ? 0 : n - 1) : (at + step + n) % n;
    OpenTab(Tabs[static_cast<size_t>(next)]);
}

void HangarUI::DrawTopBar(eng::Gui& gui, const Layout& l) {
    if (tab != Tab::None) {
        if (Button(gui, l.back, Loc::T("← Назад", "← Back", "← 返回"), Orange)) tab = Tab::None;
    } else {
        Label(gui, l.title, Loc::T("АНГАР", "HANGAR", "机库"), title);
    }

    for (size_t i = 0; i < Tabs.size(); ++i) {
        const Tab t = Tabs[i];
        if (Button(gui, l.tabs[i], TabName(t), tab == t ? Gold : Neutral)) OpenTab(t);
    }

    if (ClanData::HasClan) {
        const std::string tag = "[" + ClanData::Tag + "]";
        gui.Box(l.clanTag, "", plate);
        // A copy, because big is shared with the other labels and must keep its own alignment.
        eng::GuiStyle centred = big;
        centred.alignment = eng::TextAnchor::MiddleCenter;
        Label(gui, l.clanTag, tag, centred, ClanData::TagColor());
    }
    Label(gui, l.nameLabel, Loc::T("Ник:", "Name:", "昵称:"), big);
    const std::string name = NameField(gui, l.nameField, GarageData::PlayerName, GarageData::NameMaxLength);
    // NameField returns a text in every pass, so the comparison is what keeps the store from being
    // written each time. While the player types, every change is saved at once.
    if (name != GarageData::PlayerName) {
        GarageData::PlayerName = name;  // an empty field is saved as the default name
        GarageData::Save();
    }

    const std::string balances = fmt::format("{}: {}    {}: {}    {}: {}", Loc::T("Монеты", "Coins", "金币"),
                                             GarageData::Coins, Loc::T("Опыт", "XP", "经验"), GarageData::Xp,
                                             Loc::T("Золото", "Gold", "黄金"), GarageData::Gold);
    Label(gui, l.balances, balances, big);
}

// Shows the selected tank, the strip of researched tanks and the battle controls. Clicks act at
// once: the mode button steps to the next mode and wraps after the last, and starting a battle or
// going online ends the method early.
void HangarUI::DrawMainScreen(eng::Gui& gui, const Layout& l) {
    const int selected = GarageData::SelectedIndex();
    const TankStats& stats = *TankStats::All[static_cast<size_t>(selected)];
    Label(gui, l.tankLine,
          fmt::format("{}: {}   ({}{})   {} {}/{}", Loc::T("Танк", "Tank", "坦克"), stats.display,
                      TankStats::CountryName(stats.country),
                      stats.premium ? Loc::T(", ПРЕМ", ", PREMIUM", ", 金币坦克") : "",
                      Loc::T("улучшение", "upgrade", "升级"), GarageData::UpgradeLevel(selected),
                      GarageData::MaxUpgrade),
          big);

    // The strip of researched tanks.
    gui.backgroundColor = Gold;
    gui.Box(l.strip, "", strip);
    gui.backgroundColor = Color(1, 1, 1, 1);
    Label(gui, l.stripLabel, Loc::T("МОИ ТАНКИ", "MY TANKS", "我的坦克"), big);
    int count = 0;
    // Counted ahead of drawing, since the scroll view needs its full width before the first
    // button. Each researched tank takes 140, a button of 132 and a gap of 8: a view of 1232 holds
    // eight (1120), and a ninth (1260) makes it scroll.
    for (int i = 0; i < GarageData::TankCount(); ++i) count += GarageData::IsResearched(i);
    const Rect& view = l.stripView;
    // Once the strip scrolls, its bar takes the bottom of the view: the buttons get shorter
    // rather than scrolling vertically as well.
    const bool scrolls = count * 140.0f > view.width;
    // With a bar, the row gives up the bar's thickness and one unit more: a bar of 13 would leave
    // 68 - 13 - 1 = 54. Without one it is 64 high in a view of 68.
    const float rowH = scrolls ? std::min(64.0f, view.height - gui.skin.scrollbar.fixedWidth - 1) : 64;
    tankScroll =
        gui.BeginScrollView(view, tankScroll, Rect(0, 0, std::max(view.width, count * 140.0f), rowH));
    float x = 0;
    for (int i = 0; i < GarageData::TankCount(); ++i) {
        if (!GarageData::IsResearched(i)) continue;
        const TankStats& t = *TankStats::All[static_cast<size_t>(i)];
        const bool isSelected = i == GarageData::Selected;
        const Color bg = isSelected ? Gold : t.premium ? kPremiumTank : kPlainTank;
        // The selected tank also wears a white frame: its gold alone is close to a premium tank's.
        if (isSelected) gui.Fill(Rect(x - 3, 0, 138, rowH), kSelectedFrame);
        // The selected button is drawn smaller inside its frame, leaving 4 units of white at the
        // sides and 3 above and below. The step to the next tank stays 140, so selecting one does
        // not shift its neighbours.
        const Rect button = isSelected ? Rect(x + 1, 3, 130, rowH - 6) : Rect(x, 0, 132, rowH);
        if (Button(gui, button, t.display + "\n" + TankStats::CountryName(t.country), bg)) GarageData::Select(i);
        x += 140;
    }
    gui.EndScrollView();

    // Battle controls.
    if (Button(gui, l.mode, Loc::T("Режим", "Mode", "模式") + ":\n" + ModeName(selMode)))
        selMode = static_cast<GameMode>((static_cast<int>(selMode) + 1) % ModeCount);
    Label(gui, l.crew,
          fmt::format("{}: +{}% ({})", Loc::T("Экипаж", "Crew", "乘员"), GarageData::CrewPercent(),
                      Loc::T("перезарядка/ремонт", "reload/repair", "装填/维修")),
          mid);
    // Drawn in the hunt only, thanks to the short-circuit. huntRabbit keeps its value while other
    // modes are chosen and is back when the player returns to this one.
    if (selMode == GameMode::Hunt &&
        Button(gui, l.role,
               huntRabbit ? Loc::T("Роль: Заяц (убежать)", "Role: Rabbit (escape)", "角色: 兔子")
                          : Loc::T("Роль: Охотник", "Role: Hunter", "角色: 猎人")))
        huntRabbit = !huntRabbit;
    if (Button(gui, l.battle, Loc::T("В БОЙ!", "BATTLE!", "战斗!"), Green)) {
        StartBattle();
        // Leaves at once, so that no further widget of this pass can start a second action after
        // the battle was requested.
        return;
    }
    if (Button(gui, l.platoon, Loc::T("ВЗВОД", "PLATOON", "小队"))) OpenTab(Tab::Friends);
    const ServerProbe::Reach reach = serverProbe.GetReach();
    const std::string serverLine = serverProbe.Text();
    Label(gui, l.serverStatus, serverLine, Fit(gui, mid, l.serverStatus, serverLine),
          reach == ServerProbe::Reach::Up        ? Color(0.6f, 0.95f, 0.6f, 1)
          : reach == ServerProbe::Reach::Unknown ? Color(0.85f, 0.85f, 0.85f, 1)
                                                 : Color(1, 0.62f, 0.5f, 1));
    // Usable whatever the line says: the arena tells how the connection goes.
    if (Button(gui, l.online, Loc::T("МУЛЬТИПЛЕЕР (онлайн)", "MULTIPLAYER", "多人(在线)"), Neutral)) {
        // The address has to be set before the client is requested, so that the connection uses
        // the one from the settings.
        NetGame::SetServerAddress(SettingsData::ServerAddress);
        NetGame::RequestClient(GetScene());
        return;
    }
    // OnGUI tests the flag after this method, so the question appears in the same pass; the
    // widgets behind it are disabled from the next pass on.
    if (Button(gui, l.quit, Loc::T("Выход", "Quit", "退出"), Orange)) confirmQuit = true;
}

// Centres a box of 420 by 190 over a darkened screen. The buttons fill the width evenly: 40 + 160
// + 20 + 160 + 40 = 420. Yes only asks the input system to quit and leaves the question open,
// while No closes it.
void HangarUI::DrawQuitDialog(eng::Gui& gui, float W, float H) {
    gui.Fill(Rect(0, 0, W, H), Color(0, 0, 0, 0.6f));
    gui.RecordArea(Rect(0, 0, W, H), "modal");
    const float w = 420, h = 190, x = (W - w) / 2, y = (H - h) / 2;
    gui.Fill(Rect(x, y, w, h), Color(0.12f, 0.16f, 0.13f, 0.97f));
    eng::GuiStyle heading = title;
    heading.alignment = eng::TextAnchor::MiddleCenter;
    Label(gui, Rect(x, y + 20, w, 44), Loc::T("Выйти из игры?", "Quit the game?", "退出游戏?"), heading);
    if (Button(gui, Rect(x + 40, y + 100, 160, 56), Loc::T("Да", "Yes", "是"), Color(0.85f, 0.25f, 0.2f, 1)))
        GetInput().RequestQuit();
    if (Button(gui, Rect(x + 220, y + 100, 160, 56), Loc::T("Нет", "No", "否"), Green)) confirmQuit = false;
}

void HangarUI::DrawTabPanel(eng::Gui& gui, const Layout& l) {
    // Stays 1, the finished state, when no opening time is recorded, so the panel then stands
    // still and opaque.
    float t = 1;
    if (tabOpenTime >= 0)
        t = std::clamp(static_cast<float>((GetTime().UnscaledNow() - tabOpenTime) / TabAnimSeconds), 0.0f,
                       1.0f);
    // Ease-out: fast at first, slow at the end. Halfway through, t = 0.5 gives e = 0.75, so the
    // panel is three quarters opaque and 12.5 units from its place, after starting at 50.
    const float e = 1 - (1 - t) * (1 - t);
    const Color before = gui.color;
    // The alpha fades the panel and everything drawn in it. It is put back at the end of the
    // method, or the fade would carry over to what OnGUI draws next.
    gui.color = Color(1, 1, 1, e);
    const float slide = (1 - e) * 50;
    gui.Box(Rect(l.panel.x + slide, l.panel.y, l.panel.width, l.panel.height), "");
    // The content slides with the panel, so its widgets take clicks where they are seen, also
    // during the animation.
    const Rect r(l.content.x + slide, l.content.y, l.content.width, l.content.height);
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
