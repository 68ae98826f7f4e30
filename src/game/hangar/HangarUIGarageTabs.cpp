// The Upgrade, Research and Shop tabs of the hangar.
#include <fmt/format.h>

#include "engine/gui/Gui.h"
#include "game/hangar/GarageData.h"
#include "game/hangar/HangarFormat.h"
#include "game/hangar/HangarUI.h"
#include "game/hangar/Loc.h"
#include "game/tank/TankStats.h"

namespace game {

using eng::Rect;
using F = HangarFormat;

// Draws the Upgrade, Research and Shop tabs afresh on each pass from GarageData and TankStats,
// which hold the balances, the levels and the tank data. A button that reports a press calls
// GarageData on the spot, so values read earlier in the same pass show the old state until the
// next one. Tanks are addressed by their index in TankStats::All throughout. The research tab adds
// up BranchHeight over the branches before DrawBranch draws them, so those two methods have to
// agree on every row height. The one field changed here is researchScroll.
void HangarUI::DrawUpgradeContent(eng::Gui& gui, const Rect& r) {
    const int sel = GarageData::SelectedIndex();
    const TankStats& t = *TankStats::All[static_cast<size_t>(sel)];
    const int u = GarageData::UpgradeLevel(sel);
    Label(gui, Rect(r.x, r.y, r.width, 30), Loc::T("Улучшение: ", "Upgrade: ", "升级: ") + t.display, big);

    const std::string kmh = Loc::T("км/ч", "km/h", "公里/时"), ms = Loc::T("м/с", "m/s", "米/秒");
    const std::string sec = Loc::T("с", "s", "秒");
    // The stats are one multi-line string: a part that does not apply to the tank is not appended,
    // and the lines after it move up without any position arithmetic.
    std::string stats = fmt::format("{}: {}–{}\n", Loc::T("Урон", "Damage", "伤害"), F::Whole(t.DamageMin(u)),
                                    F::Whole(t.DamageMax(u)));
    stats += fmt::format("{}: {} {}\n", Loc::T("Скорость", "Speed", "速度"), F::Whole(t.SpeedKmh(u)), kmh);
    stats += fmt::format("{}: {} {}\n", Loc::T("Снаряд", "Shell", "炮弹"), F::Whole(t.ShellSpeed(u)), ms);
    // massKg is in kilograms and the label in tonnes, so 32000 is shown as 32.
    stats += Loc::Format("Масса: {} т    Л.с.: {}\n", "Mass: {} t    Power: {} hp\n", "质量: {} 吨    马力: {}\n",
                         F::UpToOneDecimal(t.massKg / 1000), F::Whole(t.horsepower));
    // A drum tank shows its shell count and drum reload in place of reloadTime, not both.
    if (t.drum)
        stats += Loc::Format("Барабан: {} снаряда · перезарядка {} с\n", "Drum: {} shells · reload {} s\n",
                                    "弹鼓: {} 发 · 装填 {} 秒\n",
                             t.drumSize, F::Whole(t.drumReload));
    else
        stats += fmt::format("{}: {} {}\n", Loc::T("Перезарядка", "Reload", "装填"), F::Whole(t.reloadTime), sec);
    if (t.engineModes)
        stats += Loc::T("Двигатель: 2 режима (X — МЕГА/ОБЫЧНАЯ)\n", "Engine: 2 modes (X — MEGA/NORMAL)\n",
                        "引擎: 2种模式 (X — 超速/普通)\n");
    // A maximum of 0 means no ram line. This is the last part of the text, so it carries no line
    // break.
    if (t.ramDamageMax > 0)
        stats += fmt::format("{}: ~{}–{}", Loc::T("Таран", "Ram", "撞击"), F::Whole(t.ramDamageMin),
                             F::Whole(t.ramDamageMax));
    Label(gui, Rect(r.x, r.y + 36, r.width / 2, 220), stats, mid);

    const float x = r.x + r.width / 2;
    // The early return keeps the price, the "u + 1" level and the buy button away from a tank that
    // has no further level.
    if (GarageData::IsMaxed(sel)) {
        Label(gui, Rect(x, r.y + 40, r.width / 2, 80),
              Loc::T("Танк полностью улучшен.\nСледующий открывается во вкладке «Исследование».",
                     "Tank fully upgraded.\nThe next one opens in the Research tab.",
                     "坦克已完全升级。\n下一辆在“研究”页解锁。"),
              mid);
        return;
    }
    const int cost = GarageData::UpgradeCost(sel);
    // The gains per level (+2, +12, +150) are written out in each language rather than computed
    // from TankStats, so a change to the upgrade steps has to be repeated in all three texts.
    Label(gui, Rect(x, r.y + 40, r.width / 2, 130),
          Loc::Format("Уровень {} → {} из {}\n+2 км/ч скорость\n+12 урон\n+150 м/с скорость снаряда\n"
                             "Цена: {} монет",
                             "Level {} → {} of {}\n+2 km/h speed\n+12 damage\n+150 m/s shell speed\n"
                             "Price: {} coins",
                             "等级 {} → {} / {}\n+2 公里/时 速度\n+12 伤害\n+150 米/秒 炮弹速度\n价格: {} 金币",
                      u, u + 1, GarageData::MaxUpgrade, cost),
          mid);
    // A balance equal to the cost is enough: with a cost of 500, 500 coins enable the button and
    // 499 do not. The level and stats above were read before the purchase and catch up on the next
    // pass.
    if (Button(gui, Rect(x, r.y + 180, 320, 44),
               fmt::format("{} ({})", Loc::T("Купить улучшение", "Buy upgrade", "购买升级"), cost), Neutral,
               GarageData::Coins >= cost))
        GarageData::BuyUpgrade(sel);
}

// Must equal the distance DrawBranch moves y. With a research button that is 26 for the title, 34
// for the button and 4 × 32 for the tanks, 188 in all; with the hint in its place it is 26 + 28 +
// 128 = 182. A mismatch would cut off the end of the list or leave a gap under it.
float HangarUI::BranchHeight(int branch) {
    return GarageData::CanResearchNext(branch) ? 188 : 182;
}

// Works in two rounds, because the scroll view needs its content height before anything is drawn
// in it: first the heights are added up, then the branches are drawn one below the other.
void HangarUI::DrawResearchContent(eng::Gui& gui, const Rect& r) {
    Label(gui, Rect(r.x, r.y, r.width, 28),
          Loc::Format("Ветка исследования  ·  цена: {} монет + {} опыта",
                             "Research branch  ·  price: {} coins + {} XP", "研究分支  ·  价格: {} 金币 + {} 经验",
                      GarageData::ResearchCostCoins, GarageData::ResearchCostXp),
          big);
    // Keeps 22 pixels free at the right for the vertical scroll bar.
    const float w = r.width - 22;
    float height = 0;
    // The 14 is the gap that the drawing loop below adds after each branch; change both together.
    // A branch with a research button takes 188 + 14 = 202 pixels.
    for (int b = 0; b < GarageData::Branches; ++b) height += BranchHeight(b) + 14;
    researchScroll = gui.BeginScrollView(Rect(r.x, r.y + 36, r.width, r.height - 40), researchScroll,
                                         Rect(0, 0, w, height));
    // Positions inside the scroll view count from its content rectangle, which starts at 0, 0, not
    // from r.
    float y = 0;
    for (int b = 0; b < GarageData::Branches; ++b)
        y = DrawBranch(gui, BranchName(b), b, 0, y, w) + 14;
    gui.EndScrollView();
}

// Draws the title, the research button or a hint, and four tank rows, moving y down as it goes.
// Returns the y below the last row without the gap between branches, which the caller adds.
float HangarUI::DrawBranch(eng::Gui& gui, const std::string& label, int branch, float x, float y, float w) {
    Label(gui, Rect(x + 6, y, w - 12, 22), label, big);
    y += 26;
    if (GarageData::CanResearchNext(branch)) {
        // Decides both the text and whether the button works: the next tank with its price, or the
        // amounts needed on a disabled button.
        const bool affordable = GarageData::CanAffordResearch();
        const int next = GarageData::NextIndex(branch);
        const std::string text =
            affordable
                ? fmt::format("{}: {}  ({}+{})", Loc::T("Исследовать", "Research", "研究"),
                              TankStats::All[static_cast<size_t>(next)]->display, GarageData::ResearchCostCoins,
                              GarageData::ResearchCostXp)
                : Loc::Format("Нужно {} монет + {} опыта", "Need {} coins + {} XP", "需要 {} 金币 + {} 经验",
                              GarageData::ResearchCostCoins, GarageData::ResearchCostXp);
        if (Button(gui, Rect(x + 6, y, w - 12, 30), text, Neutral, affordable))
            GarageData::ResearchNext(branch);
        // The 30 pixel button and a gap of 4; the hint in the other case takes 24 and 4.
        y += 34;
    } else {
        Label(gui, Rect(x + 6, y, w - 12, 24),
              Loc::T("Улучшите текущий полностью, чтобы открыть следующий",
                     "Fully upgrade the current tank to open the next one", "将当前坦克完全升级以解锁下一辆"),
              mid);
        y += 28;
    }
    // BranchHeight counts on exactly four rows of 32 pixels.
    for (int p = 0; p < 4; ++p) {
        const int tank = GarageData::Index(branch, p);
        const bool researched = GarageData::IsResearched(tank);
        if (Button(gui, Rect(x + 6, y, 220, 28), TankStats::All[static_cast<size_t>(tank)]->display, Neutral,
                   researched))
            GarageData::Select(tank);
        // The locked case is tested first, so a tank that is not researched reads as locked
        // whatever is selected. Selected is read after the button above, which may just have
        // changed it.
        const std::string status = !researched                    ? Loc::T("закрыт", "locked", "未解锁")
                                   : tank == GarageData::Selected ? Loc::T("выбран", "selected", "已选")
                                                                  : Loc::T("открыт", "open", "已解锁");
        Label(gui, Rect(x + 236, y + 4, w - 250, 24), status, mid);
        y += 32;
    }
    return y;
}

// Two columns: exchanges at the left, premium tanks at the right. The exchange rates in the texts
// are fixed strings, so they have to be edited along with the rates they describe.
void HangarUI::DrawShopContent(eng::Gui& gui, const Rect& r) {
    // Each column takes 46% of the width. At 1000 pixels that is 460 each, with 80 left between
    // them.
    const float a = r.width * 0.46f;
    Label(gui, Rect(r.x, r.y, r.width, 28), Loc::T("Магазин", "Shop", "商店"), big);
    const float y = r.y + 40, b = y + 30;

    const float x = r.x;
    Label(gui, Rect(x, y, a, 24),
          Loc::T("Обмен · 1 монета = 4 опыта", "Exchange · 1 coin = 4 XP", "兑换 · 1金币=4经验"), big);
    // Always enabled: an exchange the balance does not cover does nothing.
    if (Button(gui, Rect(x, b, a, 34),
               Loc::T("Монеты → Опыт: 1000 → 4000", "Coins → XP: 1000 → 4000", "金币→经验: 1000→4000")))
        GarageData::ExchangeCoinsToXp(1000);
    // The argument is the amount given away, here XP, not the coins received.
    if (Button(gui, Rect(x, b + 40, a, 34),
               Loc::T("Опыт → Монеты: 4000 → 1000", "XP → Coins: 4000 → 1000", "经验→金币: 4000→1000")))
        GarageData::ExchangeXpToCoins(4000);
    // The second button ends at b + 74, which leaves 18 pixels before the gold section.
    const float c = b + 92;
    Label(gui, Rect(x, c, a, 24),
          Loc::T("Золото · 1 золото = 1000", "Gold · 1 gold = 1000", "黄金 · 1黄金=1000"), big);
    if (Button(gui, Rect(x, c + 30, a, 34),
               Loc::T("1 золото → 1000 монет", "1 gold → 1000 coins", "1黄金→1000金币")))
        GarageData::GoldToCoins(1);
    if (Button(gui, Rect(x, c + 70, a, 34),
               Loc::T("1 золото → 1000 опыта", "1 gold → 1000 XP", "1黄金→1000经验")))
        GarageData::GoldToXp(1);

    const float x2 = r.x + r.width - a;
    Label(
        gui, Rect(x2, y, a, 24),
        Loc::T("Прем-танки · золото · ×2 заработок", "Premium tanks · gold · ×2 income", "金币坦克 · ×2收益"),
        big);
    // The first tank lines up with the first exchange button. Each premium tank then takes 24 + 44
    // = 68 pixels, and the skipped tanks take none.
    float row = b;
    for (int i = 0; i < GarageData::TankCount(); ++i) {
        const TankStats& t = *TankStats::All[static_cast<size_t>(i)];
        if (!t.premium) continue;
        Label(gui, Rect(x2, row, a, 22),
              t.display + " · " + TankStats::CountryName(t.country) + " · " +
                  Loc::T("камуфляж", "camo", "迷彩") + ": " + TankStats::CamoName(t.camo),
              mid);
        row += 24;
        // An owned tank can be selected, another one bought for its gold price. Buying makes no
        // Select call here, so choosing the tank is a separate press.
        if (GarageData::OwnsPremium(i)) {
            const bool selected = GarageData::Selected == i;
            if (Button(gui, Rect(x2, row, a, 32),
                       selected ? Loc::T("Выбран", "Selected", "已选") : Loc::T("Выбрать", "Select", "选择"),
                       Neutral, !selected))
                GarageData::Select(i);
        } else {
            if (Button(gui, Rect(x2, row, a, 32),
                       fmt::format("{} ({} {})", Loc::T("Купить", "Buy", "购买"), t.goldPrice,
                                   Loc::T("золота", "gold", "黄金")),
                       Neutral, GarageData::Gold >= t.goldPrice))
                GarageData::BuyPremium(i);
        }
        row += 44;
    }
}

}  // namespace game
