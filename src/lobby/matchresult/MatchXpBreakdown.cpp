/*
 * Builds the row data of the result page from a match result and the locally stored settings.
 * FromMatchResult finds the local player, derives the outcome, then adds the result row, the
 * objective rows and their total, and after that the task rows with a total of their own. Settings
 * supply table XP, task XP and titles, and a missing setting falls back to an id or to 0 XP
 * instead of dropping the row. Each total is summed before its own row is appended, and that row
 * goes last, where the animator looks for it.
 */
#include "lobby/matchresult/MatchXpBreakdown.h"

#include "foundation/storage/LocalDBSettings.h"

namespace Morvix::UI::MatchResult {

namespace {

const std::string WinLabel = "برد";
const std::string LossLabel = "باخت";
const std::string DrawLabel = "مساوی";
const std::string TotalLabel = "مجموع";

using Settings = foundation::LocalDB::Queries::Settings;

// A template because daily and weekly settings are separate types that share the fields used here:
// id, mission, category and rewards.
template <class Item>
void AddRows(MatchXpBreakdown& breakdown, const GameSockets::TaskUpdate& task, const std::vector<Item>& settings) {
    if (!task.items) {
        return;
    }
    for (const auto& item : *task.items) {
        // Only tasks that are passed and not yet claimed get a row.
        if (!item.isPassed || item.isClaimed) {
            continue;
        }
        const Item* config = nullptr;
        for (const auto& s : settings) {
            if (s.id == item.id) {
                config = &s;
                break;
            }
        }
        MatchXpEntry row;
        row.kind = MatchXpEntryKind::Task;
        row.id = item.id;
        // A task without a matching setting still gets its row, titled with its id and worth 0 XP.
        row.title = config ? MatchXpBreakdown::ResolveTaskTitle(config->mission, config->category, item.id)
                           : MatchXpBreakdown::ResolveTaskTitle("", "", item.id);
        row.xp = config && config->rewards ? config->rewards->xp : 0;
        breakdown.taskEntries.push_back(std::move(row));
    }
}

} // namespace

// The result and total rows do not count as content. A loss worth 0 XP without objectives gives
// false although entries holds two rows, while a single failed objective is enough for true. Task
// rows are not considered; HasTasks covers them.
bool MatchXpBreakdown::HasContent() const {
    if (totalXp > 0) {
        return true;
    }
    for (const auto& e : entries) {
        if (e.kind == MatchXpEntryKind::Objective) {
            return true;
        }
    }
    return false;
}

std::string MatchXpBreakdown::ResolveOutcomeLabel(MatchXpOutcome outcome) {
    switch (outcome) {
    case MatchXpOutcome::Win:
        return WinLabel;
    case MatchXpOutcome::Loss:
        return LossLabel;
    default:
        return DrawLabel;
    }
}

std::map<std::string, Tavrin::Network::Api::MatchObjective> MatchXpBreakdown::BuildObjectiveConfigLookup() {
    std::map<std::string, Tavrin::Network::Api::MatchObjective> lookup;
    if (auto stored = Settings::GetMatchObjectivesSettings()) {
        for (auto& o : *stored) {
            // Settings without an id cannot be matched to an objective. If an id occurs twice, the
            // later setting replaces the earlier one.
            if (!o.id.empty()) {
                lookup[o.id] = o;
            }
        }
    }
    return lookup;
}

// Takes the first text that is not empty: objective, then requirement, then the id. A null config
// goes straight to the id.
std::string MatchXpBreakdown::ResolveObjectiveTitle(const std::string& id,
                                                    const Tavrin::Network::Api::MatchObjective* config) {
    if (config && !config->objective.empty()) {
        return config->objective;
    }
    if (config && !config->requirement.empty()) {
        return config->requirement;
    }
    return id;
}

std::string MatchXpBreakdown::ResolveTaskTitle(const std::string& primary, const std::string& category,
                                               const std::string& itemId) {
    if (!primary.empty()) {
        return primary;
    }
    if (!category.empty()) {
        return category;
    }
    return itemId;
}

void MatchXpBreakdown::AddTaskRows(MatchXpBreakdown& breakdown, const GameSockets::TaskUpdate& task,
                                   const std::vector<Tavrin::Network::Api::TaskDailyItem>& settings) {
    AddRows(breakdown, task, settings);
}

void MatchXpBreakdown::AddTaskRows(MatchXpBreakdown& breakdown, const GameSockets::TaskUpdate& task,
                                   const std::vector<Tavrin::Network::Api::TaskWeeklyItem>& settings) {
    AddRows(breakdown, task, settings);
}

MatchXpBreakdown MatchXpBreakdown::FromMatchResult(const MatchResultData* data, const std::string& localUserId) {
    MatchXpBreakdown b;
    // Without data, or when the local player is not found, the result has no rows but its outcome
    // still reads Win, the default. Callers have to check for content before they rely on the
    // outcome.
    if (!data) {
        return b;
    }
    const GameSockets::Player* me = nullptr;
    for (const auto& p : data->players) {
        if (p.id == localUserId) {
            me = &p;
            break;
        }
    }
    if (!me) {
        return b;
    }
    // No winner means a draw. Otherwise the winner is compared with the player's index in the
    // match, not with the user id.
    b.outcome = !data->winner ? MatchXpOutcome::Draw
                : *data->winner == me->index ? MatchXpOutcome::Win
                                             : MatchXpOutcome::Loss;

    MatchXpEntry result;
    result.kind = MatchXpEntryKind::Result;
    result.id = data->gameTypeTable;
    result.title = ResolveOutcomeLabel(b.outcome);
    if (auto tables = Settings::GetTableSettings()) {
        for (const auto& t : *tables) {
            if (t.key == data->gameTypeTable) {
                // The first table with the match's key decides. A draw earns 0, and so does a
                // match whose table is not in the settings.
                result.xp = b.outcome == MatchXpOutcome::Win    ? t.winnerXP
                            : b.outcome == MatchXpOutcome::Loss ? t.loserXP
                                                                : 0;
                break;
            }
        }
    }
    b.entries.push_back(result);

    if (me->matchObjectives && me->matchObjectives->matchObjectives) {
        const auto lookup = BuildObjectiveConfigLookup();
        for (const auto& o : *me->matchObjectives->matchObjectives) {
            MatchXpEntry row;
            row.kind = MatchXpEntryKind::Objective;
            row.isPassed = o.isPassed;
            row.id = o.id;
            const auto found = lookup.find(o.id);
            row.title = ResolveObjectiveTitle(o.id, found != lookup.end() ? &found->second : nullptr);
            // An objective that is not passed stays in the list but is worth 0, so the sum below
            // needs no check of its own.
            row.xp = o.isPassed.value_or(false) ? o.xp : 0;
            b.entries.push_back(std::move(row));
        }
    }
    // Must run before the total row is added, or the total would count itself. A result of 50, a
    // passed objective of 20 and a failed one of 10 give 50 + 20 + 0 = 70.
    for (const auto& e : b.entries) {
        b.totalXp += e.xp;
    }
    b.entries.push_back({MatchXpEntryKind::Total, std::nullopt, "", TotalLabel, b.totalXp});

    if (me->updates && me->updates->tasks) {
        // Both tables are read once, ahead of the loop. A missing table acts as an empty one, so
        // its tasks still appear under their ids.
        const auto daily = Settings::GetTaskDailySettings().value_or(std::vector<Tavrin::Network::Api::TaskDailyItem>{});
        const auto weekly =
            Settings::GetTaskWeeklySettings().value_or(std::vector<Tavrin::Network::Api::TaskWeeklyItem>{});
        for (const auto& task : *me->updates->tasks) {
            if (!task.items || task.items->empty()) {
                continue;
            }
            // Updates of any other type add no rows.
            if (task.type == "DAILY") {
                AddTaskRows(b, task, daily);
            } else if (task.type == "WEEKLY") {
                AddTaskRows(b, task, weekly);
            }
        }
    }
    // A total is added only when there are task rows, which keeps HasTasks false for a match that
    // completed none. Task XP stays out of totalXp.
    if (!b.taskEntries.empty()) {
        for (const auto& e : b.taskEntries) {
            b.taskTotalXp += e.xp;
        }
        b.taskEntries.push_back({MatchXpEntryKind::Total, std::nullopt, "", TotalLabel, b.taskTotalXp});
    }
    return b;
}

} // namespace Morvix::UI::MatchResult
