// The match socket's channels on any message text: the first byte picks the channel, the rest is the message.
// A channel either handles the text or throws it back to the socket client (as the casts and two side channels
// do); nothing else may happen.
#include "engine/core/Log.h"
#include "net/socket/Match.h"
#include "net/socket/Matchmaking.h"
#include "net/socket/SocketAcknowledgements.h"
#include "net/socket/State.h"
#include "net/socket/Stats.h"
#include "net/socket/UpdateViewSocket.h"
#include "net/socket/UsersOnlineSocket.h"

#include <cstdint>
#include <string>

using namespace GameSockets;
using namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    if (size == 0) {
        return 0;
    }
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    static Match match;
    static State state(nullptr, State::Links{&match, [] {}});
    static Matchmaking making(nullptr);
    static Stats stats(nullptr);
    static UsersOnlineSocket users(nullptr);
    static UpdateViewSocket view(nullptr);
    try {
        switch (data[0] % 9) {
        case 0:
            state.HandleResponse(text);
            break;
        case 1:
            making.HandleResponse(text);
            break;
        case 2:
            match.HandleResponse(text);
            break;
        case 3:
            match.HandleCast(text);
            break;
        case 4:
            stats.HandleResponse(text);
            break;
        case 5:
            users.HandleResponse(text);
            break;
        case 6:
            view.HandleResponse(text);
            break;
        case 7:
            (void)pool::json::Parse<MatchPlayAcknowledgement>(text);
            break;
        default:
            (void)pool::json::Parse<MatchStateAcknowledgement>(text);
            break;
        }
    } catch (const std::exception&) {
        // Handed back to the socket client's delivery, which logs it.
    }
    return 0;
}
