#pragma once

#include "economy/missions/MissionDisplayData.h"
#include "engine/core/DateTime.h"
#include "engine/core/Event.h"
#include "foundation/models/UserTask.h"
#include "net/api/APIHandler.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace economy {

// The read side of the stored tasks for the missions page, the achievements page and the lobby's buttons: every
// query reads the store anew. Also sends the claim of one item and announces task changes.
class MissionsManager {
public:
    using ClaimReply = Tavrin::Network::Api::Response<Tavrin::Network::Api::ClaimTaskApiData>;
    using Count = std::pair<std::int32_t, std::int32_t>; // passed, total

    // Raised after a claim the server accepted.
    static inline engine::Event<const std::string&, const std::string&> OnTaskClaimed;
    // Raised when a reply may have changed the stored tasks (from the first use on).
    static inline engine::Event<> OnTasksUpdated;

    static std::optional<Tavrin::Network::Api::UserTask> GetTaskGroup(const std::string& type);
    static std::vector<MissionDisplayData> GetDailyMissions();
    static std::vector<MissionDisplayData> GetWeeklyMissions();
    static std::vector<AchievementDisplayData> GetAchievementDisplayData();

    // Passed but unclaimed items over every daily and weekly group, and over every achievement group.
    static std::int32_t MissionsUnclaimedCount();
    static std::int32_t AchievementsUnclaimedCount();
    // Of the first group of the type; (0, 0) without it.
    static Count DailyCompletionCount();
    static Count WeeklyCompletionCount();
    static Count AchievementCompletionCount();

    // Time left until the first group of the type resets; none when its end is not a date-time text.
    static std::optional<std::chrono::milliseconds> DailyResetCountdown(engine::DateTime now = engine::DateTime::UtcNow());
    static std::optional<std::chrono::milliseconds> WeeklyResetCountdown(engine::DateTime now = engine::DateTime::UtcNow());

    // The callback hears only a reply the server accepted, after OnTaskClaimed.
    static void ClaimTaskReward(const std::string& taskId, const std::string& itemId,
                                std::function<void(const ClaimReply&)> callback = nullptr);

    static void Reset();

private:
    static void EnsureSubscribed();
    static std::vector<MissionDisplayData> Missions(std::string_view type);
    static Count Completion(std::string_view type);
    static std::optional<std::chrono::milliseconds> Countdown(std::string_view type, engine::DateTime now);

    static inline bool subscribed_ = false;
};

} // namespace economy
