#pragma once

#include "app/forceupdate/ForceUpdateResult.h"

#include <optional>
#include <string>

namespace app {

// Whether the installed app may still run, from the release entry of its channel. Never fails, changes nothing.
class ForceUpdateManager {
public:
    // With the version the platform reports and this build's channel.
    static ForceUpdateResult Evaluate(const std::optional<net::SettingsVersionModel>& settings);
    static ForceUpdateResult Evaluate(const std::optional<net::SettingsVersionModel>& settings,
                                      const std::string& installedVersionString, const std::string& releaseType);
    // The first entry whose non-empty type equals `type` ignoring case.
    static std::optional<net::VersionRelease> FindRelease(const pool::json::RowList<net::VersionRelease>& releases,
                                                          const std::optional<std::string>& type);
};

} // namespace app
