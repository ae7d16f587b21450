/*
 * Supplies match-result tests with a matching pair: StoreSettings writes one table, two
 * objectives, one daily and one weekly task to the local settings, and Win returns a result whose
 * ids refer to those rows. The two sides are tied together only by strings such as "table01" and
 * "obj_pot3", so an id changed on one side has to change on the other. Win does not store anything
 * itself; a test that needs the looked-up texts and rewards runs StoreSettings as well.
 */
#pragma once
// A finished match at "table01" between the local player "me" (index 1) and "them", with the settings tables the
// breakdown reads stored in the local database.

#include "foundation/storage/LocalDBSettings.h"
#include "lobby/matchresult/MatchResultData.h"

namespace resulttest {

namespace Api = Tavrin::Network::Api;
using Settings = foundation::LocalDB::Queries::Settings;

inline void StoreSettings() {
    Api::TableItem table;
    table.key = "table01";
    table.isOnline = true;
    table.winnerXP = 10;
    table.loserXP = 3;
    table.winnerPrize = 180;
    Settings::UpdateTableSettings(std::vector<Api::TableItem>{table});
    Api::MatchObjective pot;
    pot.id = "obj_pot3";
    pot.objective = "سه توپ پشت سر هم";
    Api::MatchObjective bank;
    bank.id = "obj_bank";
    // Fills requirement and leaves objective unset, the reverse of the pot row, so a reader meets
    // both shapes.
    bank.requirement = "1";
    Settings::UpdateMatchObjectivesSettings(std::vector<Api::MatchObjective>{pot, bank});
    Api::TaskDailyItem daily;
    daily.id = "daily_play";
    daily.mission = "سه بازی انجام دهید";
    daily.rewards = Api::TaskReward{10, 300, 0};
    Settings::UpdateTaskDailySettings(std::vector<Api::TaskDailyItem>{daily});
    Api::TaskWeeklyItem weekly;
    weekly.id = "weekly_win";
    weekly.category = "برد";
    weekly.rewards = Api::TaskReward{100, 3000, 5};
    Settings::UpdateTaskWeeklySettings(std::vector<Api::TaskWeeklyItem>{weekly});
}

inline GameSockets::Player Player(const std::string& id, int index, const std::string& name) {
    GameSockets::Player p;
    p.id = id;
    p.index = index;
    p.profile = GameSockets::Profile{name, "INVENTORY_AVATAR_001", "", "", 3, false, ""};
    return p;
}

inline GameSockets::TaskItemUpdate Item(const std::string& id, bool passed, bool claimed) {
    GameSockets::TaskItemUpdate i;
    i.id = id;
    i.isPassed = passed;
    i.isClaimed = claimed;
    return i;
}

// A win with one objective passed (5 XP) and one failed (7 XP), the daily task passed and a claimed weekly one.
inline Morvix::UI::MatchResult::MatchResultData Win() {
    Morvix::UI::MatchResult::MatchResultData d;
    d.matchId = "m1";
    d.amount = 180;
    // Matches the index given to "me" below, which is what makes this a win for the local player;
    // 180 is also the winnerPrize in the stored table.
    d.winner = 1;
    d.gameTypeTable = "table01";
    GameSockets::Player me = Player("me", 1, "آرش");
    // These values are positional, so reordering the fields of PlayerObjectiveProgress would shift
    // them without an error wherever the types convert.
    me.matchObjectives = GameSockets::PlayerMatchObjectives{std::vector<GameSockets::PlayerObjectiveProgress>{
        {"obj_pot3", 1, true, 5, 1, 1}, {"obj_bank", 0, false, 7, 0, 1}}};
    GameSockets::Updates updates;
    updates.tasks = std::vector<GameSockets::TaskUpdate>{
        {"d", "me", "DAILY", "", std::vector<GameSockets::TaskItemUpdate>{Item("daily_play", true, false)}},
        {"w", "me", "WEEKLY", "", std::vector<GameSockets::TaskItemUpdate>{Item("weekly_win", true, true)}},
        {"a", "me", "ACHIEVEMENT", "", std::vector<GameSockets::TaskItemUpdate>{Item("ach_wins", true, false)}}};
    me.updates = updates;
    // The players list takes a copy of `me`, so its objectives and updates have to be set before
    // this line.
    d.players = {me, Player("them", 2, "سارا")};
    return d;
}

} // namespace resulttest
