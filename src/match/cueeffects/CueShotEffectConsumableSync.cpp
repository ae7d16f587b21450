/*
 * Carries consumable records from match messages or direct callers into two places, the stored
 * user list and the running app state. MergeFromUpdates filters the players and converts their
 * records, while Merge takes records that are ready; both then run MergeIntoLocalDB followed by
 * SyncRuntimeLoadout. The stored list is merged by key, and the loadout is handed the incoming
 * records themselves rather than the merged list.
 */
#include "match/cueeffects/CueShotEffectConsumableSync.h"

#include "engine/core/Log.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/IAppState.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDBUser.h"
#include "json/Json.h"

#include <algorithm>
#include <exception>
#include <optional>

namespace match {

namespace {

using Queries = foundation::LocalDB::Queries;

// The record as JSON without its unset members, so that merging it leaves those of the stored record alone.
pool::json::Json SetMembers(const CueShotEffectConsumableSync::UserConsumable& item) {
    pool::json::Json j = pool::json::ToJson(item);
    pool::json::Json out = pool::json::Json::object();
    for (auto it = j.begin(); it != j.end(); ++it) {
        // Only null and empty text count as unset. An amount of 0 is a number and is kept, so a
        // used-up consumable does overwrite a stored count such as 3.
        if (it.value().is_null() || (it.value().is_string() && it.value().get_ref<const std::string&>().empty())) {
            continue;
        }
        out[it.key()] = it.value();
    }
    return out;
}

} // namespace

void CueShotEffectConsumableSync::MergeFromUpdates(const GameSockets::MatchRoot* root, const std::string& localUserId) {
    if (root == nullptr || !root->players) {
        return;
    }
    std::optional<std::vector<UserConsumable>> list;
    for (const GameSockets::Player& player : *root->players) {
        if (!player.updates || !player.updates->consumables || player.updates->consumables->empty()) {
            continue;
        }
        if (!localUserId.empty() && player.id != localUserId) {
            continue;
        }
        if (!list) {
            list.emplace();
        }
        for (const GameSockets::ConsumableUpdate& u : *player.updates->consumables) {
            list->push_back(MapToUserConsumable(u));
        }
    }
    // Without a record from an accepted player neither the database nor the loadout is touched.
    if (list && !list->empty()) {
        MergeIntoLocalDB(*list);
        SyncRuntimeLoadout(*list);
    }
}

void CueShotEffectConsumableSync::Merge(const std::vector<UserConsumable>& consumables) {
    if (consumables.empty()) {
        return;
    }
    MergeIntoLocalDB(consumables);
    SyncRuntimeLoadout(consumables);
}

CueShotEffectConsumableSync::UserConsumable
CueShotEffectConsumableSync::MapToUserConsumable(const GameSockets::ConsumableUpdate& src) {
    UserConsumable out;
    out.id = src.id;
    out.userId = src.userId;
    out.itemCategoryKey = src.itemCategoryKey;
    out.itemKey = src.itemKey;
    out.key = src.key;
    out.amount = src.amount;
    return out;
}

void CueShotEffectConsumableSync::MergeIntoLocalDB(const std::vector<UserConsumable>& incoming) {
    if (incoming.empty()) {
        return;
    }
    // A missing stored list starts as an empty one, so the first records ever received are simply
    // appended.
    std::vector<UserConsumable> existing = Queries::User::GetConsumables().value_or(std::vector<UserConsumable>{});
    for (const UserConsumable& item : incoming) {
        // The key is what records are matched on, so one without it has nothing to merge with and
        // is left out.
        if (item.key.empty()) {
            continue;
        }
        // The search covers records appended earlier in this loop as well. Two incoming records of
        // one new key with amounts 5 and 4 thus end as a single entry with amount 4.
        auto found = std::find_if(existing.begin(), existing.end(),
                                  [&item](const UserConsumable& e) { return e.key == item.key; });
        if (found == existing.end()) {
            existing.push_back(item);
            continue;
        }
        // A record that fails to merge is logged and the loop goes on, so the remaining records
        // still reach the write below.
        if (auto merged = pool::json::Populate(*found, SetMembers(item)); !merged.Ok()) {
            engine::Log::Warning("[CueShotEffect] consumable " + item.key + " not merged: " + merged.GetError().Text());
        }
    }
    // Written once after the loop, with the whole list: untouched entries must be in it alongside
    // the merged ones.
    Queries::User::UpdateConsumables(existing, true);
}

// Both callers run this after the database merge, so an exception caught here does not stop the
// stored counts from being updated first, nor does it reach the code handling the match message.
void CueShotEffectConsumableSync::SyncRuntimeLoadout(const std::vector<UserConsumable>& consumables) {
    try {
        const auto& context =
            Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
        app::IAppState* state = context ? context->State() : nullptr;
        if (state == nullptr || state->Loadout() == nullptr) {
            return;
        }
        state->Loadout()->SyncConsumables(pool::json::RowList<UserConsumable>(consumables.begin(), consumables.end()));
    } catch (const std::exception& e) {
        engine::Log::Warning(std::string("[CueShotEffect] SyncRuntimeLoadout failed (non-fatal): ") + e.what());
    }
}

} // namespace match
