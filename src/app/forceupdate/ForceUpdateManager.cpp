/*
 * Compares the installed version with the minimum and current versions of one release entry and
 * reports a forced, an optional or no update. The checks run in a fixed order: installed version,
 * payload, matching entry, minimum, current; the first that settles the matter returns. Input that
 * cannot be read never forces an update, so a malformed payload does not lock the user out.
 */
#include "app/forceupdate/ForceUpdateManager.h"

#include "app/forceupdate/ReleaseTypeResolver.h"
#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/platform/PlatformShell.h"

#include <algorithm>

namespace app {

namespace {

bool Blank(const std::string& s) {
    // An empty text counts as blank too, as all_of is true for no characters; the range from tab
    // to carriage return covers the other white space.
    return std::all_of(s.begin(), s.end(), [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
}

bool EqualsIgnoreCase(const std::string& a, const std::string& b) {
    // Folds ASCII letters only and does not depend on the locale.
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // The sizes are compared first because std::equal reads b for the whole length of a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) {
               return fold(x) == fold(y);
           });
}

} // namespace

ForceUpdateResult ForceUpdateManager::Evaluate(const std::optional<net::SettingsVersionModel>& settings) {
    return Evaluate(settings, engine::PlatformShell::Current().AppVersion(), ReleaseTypeResolver::Current);
}

ForceUpdateResult ForceUpdateManager::Evaluate(const std::optional<net::SettingsVersionModel>& settings,
                                               const std::string& installedVersionString,
                                               const std::string& releaseType) {
    using engine::Format;
    SemanticVersion installed;
    // Must come before the comparisons below, as operator< throws for an invalid version.
    if (!SemanticVersion::TryParse(installedVersionString, installed)) {
        return ForceUpdateResult::NoForceUpdate(std::nullopt, installed,
                                                "Installed version '" + installedVersionString +
                                                    "' is not a valid semantic version; skipping force-update check.");
    }
    if (!settings || settings->releases.empty()) {
        return ForceUpdateResult::NoForceUpdate(std::nullopt, installed,
                                                "No releases payload present; skipping force-update check.");
    }
    const std::optional<net::VersionRelease> release = FindRelease(settings->releases, releaseType);
    if (!release) {
        return ForceUpdateResult::NoForceUpdate(
            std::nullopt, installed, "No release entry for type '" + releaseType + "'; skipping force-update check.");
    }
    if (!Blank(release->min)) {
        SemanticVersion min;
        if (!SemanticVersion::TryParse(release->min, min)) {
            // Goes on to the current check, so an unreadable minimum can still end in an optional
            // update.
            engine::Log::Warning("[ForceUpdateManager] Release '" + releaseType + "' has invalid 'min' value '" +
                                 release->min + "'; ignoring force-update gate.");
        } else if (installed < min) {
            // With 1.4.0 installed and a minimum of 1.5 this returns, and the entry's current
            // version is not looked at.
            return ForceUpdateResult::ForceUpdate(release, installed,
                                                  Format("Installed {0} is below minimum {1} for '{2}'.",
                                                         installed.ToString(), min.ToString(), releaseType));
        }
    }
    SemanticVersion current;
    // The order matters: TryParse must fill current before it is compared. With current 1.5.0, an
    // installed 1.4.0 gets an optional update and an installed 1.5.0 gets none.
    if (!Blank(release->current) && SemanticVersion::TryParse(release->current, current) && installed < current) {
        return ForceUpdateResult::OptionalUpdate(
            release, installed,
            Format("Installed {0} is below current {1} for '{2}'; optional update available.", installed.ToString(),
                   current.ToString(), releaseType));
    }
    return ForceUpdateResult::NoForceUpdate(
        release, installed,
        Format("Installed {0} meets minimum requirements for '{1}'.", installed.ToString(), releaseType));
}

std::optional<net::VersionRelease> ForceUpdateManager::FindRelease(
    const pool::json::RowList<net::VersionRelease>& releases, const std::optional<std::string>& type) {
    if (!type || type->empty()) {
        return std::nullopt;
    }
    for (const net::VersionRelease& r : releases) {
        if (!r.type.empty() && EqualsIgnoreCase(r.type, *type)) {
            return r;
        }
    }
    return std::nullopt;
}

} // namespace app
