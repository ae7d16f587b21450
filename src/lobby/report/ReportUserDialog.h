#pragma once

#include "foundation/ui/UserInterface.h"

#include <string>

namespace lobby {

// The page "ReportUser": reports a player. What the opener needs of it: who and in which match.
class ReportUserDialog : public Zolt::UI::Controller::UserInterface {
public:
    // Stores the reported player's id and the match id.
    void Configure(std::string userId, std::string matchId) {
        reportedUserId = std::move(userId);
        this->matchId = std::move(matchId);
    }
    const std::string& ReportedUserId() const { return reportedUserId; }
    const std::string& MatchId() const { return matchId; }

private:
    std::string reportedUserId;
    std::string matchId;
};

} // namespace lobby
