/*
 * Turns the server's word on the player's state into events and updates of the remembered matches.
 * SendStateRequest emits the request; OnAcknowledgement hands the reply to the caller's callback
 * or, without one, to HandleResponse, the same path a pushed message takes. HandleResponse
 * branches on the status text, and for a running match also feeds the match channel and asks for a
 * recall of its state. OnState is raised only for acknowledgements, after they were handled.
 */
#include "net/socket/State.h"
#include "net/http/LogRedaction.h"

#include "base/Log.h"
#include "engine/core/Log.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/AppState.h"
#include "net/socket/ChannelText.h"
#include "net/socket/Match.h"
#include "sim/state/InterfaceObjectsJson.h"

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets {

using Registry = Kavo::EventManager::Simulation;

State::State() : manager(nullptr) {}

State::State(net::socketio::Socket* m, Links links) : manager(m), links_(std::move(links)) {}

void State::HandleResponse(const std::string& response) {
    try {
        auto json = pool::json::ParseJson(response);
        if (!json.Ok()) {
            throw engine::Exception(json.GetError().Text());
        }
        // The error check works on the untyped JSON, so an error message need not fit StateRoot.
        if (auto error = net::socket::ErrorText(json.Value())) {
            engine::Log::Warning("[State] Server error: " + *error);
            OnError.Raise(*error);
            return;
        }
        StateRoot root = net::socket::ParseOrThrow<StateRoot>(response);
        if (!root.data) {
            throw engine::Exception("the state message has no data");
        }
        const StateData& data = *root.data;
        engine::Log::Info("State :" + data.status);
        if (data.status == "FREE") {
            if (links_.match) {
                // Cleared before OnFree, so its listeners no longer find a pending or started
                // match.
                links_.match->LastPendingMatch.reset();
                links_.match->LastStartedMatch.reset();
            }
            OnFree.Raise();
        } else if (data.status == "PLAYING") {
            // The pointer leads into the local root and is valid only during the call, so a
            // listener that needs the match later must copy it. The remembered match is updated
            // only after this event.
            OnPlaying.Raise(data.match ? &*data.match : nullptr);
            if (auto context = Registry::SingletonRegister<app::AppLaunchContext>::instance()) {
                context->ReturningFromMatch = true;
            }
            if (data.match && data.match->status == "STARTED") {
                if (links_.match) {
                    links_.match->LastStartedMatch = *data.match;
                }
                if (auto state = Registry::SingletonRegister<app::AppState>::instance()) {
                    state->SetLastStartedMatch(*data.match);
                    state->SetIsMatchComplete(false);
                }
            }
            if (data.match) {
                if (links_.match) {
                    // The match channel takes text, so the match is written back to JSON. Unlike
                    // the update above, this happens whatever the match's own status is, and the
                    // recall follows it.
                    links_.match->HandleResponse(pool::json::Write(*data.match));
                }
                if (links_.recallMatchState) {
                    links_.recallMatchState();
                }
            } else {
                engine::Log::Error("State is PLAYING but Match data is null");
            }
        } else if (data.status == "MAKING") {
            OnInMakingState.Raise();
        } else if (data.status == "BUSY") {
            // Absent parts become nullopt, not empty text: with a making but no match, OnBusy gets
            // the making id and nullopt, and OnBusyWithStatus adds a second nullopt for the
            // status.
            const std::optional<std::string> makingId =
                data.making ? std::optional<std::string>(data.making->makingId) : std::nullopt;
            const std::optional<std::string> matchId =
                data.match ? std::optional<std::string>(data.match->matchId) : std::nullopt;
            const std::optional<std::string> matchStatus =
                data.match ? std::optional<std::string>(data.match->status) : std::nullopt;
            OnBusy.Raise(makingId, matchId);
            OnBusyWithStatus.Raise(makingId, matchId, matchStatus);
        } else {
            engine::Log::Error("Unhandled state:" + data.status);
        }
    } catch (...) {
        engine::Log::Error("Error parsing state response:" + base::Log::Excerpt(response));
        engine::Log::Exception(std::current_exception());
    }
}

void State::SendStateRequest(std::function<void(const StateRoot&)> callBack) {
    // Without a connection neither callBack nor an event reports back; only the log shows it.
    if (!manager) {
        engine::Log::Error("[State] No socket connection: the state request was not sent");
        return;
    }
    net::socketio::Json request = {{"tag", net::socket::MillisecondTag()},
                                   {"action", "GET"},
                                   {"data", {{"gameId", ""}, {"gameTypeId", ""}, {"gameTypeTableId", ""}}}};
    manager->Emit("state", net::socketio::Json::array({std::move(request)}),
                  [this, callBack = std::move(callBack)](const net::socketio::Json& args) {
                      OnAcknowledgement(net::socket::FirstArgument(args), callBack);
                  });
}

void State::OnAcknowledgement(const net::socketio::Json& ack, const std::function<void(const StateRoot&)>& callBack) {
    const std::string text = pool::json::Dump(ack);
    engine::Log::Info("[State] Ack: " + base::Log::Excerpt(Kavo::Core::LogRedaction::Body(text)));
    if (auto error = net::socket::ErrorText(ack)) {
        engine::Log::Warning("[State] Ack error: " + *error);
        OnError.Raise(*error);
        return;
    }
    // A callback takes the place of HandleResponse: the remembered matches stay as they are and no
    // status event is raised. If the text cannot be read as StateRoot, the exception leaves here
    // before callBack and OnState.
    if (callBack) {
        callBack(net::socket::ParseOrThrow<StateRoot>(text));
    } else {
        HandleResponse(text);
    }
    OnState.Raise();
}

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::GameSockets
