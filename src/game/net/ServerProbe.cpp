/*
 * Runs one status query at a time from a polled state machine. Each Poll either looks at the
 * pending query or, once nextAt has come, sends a new one; Text puts the outcome into words. While
 * a query is pending `reach` stays as it was, so Text goes on showing the earlier outcome.
 */
#include "game/net/ServerProbe.h"

#include <cmath>

#include "engine/app/CommandLine.h"
#include "game/hangar/Loc.h"
#include "game/net/NetGame.h"

namespace game {

void ServerProbe::Poll(const std::string& text, double now) {
    // Clearing `asking` keeps the old address's pending answer from being read as the new one's,
    // and nextAt = now lets this same call send.
    if (text != address) {
        address = text;
        reach = Reach::Unknown;
        asking = false;
        misses = 0;
        nextAt = now;
    }
    if (asking) {
        switch (query.Poll()) {
            case eng::StatusQuery::State::Waiting:
                return;
            case eng::StatusQuery::State::Answered:
                last = query.Result();
                reach = last.Compatible() ? Reach::Up : Reach::OtherVersion;
                misses = 0;
                break;
            default:
                // An unknown host name is reported at once, without the second try, and leaves
                // `misses` alone.
                if (query.NameNotFound()) {
                    reach = Reach::NotFound;
                    break;
                }
                // A server that answered a moment ago keeps its line through one lost datagram.
                if (++misses == 1 && reach == Reach::Up) {
                    // `misses` stays at 1, so a second failure makes it 2 and falls through to
                    // Down. The next Poll sends again.
                    asking = false;
                    nextAt = now;
                    return;
                }
                reach = Reach::Down;
                break;
        }
        asking = false;
        nextAt = now + refreshSeconds;
        return;
    }
    if (now < nextAt) return;
    // Set before sending, so a malformed address or failed send is retried after refreshSeconds,
    // not every frame.
    nextAt = now + refreshSeconds;
    const auto hp = eng::ParseHostPort(address, NetGame::Port);
    if (!hp || !query.Send(hp->host, static_cast<uint16_t>(hp->port), timeoutSeconds)) {
        reach = Reach::Down;
        return;
    }
    asking = true;
}

std::string ServerProbe::Text() const {
    switch (reach) {
        case Reach::Unknown:
            return Loc::T("Сервер: проверка…", "Server: checking…", "服务器: 检查中…");
        case Reach::Down:
            return Loc::T("Сервер недоступен", "Server unreachable", "服务器不可用");
        case Reach::NotFound:
            return Loc::T("Адрес сервера не найден", "Server address not found", "找不到服务器地址");
        case Reach::OtherVersion:
            return Loc::T("Сервер: другая версия игры", "Server: another game version",
                          "服务器: 游戏版本不同");
        case Reach::Up:
            break;
    }
    // Rounded to whole milliseconds: 0.4 becomes 0 and shows as "<1", 0.5 becomes 1.
    const long ms = std::lround(last.pingMs);
    const std::string ping = ms < 1 ? "<1" : std::to_string(ms);
    return Loc::Format("Сервер: {}/{} · {} мс", "Server: {}/{} · {} ms", "服务器: {}/{} · {} 毫秒",
                       last.players, last.maxPlayers, ping);
}

}  // namespace game
