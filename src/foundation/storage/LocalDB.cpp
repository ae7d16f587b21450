#include "foundation/storage/LocalDB.h"

#include "engine/core/Log.h"

#include <filesystem>

namespace foundation {
using com::kavo::io::IO;

void LocalDB::Initialize(const OnDBInitialized& onDBInitialized) {
    if (onDBInitialized) {
        onDBInitialized(DBCreationStatus::Succeed);
    }
}

void LocalDB::ClearAllCachedData() {
    static constexpr const char* kCachedKeys[] = {
        Path::USERDATA_DB_PATH,         Path::APPSTATE_DB_PATH,          Path::SAMPLE_MATCH_RESPONSE_PATH,
        Path::LOADOUT_PATH,             Path::PROFILE_DB_PATH,           Path::STATS_DB_PATH,
        Path::SETTINGS_DB_PATH,         Path::REWARDS_DB_PATH,           Path::EQUIPPABLES_DB_PATH,
        Path::CONSUMABLES_DB_PATH,      Path::CLAIMABLES_DB_PATH,        Path::STREAKS_DB_PATH,
        Path::TUTORIALS_DB_PATH,        Path::STATUS_DB_PATH,            Path::SESSION_DB_PATH,
        Path::TABLE_SETTINGS_DB_PATH,   Path::SHOPITEMS_SETTINGS_DB_PATH, Path::FREECOIN_SETTINGS_DB_PATH,
        Path::LEVEL_SETTINGS_DB_PATH,   Path::INVENTORY_SETTINGS_DB_PATH, Path::VERSION_SETTINGS_DB_PATH,
        Path::OFFER_FREQUENCY_DB_PATH,
    };
    for (const char* key : kCachedKeys) {
        try {
            IO::Delete(key);
        } catch (const std::filesystem::filesystem_error& e) {
            engine::Log::Warning(std::string("[LocalDB] Failed to delete cache file '") + key + "': " + e.what());
        }
    }
}

void LocalDB::Queries::User::SetLastPlayedTableKey(const std::optional<std::string>& key) {
    Write(Path::LAST_PLAYED_TABLE_DB_PATH, key.value_or(std::string()));
}

std::optional<std::string> LocalDB::Queries::User::GetLastPlayedTableKey() {
    return Read<std::string>(Path::LAST_PLAYED_TABLE_DB_PATH);
}

void LocalDB::Queries::User::SetPendingTableUnlock(const std::optional<std::string>& tableKey) {
    Write(Path::PENDING_TABLE_UNLOCK_DB_PATH, tableKey.value_or(std::string()));
}

std::optional<std::string> LocalDB::Queries::User::GetPendingTableUnlock() {
    std::optional<std::string> key = Read<std::string>(Path::PENDING_TABLE_UNLOCK_DB_PATH);
    if (key && key->empty()) {
        return std::nullopt;
    }
    return key;
}

void LocalDB::Queries::User::ClearPendingTableUnlock() { IO::Delete(Path::PENDING_TABLE_UNLOCK_DB_PATH); }

void LocalDB::Queries::User::SetPreviouslyUnlockedTables(const std::optional<std::vector<std::string>>& tableKeys) {
    Write(Path::PREVIOUSLY_UNLOCKED_TABLES_DB_PATH, tableKeys.value_or(std::vector<std::string>()));
}

std::optional<std::vector<std::string>> LocalDB::Queries::User::GetPreviouslyUnlockedTables() {
    return Read<std::vector<std::string>>(Path::PREVIOUSLY_UNLOCKED_TABLES_DB_PATH);
}

std::optional<std::vector<std::string>> LocalDB::Queries::Sentences::GetPack(std::string_view packId) {
    if (packId.empty()) {
        return std::nullopt;
    }
    if (!IO::HasResourcesDB(packId)) {
        engine::Log::Error("[LocalDB.Sentences] No sentence pack JSON found in Resources for pack '" +
                             std::string(packId) + "'.");
        return std::nullopt;
    }
    std::string text;
    IO::LoadFromResources(text, packId);
    if (text.empty()) {
        return std::nullopt;
    }
    auto pack = pool::json::Parse<std::optional<std::vector<std::string>>>(text);
    if (!pack.Ok()) {
        engine::Log::Error("[LocalDB.Sentences] Sentence pack '" + std::string(packId) +
                             "' is not a JSON array of strings: " + pack.GetError().Text());
        return std::nullopt;
    }
    return std::move(pack).Value();
}

std::optional<std::string> LocalDB::Queries::Sentences::GetSentence(std::string_view packId, int index) {
    const std::optional<std::vector<std::string>> pack = GetPack(packId);
    if (!pack || index < 0 || static_cast<std::size_t>(index) >= pack->size()) {
        return std::nullopt;
    }
    return (*pack)[static_cast<std::size_t>(index)];
}

} // namespace foundation
