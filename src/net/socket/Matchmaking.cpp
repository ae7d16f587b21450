/*
 * Sends requests to find or cancel a match over the socket's "making" event and turns the server's
 * answers into events. Pushed messages enter through HandleResponse, which checks for an error
 * first and then picks an event by status. The acknowledgement of a MAKE request takes the same
 * route unless the sender supplied a callback, which then receives the parsed answer directly.
 * Errors reach listeners through OnError in both cases.
 */
#include "net/socket/Matchmaking.h"
#include "net/http/LogRedaction.h"

#include "base/Log.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/platform/PlatformShell.h"
#include "net/socket/ChannelText.h"
#include "sim/state/InterfaceObjectsJson.h"

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

using net::socketio::Json;

namespace {

// Keeps an absent value apart from an empty one: nullopt is sent as JSON null, "" as an empty
// string.
Json OrNull(const std::optional<std::string>& value) {
    return value ? Json(*value) : Json();
}

} // namespace

Matchmaking::Matchmaking(net::socketio::Socket* m) : manager(m) {}

void Matchmaking::HandleResponse(const std::string& response) {
    try {
        auto json = pool::json::ParseJson(response);
        if (!json.Ok()) {
            throw engine::Exception(json.GetError().Text());
        }
        // Checked ahead of the typed parse, so an error message needs no MakingRoot shape. For
        // example {"error":{"code":5}} raises OnError with the object's JSON text, while
        // {"error":""} goes on to the status.
        if (auto error = net::socket::ErrorText(json.Value())) {
            engine::Log::Warning("[Matchmaking] Server error: " + *error);
            OnError.Raise(*error);
            return;
        }
        MakingRoot root = net::socket::ParseOrThrow<MakingRoot>(response);
        if (root.status == "WAITING") {
            OnWait.Raise(root);
        } else if (root.status == "MATCH_START") {
            OnMatchStart.Raise();
        } else if (root.status == "TIMEDOUT") {
            OnTimedOut.Raise();
        } else if (root.status == "CANCELED") {
            OnCanceled.Raise();
        }
    } catch (...) {
        // Exceptions from the listeners raised above land here too, so this log entry doesn't
        // always mean malformed JSON.
        engine::Log::Error("Error parsing matchmaking response:" + base::Log::Excerpt(response));
        engine::Log::Exception(std::current_exception());
    }
}

void Matchmaking::SendMatchmakingRequest(const Tavrin::Network::Api::TableItem& gameTable,
                                         std::function<void(const MakingRoot&)> callBack) {
    engine::Log::Info("[Matchmaking] Requesting a match at table " + gameTable.key + ", entry fee " +
                      std::to_string(gameTable.entryFee));
    // Read on every request, so a changed preference applies from the next one; an unset key
    // counts as 0, bonus off.
    const bool isOnBonus = engine::Prefs::GetInt("BONUS_MODE", 0) == 1;
    // A plain table match: the friend, tournament, making and acceptance fields go out as null,
    // the amount as 0 and the message body as empty.
    EmitMatchMake(std::move(callBack), isOnBonus, gameTable.key, "", std::nullopt, std::nullopt, 0, std::nullopt,
                  std::nullopt, std::nullopt);
}

void Matchmaking::EmitMatchMake(std::function<void(const MakingRoot&)> callBack, bool isOnBonus,
                                const std::string& gameTableId, const std::string& messagebody,
                                std::optional<bool> isAccepted, const std::optional<std::string>& makingid, int amount,
                                const std::optional<std::string>& friendid,
                                const std::optional<std::string>& tournamentid,
                                const std::optional<std::string>& tournamentMatchId) {
    Json body = Json::object();
    body["tournamentId"] = OrNull(tournamentid);
    body["tournamentMatchId"] = OrNull(tournamentMatchId);
    body["isOnBonus"] = isOnBonus;
    body["tableKey"] = gameTableId;
    body["amount"] = amount;
    body["messageBody"] = messagebody;
    body["friendId"] = OrNull(friendid);
    body["makingId"] = OrNull(makingid);
    body["isAccepted"] = isAccepted ? Json(*isAccepted) : Json();
    body["deviceId"] = engine::PlatformShell::Current().DeviceUniqueId();
    Json request = {{"action", "MAKE"}, {"data", std::move(body)}};
    // The acknowledgement handler captures `this`, so this object must still exist when the answer
    // arrives.
    manager->Emit("making", Json::array({std::move(request)}),
                  [this, callBack = std::move(callBack)](const Json& args) {
                      const std::string text = pool::json::Dump(net::socket::FirstArgument(args));
                      engine::Log::Info("[Matchmaking] Ack: " + base::Log::Excerpt(Kavo::Core::LogRedaction::Body(text)));
                      if (auto error = net::socket::ErrorText(net::socket::FirstArgument(args))) {
                          engine::Log::Warning("[Matchmaking] Ack error: " + *error);
                          OnError.Raise(*error);
                          return;
                      }
                      // A given callback gets the answer whatever its status, and no status event
                      // is raised. Its parse failure or own exception leaves this handler, whereas
                      // HandleResponse catches and logs its failures.
                      if (callBack) {
                          callBack(net::socket::ParseOrThrow<MakingRoot>(text));
                      } else {
                          HandleResponse(text);
                      }
                  });
}

void Matchmaking::SendCancelRequest() {
    Json request = {{"action", "CANCEL"}, {"data", {{"gameTableId", ""}}}};
    manager->Emit("making", Json::array({std::move(request)}), [](const Json& args) {
        // The acknowledgement is only logged; OnCanceled is raised when a message with status
        // CANCELED passes through HandleResponse.
        engine::Log::Info("[Matchmaking] Cancel ack: " + pool::json::Dump(net::socket::FirstArgument(args)));
    });
}

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
