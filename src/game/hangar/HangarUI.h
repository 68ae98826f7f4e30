#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/gui/GuiStyle.h"
#include "engine/gui/Rect.h"
#include "engine/math/Math.h"
#include "game/flow/GameManager.h"
#include "game/hangar/StorageNotice.h"
#include "game/input/KeyBindings.h"
#include "game/net/ServerProbe.h"

namespace eng {
class Gui;
}

namespace game {

// The hangar screen, drawn in the GUI pass while the game is in the hangar: the top bar (title or
// back button, tab buttons, clan tag, name field, balances) and either the main screen (selected
// tank, the strip of researched tanks, the battle controls) or the panel of the open tab. Every
// change goes through GarageData, SettingsData, SocialData or ClanData, which save at once; the
// fields here (open tab, chosen mode, scroll positions, typed buffers) last for the run only.
//
// Coordinates are GUI pixels at the screen's size rule (eng::GuiScale), W and H the screen in
// those pixels. From LayoutWidth across the top bar is one row; narrower screens get it on two
// rows with smaller tab buttons, so that nothing is drawn smaller than the rule says.
class HangarUI : public eng::Component {
public:
    enum class Tab : int32_t {
        None = 0,
        Upgrade = 1,
        Research = 2,
        Shop = 3,
        Settings = 4,
        Friends = 5,
        Clan = 6
    };
    enum class FriendsTab : int32_t { List = 0, Invites = 1, Sent = 2, Blocked = 3, Platoon = 4 };
    struct FoundClan {
        const char* tag;
        const char* ru;  // the clan's name in each language
        const char* en;
        const char* zh;
        int32_t color;  // palette index
    };

    static constexpr int ModeCount = 8;
    static constexpr eng::Color Orange{0.95f, 0.55f, 0.12f, 1};   // back button
    static constexpr eng::Color Gold{0.86f, 0.7f, 0.22f, 1};      // active tab and choices
    static constexpr eng::Color Green{0.3f, 0.62f, 0.28f, 1};     // battle button
    static constexpr eng::Color Neutral{0.35f, 0.38f, 0.42f, 1};  // inactive choices
    static constexpr std::array<Tab, 6> Tabs{Tab::Upgrade,  Tab::Research, Tab::Shop,
                                             Tab::Settings, Tab::Friends,  Tab::Clan};
    // The clans offered for joining.
    static const std::array<FoundClan, 3> FoundClans;
    static constexpr float TabAnimSeconds = 0.22f;  // entry slide and fade of the tab panel
    // Narrowest screen, GUI pixels, on which the top bar's tab buttons, clan tag and name field
    // sit side by side in one row.
    static constexpr float LayoutWidth = 1880;

    // Where the screen's fixed widgets go on a W × H screen (GUI pixels).
    struct Layout {
        bool oneRowTopBar = false;
        eng::Rect back, title;
        std::array<eng::Rect, 6> tabs;
        eng::Rect clanTag, nameLabel, nameField, balances;
        float contentTop = 0;  // below the top bar: the tank line or the tab panel
        eng::Rect tankLine;
        eng::Rect strip, stripLabel, stripView;
        eng::Rect role, crew, mode, battle, platoon, online, quit;
        eng::Rect serverStatus;  // over the online button: the configured server's players and ping
        eng::Rect padHint;  // the game controller's buttons, shown while it is the last device
        eng::Rect panel, content;  // the tab panel once its entry animation is over
    };
    static Layout LayoutFor(float W, float H);

    // Opens the tab and restarts its entry animation.
    void OpenTab(Tab t);
    static std::string TabName(Tab t);
    // Russian in every language.
    static std::string ModeName(GameManager::GameMode m);
    static float BranchHeight(int branch);

    Tab CurrentTab() const { return tab; }
    GameManager::GameMode SelectedMode() const { return selMode; }
    bool HuntRabbit() const { return huntRabbit; }
    FriendsTab CurrentFriendsTab() const { return friendsTab; }
    bool WaitingForFireKey() const { return rebindFire; }
    bool AskingToQuit() const { return confirmQuit; }
    // The catalogue index of the tank on the hangar's pad, -1 when none is built.
    int ShownTank() const { return shownTank; }
    // The binding of the key-binding list waiting for a key, if any.
    std::optional<KeyBindings::Place> WaitingBinding() const { return rebindSlot; }
    // What the screen is telling the player about their save file, if anything.
    StorageNotice::Notice ShownStorageNotice() const { return storageNotice.Shown(); }
    std::optional<Action> WaitingPadBinding() const { return rebindPad; }
    // What the screen knows of the configured server (asked while the main screen is shown).
    ServerProbe& ServerStatus() { return serverProbe; }

    void Update() override;
    void OnGUI() override;

private:
    static std::string BranchName(int branch);

    void BuildStyles(eng::Gui& gui);
    // A button in the hangar's look on the `background` colour; drawn disabled (and never
    // pressed) when `enabled` is false.
    bool Button(eng::Gui& gui, const eng::Rect& r, std::string_view text, eng::Color background = Neutral,
                bool enabled = true);
    // A field for typed names and tags: ";" and control characters are not taken.
    std::string NameField(eng::Gui& gui, const eng::Rect& r, const std::string& text, int maxLength);
    // The style, on one line, its font made smaller until the text fits the rectangle's width.
    static eng::GuiStyle Fit(eng::Gui& gui, const eng::GuiStyle& style, const eng::Rect& r,
                             std::string_view text);
    void Label(eng::Gui& gui, const eng::Rect& r, std::string_view text, const eng::GuiStyle& style,
               eng::Color color = {1, 1, 1, 1});

    void DrawTopBar(eng::Gui& gui, const Layout& l);
    void DrawMainScreen(eng::Gui& gui, const Layout& l);
    void DrawTabPanel(eng::Gui& gui, const Layout& l);
    void DrawQuitDialog(eng::Gui& gui, float W, float H);

    void DrawUpgradeContent(eng::Gui& gui, const eng::Rect& r);
    void DrawResearchContent(eng::Gui& gui, const eng::Rect& r);
    float DrawBranch(eng::Gui& gui, const std::string& label, int branch, float x, float y, float w);
    void DrawShopContent(eng::Gui& gui, const eng::Rect& r);
    // Takes the next key press as the fire key while waiting for one; true when it did.
    bool CaptureFireKey(eng::Gui& gui);
    void DrawSettingsContent(eng::Gui& gui, const eng::Rect& r);
    // The touch layer's size and opacity sliders from `y` down; returns the y below them.
    float DrawTouchRows(eng::Gui& gui, const eng::Rect& r, float y);
    // Easy / Normal / Hard for the computer tanks, one row.
    void DrawDifficultyRow(eng::Gui& gui, const eng::Rect& row);
    // The key-binding list: takes the next key press for the binding waiting for one (Escape
    // gives up); true when it did. Then the list itself, inside `r`.
    bool CaptureBinding(eng::Gui& gui);
    // The next pad control pressed goes to rebindPad; Escape or Back gives up.
    bool CapturePadBinding();
    // Pad controls of the hangar: LB/RB switch tabs, B closes the open one, Start starts the
    // battle (A, the d-pad and the stick work through the GUI's focus navigation).
    void HandlePad();
    void StartBattle();
    void DrawKeyBindings(eng::Gui& gui, const eng::Rect& r);
    // The game controller's look sensitivity and invert-Y rows.
    void DrawPadSettings(eng::Gui& gui, const eng::Rect& r);
    void DrawLang(eng::Gui& gui, const eng::Rect& r, int32_t lang, std::string_view label);
    // The frame cap row: one button that steps through the choices.
    void DrawFrameCap(eng::Gui& gui, const eng::Rect& r);
    // The online server's address: a field saved whenever it holds a valid address, and under it
    // the form it takes or, while the typed text is not an address, what is wrong.
    void DrawServerRow(eng::Gui& gui, const eng::Rect& r);
    void DrawFriendsContent(eng::Gui& gui, const eng::Rect& r);
    void DrawClanContent(eng::Gui& gui, const eng::Rect& r);

    Tab tab = Tab::None;
    double tabOpenTime = -1;  // unscaled seconds; below 0 shows the panel at once
    eng::Vec2 tankScroll{0};
    GameManager::GameMode selMode = GameManager::GameMode::Survival;
    bool huntRabbit = false;

    eng::Vec2 researchScroll{0};
    eng::Vec2 settingsScroll{0};
    float settingsHeight = 0;  // of the settings rows as last drawn, GUI pixels

    bool confirmQuit = false;  // the quit dialog is open
    int shownTank = -1;
    bool rebindFire = false;                       // the next key press becomes the fire key
    std::optional<KeyBindings::Place> rebindSlot;  // the next key press goes to this binding
    std::optional<Action> rebindPad;               // the next pad press goes to this action
    std::string bindingNote;                       // what the last rebinding swapped
    eng::Vec2 bindingScroll{0};
    std::string serverBuf;  // the server field as typed, filled from the setting when the tab opens

    ServerProbe serverProbe;

    FriendsTab friendsTab = FriendsTab::List;
    eng::Vec2 friendsScroll{0};
    std::string friendBuf;
    std::string clanTagBuf, clanNameBuf;
    int32_t clanColorSel = 1;
    bool clanOpenJoin = false;

    StorageNotice storageNotice;

    eng::GuiStyle title, big, mid, midRight, button, toggle, strip, plate;
    bool ready = false;
};

}  // namespace game
