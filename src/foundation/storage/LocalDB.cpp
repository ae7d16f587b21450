/*
 * Holds the parts of the store that belong to no single query family: start-up, the bulk delete,
 * the shipped baseline match and the app state. Persisted values pass through the Read and Write
 * templates of LocalDBStore.h to IO, while a shipped resource is loaded as text and handed to
 * ParseResource. The bulk delete works from its own list of keys and drains the write-behind queue
 * before it touches the disk.
 */
#include "foundation/storage/LocalDB.h"

#include "engine/core/Log.h"
#include "foundation/storage/LocalDBStore.h"
#include "foundation/storage/WriteBehind.h"
#include "sim/state/InterfaceObjectsJson.h"

#include <filesystem>

namespace foundation {
using com::kavo::io::IO;

// Not a template, unlike its caller ParseResource, so LocalDBStore.h needs no log header.
void LocalDB::LogUnreadableResource(std::string_view name, const std::string& reason) {
    engine::Log::Error("[LocalDB] Shipped resource '" + std::string(name) + "' cannot be read: " + reason);
}

void LocalDB::Initialize(const OnDBInitialized& onDBInitialized) {
    if (onDBInitialized) {
        onDBInitialized(DBCreationStatus::Succeed);
    }
}

void LocalDB::ClearAllCachedData() {
    // A key newly added to Path survives this call until it is listed here too.
    static constexpr const char* kCachedKeys[] = {
        Path::USERDATA_DB_PATH,
        Path::APPSTATE_DB_PATH,
        Path::SAMPLE_MATCH_RESPONSE_PATH,
        Path::LOADOUT_PATH,
        Path::PROFILE_DB_PATH,
        Path::STATS_DB_PATH,
        Path::SETTINGS_DB_PATH,
        Path::REWARDS_DB_PATH,
        Path::EQUIPPABLES_DB_PATH,
        Path::CONSUMABLES_DB_PATH,
        Path::CLAIMABLES_DB_PATH,
        Path::STREAKS_DB_PATH,
        Path::TUTORIALS_DB_PATH,
        Path::STATUS_DB_PATH,
        Path::SESSION_DB_PATH,
        Path::TABLE_SETTINGS_DB_PATH,
        Path::SHOPITEMS_SETTINGS_DB_PATH,
        Path::FREECOIN_SETTINGS_DB_PATH,
        Path::LEVEL_SETTINGS_DB_PATH,
        Path::INVENTORY_SETTINGS_DB_PATH,
        Path::VERSION_SETTINGS_DB_PATH,
        Path::OFFER_FREQUENCY_DB_PATH,
    };
    // A session still on its way to disk must not come back after the delete.
    WriteBehind::Shared().Flush();
    // The try sits inside the loop, so one failing key does not stop the later ones; an exception
    // of another type still ends the loop and reaches the caller.
    for (const char* key : kCachedKeys) {
        try {
            IO::Delete(key);
        } catch (const std::filesystem::filesystem_error& e) {
            engine::Log::Warning(std::string("[LocalDB] Failed to delete cache file '") + key + "': " + e.what());
        }
    }
}

std::optional<GameSockets::MatchRoot> LocalDB::Queries::GetSampleMatchResponse() {
    if (!IO::HasResourcesDB(Path::SAMPLE_MATCH_RESPONSE_PATH)) {
        engine::Log::Info("134343");
        return std::nullopt;
    }
    std::string text;
    IO::LoadFromResources(text, Path::SAMPLE_MATCH_RESPONSE_PATH);
    return ParseResource<GameSockets::MatchRoot>(text, Path::SAMPLE_MATCH_RESPONSE_PATH);
}

std::optional<app::AppState> LocalDB::Queries::GetAppState() {
    std::optional<app::AppState> state = Read<app::AppState>(Path::APPSTATE_DB_PATH);
    // Only the copy just read is changed; the file keeps its flag until the next UpdateAppState.
    if (state) {
        state->SetIsNetworkInitialized(false);
    }
    return state;
}

void LocalDB::Queries::UpdateAppState(const app::AppState* appstate) {
    if (!appstate) {
        return;
    }
    // A voice token is a secret of the running match: it never goes to disk. The next match payload brings a fresh one.
    if (appstate->LastStartedMatch() && appstate->LastStartedMatch()->players) {
        // The tokens are blanked in a second MatchRoot, which then replaces the one in the copied
        // state. A match without a player list gives the loop nothing to blank and is written
        // directly below.
        app::AppState stored = *appstate;
        GameSockets::MatchRoot match = *appstate->LastStartedMatch();
        for (GameSockets::Player& player : *match.players) {
            player.voiceChatToken.clear();
        }
        stored.SetLastStartedMatch(std::move(match));
        Write(Path::APPSTATE_DB_PATH, stored);
        return;
    }
    Write(Path::APPSTATE_DB_PATH, *appstate);
}

} // namespace foundation
