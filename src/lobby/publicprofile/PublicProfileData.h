#pragma once

#include "foundation/models/PublicUserDataModel.h"
#include "foundation/ui/PageModel.h"
#include "sim/state/InterfaceObjects.h"

#include <optional>
#include <string>

namespace lobby {

// The public-profile page's model: another player's profile as the server reported it.
class PublicProfileData : public Zolt::UI::Controller::PageModel<PublicProfileData> {
public:
    std::string playerId;
    std::string playerName;
    std::string username;
    int level = 0;
    bool isVIP = false;
    std::string avatarKey;
    std::string frameKey;
    std::string cueKey;
    int gamesPlayed = 0;
    int wins = 0;
    float winRate = 0;
    int streaks = 0; // the best win streak
    std::optional<GameSockets::PoolSkillProfile> skills;
    std::string behaviorMessage;
    float collectionProgress = 0;
    int unlockedSkins = 0;
    int totalSkins = 0;

    // Everything empty; the catalogue size from the stored inventory settings when there are some.
    PublicProfileData Load() override;
    void Populate(const Tavrin::Network::Api::PublicUserProfile* profile);

    // Skill levels between 0 and 1: each counter against the player's strongest one.
    static GameSockets::PoolSkillProfile SkillsFrom(const Tavrin::Network::Api::UserStats& stats);
    // The first rule that holds gives the sentence.
    static std::string EvaluateBehavior(const GameSockets::PoolSkillProfile* skills,
                                        const Tavrin::Network::Api::UserStreaks* streaks);
};

} // namespace lobby
