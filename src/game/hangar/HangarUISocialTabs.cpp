// The Friends (with the platoon) and Clan tabs of the hangar.
#include <fmt/format.h>

#include <algorithm>
#include <vector>

#include "engine/gui/Gui.h"
#include "game/hangar/ClanData.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/HangarUI.h"
#include "game/hangar/Loc.h"
#include "game/hangar/SettingsData.h"
#include "game/hangar/SocialData.h"

namespace game {

using eng::Rect;

namespace {

// One button of a list row: its caption and the SocialData function it calls. A plain function
// pointer is enough, as the row's name is all an action needs.
struct RowAction {
    std::string text;
    void (*act)(std::string_view name);
};

// Uses the same test as the social lists, so text that is blank, or holds a ';' or a control
// character, counts as missing.
bool HasText(const std::string& s) {
    return SocialData::Clean(s).has_value();
}

}  // namespace

// Draws the tab and handles its clicks in one pass: y runs down the page, and the list and its
// buttons are chosen after the sub-tab row, so a click there already changes the content below.
void HangarUI::DrawFriendsContent(eng::Gui& gui, const Rect& r) {
    Label(gui, Rect(r.x, r.y, r.width, 28), Loc::T("Друзья и взвод", "Friends & platoon", "好友与小队"), big);
    // The captions must stand in the order of FriendsTab's values, because the loop below casts
    // the index to that type.
    const std::string subTabs[5] = {
        Loc::T("Друзья", "Friends", "好友"),
        fmt::format("{} ({})", Loc::T("Приглашения", "Invites", "邀请"), SocialData::Invites.size()),
        Loc::T("Отправленные", "Sent", "已发送"),
        Loc::T("Заблок.", "Blocked", "已屏蔽"),
        fmt::format("{} ({}/{})", Loc::T("Взвод", "Platoon", "小队"), SocialData::Platoon.size(),
                    SocialData::PlatoonMax),
    };
    // Buttons as wide as their captions at the full size, where the row has the room.
    const auto widthFor = [&](const std::string& text, float least) {
        // A caption 140 wide with a least width of 150 gives 156; one 100 wide stays at 150.
        return std::max(least, gui.CalcSize(button, text).x + 16);
    };
    float x = r.x;
    for (int i = 0; i < 5; ++i) {
        const auto sub = static_cast<FriendsTab>(i);
        const float w = widthFor(subTabs[i], 150);
        // The colour is read before the click is handled, so the clicked button turns gold on the
        // next draw.
        if (Button(gui, Rect(x, r.y + 36, w, 30), subTabs[i], friendsTab == sub ? Gold : Neutral)) friendsTab = sub;
        x += w + 6;
    }

    float y = r.y + 76;
    // Both sub-tabs edit the same friendBuf, so a half-typed name survives a switch between them.
    // The others skip this row and their list starts 40 higher.
    if (friendsTab == FriendsTab::List || friendsTab == FriendsTab::Sent) {
        friendBuf = NameField(gui, Rect(r.x, y, 260, 30), friendBuf, SocialData::NameMaxLength);
        const std::string add = Loc::T("Добавить друга", "Add friend", "添加好友"),
                          invite = Loc::T("Отправить приглашение", "Send invite", "发送邀请");
        const float addW = widthFor(add, 170);
        if (Button(gui, Rect(r.x + 268, y, addW, 30), add)) {
            // The field is emptied whether or not the name was accepted; AddFriend refuses blank,
            // blocked or repeated names without a message.
            SocialData::AddFriend(friendBuf);
            friendBuf.clear();
        }
        if (Button(gui, Rect(r.x + 276 + addW, y, widthFor(invite, 210), 30), invite)) {
            SocialData::SendInvite(friendBuf);
            friendBuf.clear();
        }
        y += 40;
    }

    // Points at the live list and owns nothing, so an action's change is seen by the row loop at
    // once. The List case keeps this initial value.
    std::vector<std::string>* list = &SocialData::Friends;
    std::vector<RowAction> actions;
    switch (friendsTab) {
        case FriendsTab::List:
            actions = {{Loc::T("Во взвод", "To platoon", "入队"), SocialData::InviteToPlatoon},
                       {Loc::T("Удалить", "Remove", "删除"), SocialData::RemoveFriend},
                       {Loc::T("Заблок.", "Block", "屏蔽"), SocialData::Block}};
            break;
        case FriendsTab::Invites:
            list = &SocialData::Invites;
            actions = {{Loc::T("Принять", "Accept", "接受"), SocialData::AcceptInvite},
                       {Loc::T("Отклонить", "Decline", "拒绝"), SocialData::DeclineInvite},
                       {Loc::T("Заблок.", "Block", "屏蔽"), SocialData::Block}};
            break;
        case FriendsTab::Sent:
            list = &SocialData::Sent;
            actions = {{Loc::T("Отменить", "Cancel", "取消"), SocialData::CancelSent}};
            break;
        case FriendsTab::Blocked:
            list = &SocialData::Blocked;
            actions = {{Loc::T("Разблок.", "Unblock", "解除"), SocialData::Unblock}};
            break;
        case FriendsTab::Platoon:
            list = &SocialData::Platoon;
            actions = {{Loc::T("Убрать", "Kick", "移除"), SocialData::KickFromPlatoon}};
            break;
    }

    // What is left under the rows above: with r.height 500 it is 380 when the name field is shown
    // (y is 116 down) and 420 when it is not (76 down).
    const float h = r.height - (y - r.y) - 4;
    const float contentH = std::max(h, 40.0f * static_cast<float>(list->size()));
    friendsScroll =
        gui.BeginScrollView(Rect(r.x, y, r.width, h), friendsScroll, Rect(0, 0, r.width - 22, contentH));
    if (list->empty()) Label(gui, Rect(6, 6, r.width - 12, 24), Loc::T("Пусто", "Empty", "空"), mid);
    // Rows are read from the live list: a row removed by its button moves the next ones up at once.
    // Only the rows in view are drawn, so a long list costs no more per frame than a short one.
    const size_t first = static_cast<size_t>(std::max(0.0f, friendsScroll.y / 40.0f));
    // The 2 covers the rows cut at the top and bottom edges: h = 380 gives 9 + 2 = 11 rows, and at
    // scroll 39 the view does reach into row 10. The max with 0 matters because converting a
    // negative float to size_t is undefined.
    const size_t last = first + static_cast<size_t>(std::max(0.0f, h / 40.0f)) + 2;
    // The size is asked again on each pass, as a button in the row before may have shortened the
    // list.
    for (size_t i = first; i < last && i < list->size(); ++i) {
        const float top = 40.0f * static_cast<float>(i);
        // A copy, not a reference: the action may erase this very element while it still uses the
        // name.
        const std::string name = (*list)[i];
        Label(gui, Rect(6, top + 6, 240, 24), name, big);
        // Buttons are 116 wide at steps of 122, so three of them start at 254, 376 and 498.
        float x = 254;
        for (const RowAction& a : actions) {
            if (Button(gui, Rect(x, top + 4, 116, 30), a.text)) {
                a.act(name);
                break;  // the list may have changed under this row
            }
            x += 122;
        }
    }
    // Closes the view opened above; a return added between the two would leave it open.
    gui.EndScrollView();
}

// Shows one of two pages: the player's clan with a leave button, or, without a clan, the creation
// form followed by the clans that can be joined. The form's values live in members, so they last
// from one draw to the next.
void HangarUI::DrawClanContent(eng::Gui& gui, const Rect& r) {
    Label(gui, Rect(r.x, r.y, r.width, 28), Loc::T("Клан", "Clan", "战队"), big);
    float y = r.y + 44;
    if (ClanData::HasClan) {
        Label(gui, Rect(r.x, y, r.width, 30), "[" + ClanData::Tag + "] " + ClanData::Name, big,
              ClanData::TagColor());
        Label(gui, Rect(r.x, y + 40, r.width, 24),
              Loc::T("Вступление", "Join mode", "加入方式") + ": " +
                  (ClanData::OpenJoin ? Loc::T("открытое", "open", "开放")
                                      : Loc::T("по приглашению", "by invite", "邀请制")),
              mid);
        // Previews the name with its tag, joined without a space.
        Label(
            gui, Rect(r.x, y + 70, r.width, 24),
            Loc::T("Тег показывается слева от ника: ", "Tag shows before your name: ", "标签显示在昵称前: ") +
                "[" + ClanData::Tag + "]" + GarageData::PlayerName,
            mid);
        if (Button(gui, Rect(r.x, y + 110, 220, 34), Loc::T("Покинуть клан", "Leave clan", "离开战队")))
            ClanData::Leave();
        // Ends here even when Leave was just pressed, so the creation form first appears on the
        // next draw.
        return;
    }

    Label(gui, Rect(r.x, y, r.width, 24),
          fmt::format("{} — {} {}", Loc::T("Создать клан", "Create clan", "创建战队"), ClanData::CreateCost,
                      Loc::T("монет", "coins", "金币")),
          big);
    y += 36;
    Label(gui, Rect(r.x, y + 4, 90, 26), Loc::T("Тег:", "Tag:", "标签:"), mid);
    clanTagBuf = NameField(gui, Rect(r.x + 90, y, 120, 28), clanTagBuf, ClanData::TagMaxLength);
    // Replaces whatever was typed; the field above was drawn already and shows the new tag on the
    // next draw.
    if (Button(gui, Rect(r.x + 220, y, 170, 28), Loc::T("Случайный тег", "Random tag", "随机标签")))
        clanTagBuf = ClanData::RandomTag();
    y += 38;
    Label(gui, Rect(r.x, y + 4, 90, 26), Loc::T("Название:", "Name:", "名称:"), mid);
    clanNameBuf = NameField(gui, Rect(r.x + 90, y, 300, 28), clanNameBuf, ClanData::NameMaxLength);
    y += 42;
    Label(gui, Rect(r.x, y + 4, 120, 24), Loc::T("Цвет тега:", "Tag color:", "标签颜色:"), mid);
    // One swatch per palette entry, 42 apart, with a dot on the chosen one. The index, not the
    // colour, is what goes to ClanData::Create.
    for (size_t i = 0; i < SettingsData::Palette.size(); ++i) {
        const int32_t index = static_cast<int32_t>(i);
        if (Button(gui, Rect(r.x + 130 + 42.0f * i, y, 38, 28), clanColorSel == index ? "●" : " ",
                   SettingsData::Palette[i].color))
            clanColorSel = index;
    }
    // The caption is chosen from the value before the click, so it follows the switch one draw
    // later.
    clanOpenJoin = gui.Toggle(
        Rect(r.x, y + 40, 480, 30), clanOpenJoin,
        clanOpenJoin ? Loc::T("Вступление: участники сами заходят", "Join: open to all", "加入: 开放")
                     : Loc::T("Вступление: по приглашению (разрешать/запрещать)",
                              "Join: by invite (approve/deny)", "加入: 邀请制"),
        toggle);
    // Worked out after both fields were drawn, so it judges the text as it stands in this pass.
    const bool canCreate =
        GarageData::Coins >= ClanData::CreateCost && HasText(clanTagBuf) && HasText(clanNameBuf);
    if (Button(gui, Rect(r.x, y + 84, 320, 38),
               fmt::format("{} ({})", Loc::T("Создать клан", "Create clan", "创建"), ClanData::CreateCost),
               Neutral, canCreate))
        ClanData::Create(clanTagBuf, clanNameBuf, clanColorSel, clanOpenJoin);

    Label(gui, Rect(r.x, y + 136, r.width, 24), Loc::T("Найти клан:", "Find clan:", "查找战队:"), big);
    float row = y + 166;
    // Each entry's color indexes the palette without a clamp, so it must stay within 0 to 7.
    for (const FoundClan& c : FoundClans) {
        const std::string name = Loc::T(c.ru, c.en, c.zh);
        Label(gui, Rect(r.x, row + 4, 240, 24), fmt::format("[{}] {}", c.tag, name), mid,
              SettingsData::Palette[static_cast<size_t>(c.color)].color);
        // Join receives the name as displayed, in the interface language of the moment.
        if (Button(gui, Rect(r.x + 250, row, 150, 28), Loc::T("Вступить", "Join", "加入")))
            ClanData::Join(c.tag, name, c.color);
        row += 34;
    }
}

}  // namespace game
