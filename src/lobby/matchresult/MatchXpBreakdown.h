#pragma once

#include "foundation/models/MatchObjective.h"
#include "foundation/models/TaskDailyItem.h"
#include "lobby/matchresult/MatchResultData.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Morvix::UI::MatchResult {

enum class MatchXpOutcome { Win = 0, Loss = 1, Draw = 2 };
enum class MatchXpEntryKind { Result = 0, Objective = 1, Task = 2, Total = 3 };

struct MatchXpEntry {
    MatchXpEntryKind kind = MatchXpEntryKind::Result;
    std::optional<bool> isPassed;
    std::string id;
    std::string title;
    int xp = 0;
};

// The rows of the result page: the result, the match objectives and their total; then the tasks this match
// completed and their total.
class MatchXpBreakdown {
public:
    MatchXpOutcome outcome = MatchXpOutcome::Win;
    std::vector<MatchXpEntry> entries;
    int totalXp = 0;
    std::vector<MatchXpEntry> taskEntries;
    int taskTotalXp = 0;

    bool HasContent() const;
    bool HasTasks() const { return !taskEntries.empty(); }

    // From the stored settings tables; an empty breakdown when the local player is not in the match.
    static MatchXpBreakdown FromMatchResult(const MatchResultData* matchData, const std::string& localUserId);
    static std::string ResolveOutcomeLabel(MatchXpOutcome outcome);
    static std::map<std::string, Tavrin::Network::Api::MatchObjective> BuildObjectiveConfigLookup();
    static std::string ResolveObjectiveTitle(const std::string& id, const Tavrin::Network::Api::MatchObjective* config);
    static void AddTaskRows(MatchXpBreakdown& breakdown, const GameSockets::TaskUpdate& task,
                            const std::vector<Tavrin::Network::Api::TaskDailyItem>& settings);
    static void AddTaskRows(MatchXpBreakdown& breakdown, const GameSockets::TaskUpdate& task,
                            const std::vector<Tavrin::Network::Api::TaskWeeklyItem>& settings);
    static std::string ResolveTaskTitle(const std::string& primary, const std::string& category,
                                        const std::string& itemId);
};

} // namespace Morvix::UI::MatchResult
