/*
 * Fills the missions page's model from MissionsManager and turns a single row into the texts and
 * numbers its card shows. Load overwrites the model in place and returns a copy of it, so calling
 * it again refreshes the page's data. MissionCardTexts::Of reads nothing but its row.
 */
#include "economy/missions/MissionsData.h"

#include "base/Format.h"
#include "economy/missions/MissionsManager.h"
#include "foundation/util/StringExtensions.h"

#include <algorithm>

namespace economy {

namespace {

// Texts composed here.
constexpr const char* kUntitled = "بدون عنوان";
constexpr const char* kProgress = "{0} از {1} تا انجام شده";
constexpr const char* kXp = "XP<br><color=green>+{0}</color>";
constexpr const char* kClaim = "دریافت";
constexpr const char* kClaimed = "دریافت شده";

std::string Rtl(const std::string& s) { return foundation::StringExtensions::ReverseNumberWithSeparator(s); }

void SortById(std::vector<MissionDisplayData>& rows) {
    // Ids compare as text, so "10" comes before "2". Rows with equal ids keep the order they came
    // in.
    std::stable_sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.itemId < b.itemId; });
}

std::optional<std::string> EndsAt(const char* type) {
    auto group = MissionsManager::GetTaskGroup(type);
    return group ? std::optional<std::string>(group->endsAt) : std::nullopt;
}

} // namespace

MissionsData MissionsData::Load() {
    dailyMissions = MissionsManager::GetDailyMissions();
    weeklyMissions = MissionsManager::GetWeeklyMissions();
    SortById(dailyMissions);
    SortById(weeklyMissions);
    std::tie(dailyCompleted, dailyTotal) = MissionsManager::DailyCompletionCount();
    std::tie(weeklyCompleted, weeklyTotal) = MissionsManager::WeeklyCompletionCount();
    completedUnclaimedCount = 0;
    for (const auto* rows : {&dailyMissions, &weeklyMissions}) {
        completedUnclaimedCount += static_cast<int>(std::count_if(rows->begin(), rows->end(), [](const auto& r) { return r.CanClaim(); }));
    }
    dailyEndsAt = EndsAt("DAILY");
    weeklyEndsAt = EndsAt("WEEKLY");
    return *this;
}

MissionCardTexts MissionCardTexts::Of(const MissionDisplayData& r) {
    MissionCardTexts t;
    // The first text that is not empty wins. The last choice makes a new string, so the whole
    // chain yields a temporary, which this reference keeps alive until the function ends.
    const std::string& name = !r.mission.empty()       ? r.mission
                              : !r.description.empty() ? r.description
                              : !r.title.empty()       ? r.title
                              : !r.itemId.empty()      ? r.itemId
                                                       : std::string(kUntitled);
    t.name = Rtl(name);
    t.progress = Rtl(base::Format(kProgress, r.progress, r.target));
    // At least 1, so a target of 0 still gives the slider a range.
    t.sliderMax = static_cast<float>(std::max(r.target, 1));
    if (r.progress > 0) {
        const float target = static_cast<float>(r.target);
        // Started progress fills at least a tenth of the bar and never more than all of it: 1 of
        // 50 gives 5, 20 gives 20, and 70 gives 50. Progress of 0 skips this and stays at 0.
        t.sliderValue = std::max(std::min(static_cast<float>(r.progress), target), target / 10.f);
    }
    t.showTier = r.level > 0;
    if (t.showTier) {
        t.tierSprite = "badges_tier" + std::to_string(r.level);
    }
    if (r.rewards) {
        // A row with a level shows its tier badge in place of the XP.
        if (r.rewards->xp > 0 && r.level <= 0) {
            t.xp = Rtl(base::Format(kXp, r.rewards->xp));
        }
        // Both currencies when the reward carries both.
        if (r.rewards->coins > 0) {
            t.coins = Rtl(base::Format("{0:N0}", r.rewards->coins));
        }
        if (r.rewards->cash > 0) {
            t.cash = Rtl(base::Format("{0}", r.rewards->cash));
        }
    }
    t.canClaim = r.CanClaim();
    // The label depends on isClaimed alone, so an unfinished mission also reads as claimable text
    // while canClaim keeps its button off.
    t.claimLabel = r.isClaimed ? kClaimed : kClaim;
    return t;
}

} // namespace economy
