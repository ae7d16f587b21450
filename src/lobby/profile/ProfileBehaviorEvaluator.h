#pragma once

#include "foundation/models/UserStats.h"
#include "foundation/models/UserStreaks.h"

#include <optional>
#include <string>
#include <vector>

namespace lobby {

// Describes the local player's play in one or two Persian sentences: every rule that holds adds a weighted trait,
// and the two heaviest are shown.
class ProfileBehaviorEvaluator {
public:
    struct Trait {
        float Weight = 0;
        std::string Sentence;
    };
    struct Weights {
        static constexpr float Banned = 100;
        static constexpr float Reported = 80;
        static constexpr float SerialLeaver = 70;
        static constexpr float BlackBallJinx = 55;
        static constexpr float WinStreak = 50;
        static constexpr float TopSkill = 45;
        static constexpr float WinRateTier = 40;
        static constexpr float Newcomer = 35;
        static constexpr float FairPlayer = 30;
    };
    static constexpr int MaxTraitsInMessage = 2;

    static std::string Evaluate(const Tavrin::Network::Api::UserStats* stats,
                                const Tavrin::Network::Api::UserStreaks* streaks);
    // In the order the rules are tried.
    static std::vector<Trait> CollectTraits(const Tavrin::Network::Api::UserStats& stats,
                                            const Tavrin::Network::Api::UserStreaks* streaks);
    // The sentence of the strongest skill counter (the first of equal ones), none when no counter is above 0.
    static std::optional<std::string> GetTopSkill(const Tavrin::Network::Api::UserStats& stats);
};

} // namespace lobby
