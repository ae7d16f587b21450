#pragma once
#include "json/Json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace net {

// The version of one settings table.
struct SettingsVersionItem {
    std::string key;
    std::int32_t version = 0;
    POOL_JSON_FIELDS(key, version)
};

// The newest and the lowest allowed release of one store edition.
struct VersionRelease {
    struct Types {
        static constexpr std::string_view CAFEBAZAAR = "CAFEBAZAAR";
        static constexpr std::string_view MYKET = "MYKET";
        static constexpr std::string_view DIRECT = "FREE";
    };

    std::string type; // one of Types
    std::string current; // semantic version texts
    std::string min;
    bool voiceChat = false;
    POOL_JSON_FIELDS(type, current, min, voiceChat)
};

// The server sends versions and releases; appVersion and lastFetchTimestamp exist only in the stored copy and
// say which app version last fetched the settings tables, and when. Versions are compared position by position,
// so a null there is an error; a release is found by its type, and a null release is skipped.
struct SettingsVersionModel {
    std::vector<SettingsVersionItem> versions;
    pool::json::RowList<VersionRelease> releases;
    std::string appVersion;
    std::int64_t lastFetchTimestamp = 0; // UTC ticks: 100 ns units since 0001-01-01
    POOL_JSON_FIELDS(versions, releases, appVersion, lastFetchTimestamp)

    SettingsVersionModel() = default;
    explicit SettingsVersionModel(std::vector<SettingsVersionItem> items) : versions(std::move(items)) {}
};

} // namespace net
