#pragma once

#include "engine/core/Event.h"
#include "engine/task/Task.h"
#include "json/Json.h"
#include "sim/state/InterfaceObjectsJson.h"

#include <functional>
#include <memory>
#include <string>

struct MorvixServerTime;
struct InteractAcknowledgement;

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets {
class UpdateViewSocket;
namespace GameSockets {
class Match;
}
} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets

namespace match {

using UpdateViewSocket = Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets::UpdateViewSocket;
// A match as it travels between the modules: one object, shared like the reference it is on the wire side.
using MatchRootPtr = std::shared_ptr<GameSockets::MatchRoot>;
// The acknowledgement dictionary of a match request ({"ack", "data", "error"}); JSON null when there is none.
using Acknowledgement = pool::json::Json;
using AckCallback = std::function<void(const Acknowledgement&)>;
using MatchRootCallback = std::function<void(MatchRootPtr)>;

// The match transport: the socket client online, `OfflineGameProvider` in local play. The app state holds the
// current one but never stores it. Callbacks run on the main thread.
class IGameProvider {
public:
    virtual ~IGameProvider() = default;

    // Connection events; a provider without a connection accepts and ignores subscriptions.
    virtual engine::HandlerId AddOnConnect(std::function<void()> handler) {
        (void)handler;
        return 0;
    }
    virtual void RemoveOnConnect(engine::HandlerId id) { (void)id; }
    virtual engine::HandlerId AddOnDisconnect(std::function<void()> handler) {
        (void)handler;
        return 0;
    }
    virtual void RemoveOnDisconnect(engine::HandlerId id) { (void)id; }
    // A match against another player through the game server (voice and the other social parts need one).
    virtual bool IsOnline() const { return false; }

    // The match channel.
    virtual void SetMatch(std::shared_ptr<GameSockets::Match> value) = 0;
    virtual GameSockets::Match* GetMatch() const = 0;
    // The view channel; may be null.
    virtual void SetUpdateView(std::shared_ptr<UpdateViewSocket> value) = 0;
    virtual UpdateViewSocket* GetUpdateView() const = 0;

    virtual void SendLeaveRequest(AckCallback callback) = 0;
    virtual void SendReadyRequest(const std::string& sign, const std::string& tournamentid, const std::string& matchid,
                                  AckCallback callback) = 0;
    // The acknowledgement, or JSON null after a failure or time-out.
    virtual engine::Task<void> SendMoveWithTimeout(const GameSockets::PoolShot& shot, AckCallback callback) = 0;
    virtual engine::Task<void> SendBotMoveWithTimeout(const GameSockets::PoolShot& shot, AckCallback callback) = 0;
    // The parsed acknowledgement, or null after a failure.
    virtual engine::Task<void> InteractWithTimeout(const std::string& pack, const std::string& item,
                                                   std::function<void(const InteractAcknowledgement*)> callback) = 0;
    // The aim stream, sent without acknowledgement.
    virtual void SendBroadcast(const GameSockets::CastRoot& broadData) = 0;
    // The own match when `matchId` is empty, else the spectated one; null on failure.
    virtual engine::Task<void> RequestMatchState(MatchRootCallback callback, const std::string& matchId) = 0;
    virtual bool CheckAck(const Acknowledgement& data, std::string& error, MatchRootPtr& matchData,
                          bool& forceRetry) = 0;
    virtual bool CheckAck(const Acknowledgement& data, std::string& error, MatchRootPtr& matchData) = 0;
    virtual void GetServerTime(std::function<void(const MorvixServerTime&)> callback) = 0;
};

} // namespace match
