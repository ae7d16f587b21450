/*
 * Turns the stored task groups and the task settings into rows, counts and countdowns for the
 * mission and achievement pages. Queries read the local store again on every call; the only state
 * kept here is the two events and the subscription flag. Each query passes through
 * EnsureSubscribed, directly or by way of GetTaskGroup, so the first use ties the API's replies to
 * OnTasksUpdated. A claim goes out through the API handler and, once accepted, comes back as
 * OnTaskClaimed and then the caller's callback.
 */
#include "economy/missions/MissionsManager.h"

#include "base/Errors.h"
#include "base/StaticResets.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/api/APIListener.h"

#include <algorithm>

namespace economy {

namespace Api = Tavrin::Network::Api;
using UserQ = foundation::LocalDB::Queries::User;
using SettingsQ = foundation::LocalDB::Queries::Settings;

namespace {

// A store without tasks reads as an empty list, so callers can loop without checking.
std::vector<Api::UserTask> StoredTasks() { return UserQ::GetTasks().value_or(std::vector<Api::UserTask>{}); }

// The result points into rows, so it holds only while the caller's settings list lives unchanged.
// Null stands for absent settings as well as for an unknown id.
template <class Row>
const Row* FindRow(const std::optional<std::vector<Row>>& rows, const std::string& id) {
    if (!rows) {
        return nullptr;
    }
    auto it = std::find_if(rows->begin(), rows->end(), [&](const Row& r) { return r.id == id; });
    return it == rows->end() ? nullptr : &*it;
}

// Walks every group of the given types, while GetTaskGroup stops at the first one.
std::int32_t Unclaimed(std::initializer_list<std::string_view> types) {
    std::int32_t n = 0;
    for (const auto& task : StoredTasks()) {
        if (std::find(types.begin(), types.end(), task.type) == types.end()) {
            continue;
        }
        for (const auto& item : task.items) {
            // The condition adds 1 or 0: an item that is passed and already claimed adds 0.
            n += item.isPassed && !item.isClaimed;
        }
    }
    return n;
}

// Levels 3 and 2 pick their own tier and any other level, 0 or 4 included, falls to tier 1. A
// missing row, tier set or tier gives no reward.
std::optional<Api::TaskReward> TierReward(const Api::TaskAchievementItem* row, std::int32_t level) {
    if (!row || !row->tiers) {
        return std::nullopt;
    }
    const auto& tiers = *row->tiers;
    const auto& tier = level == 3 ? tiers.tier3 : level == 2 ? tiers.tier2 : tiers.tier1;
    if (!tier) {
        return std::nullopt;
    }
    return tier->rewards;
}

// Copies raw progress and target; the achievement rows overwrite both afterwards, so this has to
// run first.
void CopyItem(TaskRowProgress& row, const std::string& taskId, const Api::UserTaskItem& item) {
    row.taskId = taskId;
    row.itemId = item.id;
    row.progress = item.progress;
    row.target = item.target;
    row.level = item.level;
    row.isPassed = item.isPassed;
    row.isClaimed = item.isClaimed;
}

} // namespace

std::optional<Api::UserTask> MissionsManager::GetTaskGroup(const std::string& type) {
    EnsureSubscribed();
    for (auto& task : StoredTasks()) {
        // The first group of the type wins; a later one of the same type is not looked at.
        if (task.type == type) {
            return task;
        }
    }
    return std::nullopt;
}

std::vector<MissionDisplayData> MissionsManager::Missions(std::string_view type) {
    std::vector<MissionDisplayData> out;
    auto group = GetTaskGroup(std::string(type));
    if (!group) {
        return out;
    }
    // Weekly rows have the daily ones' members.
    std::optional<std::vector<Api::TaskDailyItem>> settings;
    if (type == Api::UserTask::Types::DAILY) {
        settings = SettingsQ::GetTaskDailySettings();
    } else if (auto weekly = SettingsQ::GetTaskWeeklySettings()) {
        // Building from a range turns each weekly row into a TaskDailyItem, so the loop below
        // serves both types. Without settings the optional stays empty and FindRow answers null.
        settings.emplace(weekly->begin(), weekly->end());
    }
    for (const auto& item : group->items) {
        MissionDisplayData d;
        CopyItem(d, group->id, item);
        d.endsAt = group->endsAt;
        // An item without a settings row is still listed with its progress; only its texts and
        // rewards keep their defaults.
        if (const auto* row = FindRow(settings, item.id)) {
            d.mission = row->mission;
            d.category = row->category;
            d.categoryKey = row->categoryKey;
            d.difficultyKey = row->difficultyKey;
            d.rewards = row->rewards;
        }
        out.push_back(std::move(d));
    }
    return out;
}

std::vector<MissionDisplayData> MissionsManager::GetDailyMissions() {
    return Missions(Api::UserTask::Types::DAILY);
}

std::vector<MissionDisplayData> MissionsManager::GetWeeklyMissions() {
    return Missions(Api::UserTask::Types::WEEKLY);
}

std::vector<AchievementDisplayData> MissionsManager::GetAchievementDisplayData() {
    std::vector<AchievementDisplayData> out;
    auto group = GetTaskGroup(std::string(Api::UserTask::Types::ACHIEVEMENTS));
    if (!group) {
        return out;
    }
    std::vector<Api::UserTaskItem> items(group->items.begin(), group->items.end());
    // Ids compare as text, so "A10" comes before "A2".
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    auto settings = SettingsQ::GetTaskAchievementsSettings();
    for (const auto& item : items) {
        const auto* row = FindRow(settings, item.id);
        // Progress is shown relative to the item's start: start 10, target 50 and progress 30
        // become 20 of 40. A target below the start gives a span of 0, and progress below the
        // start gives 0.
        const std::int32_t span = std::max(item.target - item.start, 0);
        const std::int32_t p = std::max(item.progress - item.start, 0);
        AchievementDisplayData d;
        CopyItem(d, group->id, item);
        // Caps at the span, so progress 70 in that example shows 40 of 40. With a span of 0 the
        // cap does not apply.
        d.progress = span > 0 && p > span ? span : p;
        d.target = span;
        if (row) {
            d.category = row->category;
            d.title = row->title;
            d.description = row->description;
        }
        d.rewards = TierReward(row, item.level);
        out.push_back(std::move(d));
    }
    return out;
}

std::int32_t MissionsManager::MissionsUnclaimedCount() {
    EnsureSubscribed();
    // Unclaimed reads the store without GetTaskGroup, hence the explicit EnsureSubscribed before
    // it.
    return Unclaimed({Api::UserTask::Types::DAILY, Api::UserTask::Types::WEEKLY});
}

std::int32_t MissionsManager::AchievementsUnclaimedCount() {
    EnsureSubscribed();
    return Unclaimed({Api::UserTask::Types::ACHIEVEMENTS});
}

// Passed items count whether claimed or not.
MissionsManager::Count MissionsManager::Completion(std::string_view type) {
    auto group = GetTaskGroup(std::string(type));
    if (!group) {
        return {0, 0};
    }
    Count c{0, 0};
    for (const auto& item : group->items) {
        c.first += item.isPassed;
        ++c.second;
    }
    return c;
}

MissionsManager::Count MissionsManager::DailyCompletionCount() { return Completion(Api::UserTask::Types::DAILY); }
MissionsManager::Count MissionsManager::WeeklyCompletionCount() { return Completion(Api::UserTask::Types::WEEKLY); }
MissionsManager::Count MissionsManager::AchievementCompletionCount() {
    return Completion(Api::UserTask::Types::ACHIEVEMENTS);
}

std::optional<std::chrono::milliseconds> MissionsManager::Countdown(std::string_view type, engine::DateTime now) {
    auto group = GetTaskGroup(std::string(type));
    if (!group || group->endsAt.empty()) {
        return std::nullopt;
    }
    auto ends = engine::DateTime::Parse(group->endsAt);
    if (!ends) {
        return std::nullopt;
    }
    // An end already past gives zero, not a negative time, so callers can tell "due now" from "no
    // known end", which is nullopt.
    return std::chrono::milliseconds(std::max<std::int64_t>(ends->UnixMs() - now.UnixMs(), 0));
}

std::optional<std::chrono::milliseconds> MissionsManager::DailyResetCountdown(engine::DateTime now) {
    return Countdown(Api::UserTask::Types::DAILY, now);
}

std::optional<std::chrono::milliseconds> MissionsManager::WeeklyResetCountdown(engine::DateTime now) {
    return Countdown(Api::UserTask::Types::WEEKLY, now);
}

void MissionsManager::ClaimTaskReward(const std::string& taskId, const std::string& itemId,
                                      std::function<void(const ClaimReply&)> callback) {
    EnsureSubscribed();
    // The ids and the callback are captured by value because the reply may arrive after the
    // caller's own strings are gone.
    Api::APIHandler::ClaimTaskReward(taskId, itemId, [taskId, itemId, callback](const ClaimReply& reply) {
        if (reply.Status() != Kavo::Api::ResponseStatus::SUCCEED) {
            return;
        }
        // Failures are collected so that a throwing OnTaskClaimed listener cannot keep the
        // callback from running; both are thrown together at the end.
        std::vector<std::exception_ptr> failures;
        try {
            OnTaskClaimed.SafeRaise(taskId, itemId);
        } catch (const base::AggregateException&) {
            failures.push_back(std::current_exception());
        }
        if (callback) {
            try {
                callback(reply);
            } catch (...) {
                failures.push_back(std::current_exception());
            }
        }
        if (!failures.empty()) {
            throw base::AggregateException(std::move(failures));
        }
    });
}

void MissionsManager::EnsureSubscribed() {
    if (subscribed_) {
        return;
    }
    subscribed_ = true;
    using L = Api::APIListener;
    // Takes whatever arguments an event passes and drops them, so one lambda fits all five events.
    auto raise = [](auto...) { OnTasksUpdated.SafeRaise(); };
    L::OnUserProfileRecived.Subscribe(raise);
    L::OnFreeCoinReceived.Subscribe(raise);
    L::OnVideoAdsCoinReceived.Subscribe(raise);
    L::OnBuyIneventoryItemReceived.Subscribe(raise);
    L::OnClaimTaskReceived.Subscribe(raise);
}

// Lowering the flag makes the next query or claim subscribe to the API events again.
void MissionsManager::Reset() {
    OnTaskClaimed.Clear();
    OnTasksUpdated.Clear();
    subscribed_ = false;
}

} // namespace economy

// The constant exists for its initializer, which registers Reset during static initialization.
const bool resetAfterEachTest = base::StaticResets::Add("MissionsManager", &economy::MissionsManager::Reset);
