#pragma once

#include "net/socket/IGameProvider.h"

#include <memory>

namespace match {

// The game provider of local play. It has no connection: its match channel is made here and never fed, and the
// operations that only mean something online fail at once with NotImplementedException (the match scene plays
// offline through the local sync services and never calls them).
class OfflineGameProvider : public IGameProvider {
public:
    OfflineGameProvider();

    void SetMatch(std::shared_ptr<GameSockets::Match> value) override { match_ = std::move(value); }
    GameSockets::Match* GetMatch() const override { return match_.get(); }
    void SetUpdateView(std::shared_ptr<UpdateViewSocket> value) override { updateView_ = std::move(value); }
    UpdateViewSocket* GetUpdateView() const override { return updateView_.get(); }

    // Answers at once with no acknowledgement.
    void SendLeaveRequest(AckCallback callback) override;
    void SendReadyRequest(const std::string& sign, const std::string& tournamentid, const std::string& matchid,
                          AckCallback callback) override;
    engine::Task<void> SendMoveWithTimeout(const GameSockets::PoolShot& shot, AckCallback callback) override;
    engine::Task<void> SendBotMoveWithTimeout(const GameSockets::PoolShot& shot, AckCallback callback) override;
    engine::Task<void> InteractWithTimeout(const std::string& pack, const std::string& item,
                                           std::function<void(const InteractAcknowledgement*)> callback) override;
    void SendBroadcast(const GameSockets::CastRoot& broadData) override;
    engine::Task<void> RequestMatchState(MatchRootCallback callback, const std::string& matchId) override;
    // Accepted when "ack" is true and "error" empty; a dictionary that does not read as an acknowledgement is
    // refused with the reason in `error`.
    bool CheckAck(const Acknowledgement& data, std::string& error, MatchRootPtr& matchData, bool& forceRetry) override;
    bool CheckAck(const Acknowledgement& data, std::string& error, MatchRootPtr& matchData) override;
    // Answers at once with the server clock (the device clock plus the known offset) as ISO 8601 text.
    void GetServerTime(std::function<void(const MorvixServerTime&)> callback) override;

private:
    std::shared_ptr<GameSockets::Match> match_;
    std::shared_ptr<UpdateViewSocket> updateView_;
};

} // namespace match
