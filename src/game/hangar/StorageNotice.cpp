/*
 * Takes one pending save notice at a time from the device preferences and keeps it in `current`
 * until it expires or the player presses OK. Draw does the whole cycle in order: it drops an
 * expired notice, fetches another if the slot is free, then paints the banner with the wording
 * from Text.
 */
#include "game/hangar/StorageNotice.h"

#include <algorithm>

#include "engine/gui/Gui.h"
#include "engine/prefs/DevicePrefs.h"
#include "game/hangar/Loc.h"

namespace game {

std::string StorageNotice::Text(Notice n) {
    switch (n) {
        case Notice::RestoredFromBackup:
            return Loc::T("Файл сохранения был повреждён: прогресс восстановлен из резервной копии.",
                          "The save file was damaged: your progress was restored from the backup.",
                          "存档文件已损坏：已从备份恢复进度。");
        case Notice::StartedOver:
            return Loc::T("Файл сохранения был повреждён и отложен в сторону; начата новая игра.",
                          "The save file was damaged and has been set aside; a new game was started.",
                          "存档文件已损坏并已另存；已开始新游戏。");
        case Notice::NotSaving:
            return Loc::T("Файл сохранения не читается: он не тронут, но прогресс этой игры не сохранится.",
                          "The save file cannot be read: it is left untouched, but progress in this session "
                          "will not be saved.",
                          "无法读取存档文件：文件未被改动，但本次进度不会保存。");
        case Notice::SaveFailed:
            return Loc::T(
                "Не удалось сохранить прогресс (нет места или доступа); он хранится только до выхода.",
                "Progress could not be saved (disk full or no access); it is kept only until you quit.",
                "无法保存进度（磁盘已满或无权限）；进度仅保留到退出游戏。");
        case Notice::None:
            break;
    }
    return "";
}

void StorageNotice::Draw(eng::Gui& gui, float W, double now, const eng::GuiStyle& text,
                         const eng::GuiStyle& button) {
    // Expiry comes before the fetch, so a waiting notice can replace an expired one in the same
    // call. A notice taken at 100 s is still drawn at 112 s and dropped on the first call after
    // that.
    if (current != Notice::None && now - shownSince > ShowSeconds) current = Notice::None;
    if (current == Notice::None) {
        current = eng::DevicePrefs().TakeNotice();
        shownSince = now;
    }
    if (current == Notice::None) return;

    // The banner keeps 20 units free on either side until it reaches its full width: W = 800 gives
    // w = 760 and x = 20, W = 1300 gives w = 1100 and x = 100.
    const float w = std::min(W - 40, 1100.0f), x = (W - w) / 2, y = 64, h = 56;
    gui.Fill(eng::Rect(x, y, w, h), eng::Color(0.45f, 0.12f, 0.1f, 0.92f));
    // Wrapping is switched on in a copy because the caller's style is const.
    eng::GuiStyle wrapped = text;
    wrapped.wordWrap = true;
    gui.Label(eng::Rect(x + 14, y + 4, w - 130, h - 8), Text(current), wrapped);
    if (gui.Button(eng::Rect(x + w - 104, y + 12, 90, h - 24), "OK", button)) current = Notice::None;
}

}  // namespace game
