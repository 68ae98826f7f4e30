/*
 * Draws the connection line of the arena's client and keeps a way out open while the client owns
 * no spawned tank. The text and the button are worked out afresh from the transport's state on
 * each draw, so nothing has to be told when that state changes. Update deals with a return from
 * the background first and with the menu after it. OnGUI then draws from the two menu flags that
 * Update has set.
 */
#include "game/net/NetArenaHud.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/gui/Gui.h"
#include "engine/input/Input.h"
#include "engine/net/NetworkManager.h"
#include "game/hangar/Loc.h"
#include "game/input/PlayerActions.h"
#include "game/net/NetGame.h"
#include "game/net/NetTankController.h"

namespace game {

using eng::Color;
using eng::Rect;
using State = eng::NetworkManager::ClientState;

// The switch has no default, so None and values outside the list both end at the final text.
// NetBot logs its refusals through the same function.
std::string NetArenaHud::ReasonText(eng::net::RefuseReason r) {
    using R = eng::net::RefuseReason;
    switch (r) {
        case R::VersionMismatch: return Loc::T("другая версия игры", "another game version", "游戏版本不同");
        case R::ServerFull: return Loc::T("сервер заполнен", "the server is full", "服务器已满");
        case R::NotApproved: return Loc::T("доступ закрыт", "not admitted", "未获准");
        case R::HandshakeTimeout: return Loc::T("нет ответа", "no answer", "无应答");
        case R::RateLimited: return Loc::T("слишком много сообщений", "too many messages", "消息过多");
        case R::Malformed: return Loc::T("ошибка данных", "bad data", "数据错误");
        case R::ShuttingDown: return Loc::T("сервер выключается", "the server is shutting down", "服务器正在关闭");
        case R::Kicked: return Loc::T("отключён сервером", "dropped by the server", "被服务器断开");
        case R::None: break;
    }
    return Loc::T("без причины", "no reason given", "未说明原因");
}

// An empty result tells OnGUI to draw neither the bar nor the reconnect button. A loss with no
// address error leaves the switch and shares the general text at the end.
std::string NetArenaHud::StatusText() {
    eng::NetworkManager* m = NetGame::Transport();
    if (!m) return Loc::T("Нет связи с сервером", "No connection to the server", "未连接到服务器");
    switch (m->GetClientState()) {
        case State::Idle:
        case State::Connecting: return Loc::T("Подключение…", "Connecting…", "正在连接…");
        case State::Connected: return "";
        case State::Refused:
            return Loc::T("Сервер отклонил подключение: ", "The server refused the connection: ", "服务器拒绝连接: ") +
                   ReasonText(m->RefusalReason());
        case State::Lost:
            if (m->AddressNotFound())
                return Loc::T("Нет связи с сервером: адрес не найден",
                              "No connection to the server: address not found", "未连接到服务器: 找不到地址");
            break;
    }
    return Loc::T("Нет связи с сервером", "No connection to the server", "未连接到服务器");
}

bool NetArenaHud::OwnTankSpawned() const {
    for (NetTankController* t : GetScene().FindAll<NetTankController>())
        if (t->IsSpawned() && t->IsOwner()) return true;
    return false;
}

void NetArenaHud::KeepAcrossBackground() {
    const eng::Input& in = GetInput();
    eng::NetworkManager* m = NetGame::Transport();
    const State state = m ? m->GetClientState() : State::Lost;
    if (in.EnteredBackground()) {
        // Sampled on leaving, because by the time the game returns the state may already be Lost.
        wasOnline = state == State::Connected || state == State::Connecting;
        returnedAt = -1;
        return;
    }
    const double now = GetTime().UnscaledNow();
    if (in.EnteredForeground()) returnedAt = wasOnline ? now : -1;
    if (returnedAt < 0) return;
    // With a grace of 12 s and a return at 100 s, a loss noticed up to 112 s is repaired here.
    // After that returnedAt is -1 again and a loss is left to the button.
    if (now - returnedAt > ReturnGrace) {
        returnedAt = -1;
        return;
    }
    // A connection that still looks alive leaves returnedAt set, so the check repeats on later
    // frames until the grace runs out.
    if (state != State::Lost) return;
    eng::Log::Info("NetGame: the connection was lost while the game was away; connecting again");
    // Cleared before connecting, so one return makes at most one automatic attempt.
    returnedAt = -1;
    wasOnline = false;
    ++reconnects;
    NetGame::Reconnect(GetScene());
}

void NetArenaHud::Update() {
    KeepAcrossBackground();
    if (OwnTankSpawned()) {
        // Closing both flags keeps the menu from reappearing by itself if the tank goes away
        // later.
        menuOpen = confirmExit = false;
        return;
    }
    if (PlayerActions::Pressed(GetInput(), Action::Pause)) {
        menuOpen = !menuOpen;
        confirmExit = false;
    }
    GetInput().SetCursorLocked(false);
    GetInput().SetCursorVisible(true);
}

void NetArenaHud::OnGUI() {
    eng::Gui& gui = GetScene().System<eng::Gui>();
    const eng::Vec2 s = GetInput().ScreenSize();
    const std::string text = StatusText();
    const bool own = OwnTankSpawned();
    if (!text.empty()) {
        eng::GuiStyle st = NetTankController::CenteredLabel(gui);
        st.fontSize = 16;
        st.bold = true;
        gui.Fill(Rect(s.x / 2 - 260, 44, 520, 30), Color(0, 0, 0, 0.55f));
        gui.Label(Rect(s.x / 2 - 260, 44, 520, 30), text, st);
        eng::NetworkManager* m = NetGame::Transport();
        // A missing transport counts as lost, matching StatusText. Reconnect copes with that case
        // by creating a new manager.
        const bool lost = !m || m->GetClientState() == State::Lost || m->GetClientState() == State::Refused;
        if (lost && !menuOpen &&
            gui.Button(Rect(s.x / 2 - 110, 80, 220, 36), Loc::T("Переподключиться", "Reconnect", "重新连接")))
            NetGame::Reconnect(GetScene());
    }
    // Comes after the status bar, so a connection problem shows even while a tank of ours is still
    // in the scene.
    if (own) return;
    if (menuOpen) {
        NetTankController::DrawPauseMenu(gui, GetScene(), menuOpen, confirmExit);
    } else {
        gui.Label(Rect(16, 16, 360, 20), "Esc — меню/выход", NetTankController::CenteredLabel(gui));
    }
}

}  // namespace game
