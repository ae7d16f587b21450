/*
 * Carries the outcome of a version check together with its grounds. The three factories set the
 * two flags so that at most one is true; the constructor itself does not check this.
 */
#pragma once

#include "app/forceupdate/SemanticVersion.h"
#include "foundation/models/SettingsVersionModel.h"

#include <optional>
#include <string>
#include <utility>

namespace app {

// The update decision: forced (below the release's min), optional (below its current) or none, with the entry
// it was made on and why.
struct ForceUpdateResult {
    // Empty when the check ended before an entry was found.
    std::optional<net::VersionRelease> Release;
    bool ForceUpdateRequired = false;
    bool OptionalUpdateAvailable = false;
    // Invalid when the installed version text could not be read, so test IsValid before ordering
    // it.
    SemanticVersion InstalledVersion;
    std::string Reason;

    ForceUpdateResult(std::optional<net::VersionRelease> release, bool forceUpdateRequired,
                      bool optionalUpdateAvailable, SemanticVersion installedVersion, std::string reason)
        : Release(std::move(release)), ForceUpdateRequired(forceUpdateRequired),
          OptionalUpdateAvailable(optionalUpdateAvailable), InstalledVersion(installedVersion),
          Reason(std::move(reason)) {}
    // Serves a check that could not be made as well as an app that needs no update; Reason tells
    // them apart.
    static ForceUpdateResult NoForceUpdate(std::optional<net::VersionRelease> r, SemanticVersion v, std::string why) {
        return {std::move(r), false, false, v, std::move(why)};
    }
    static ForceUpdateResult ForceUpdate(std::optional<net::VersionRelease> r, SemanticVersion v, std::string why) {
        return {std::move(r), true, false, v, std::move(why)};
    }
    static ForceUpdateResult OptionalUpdate(std::optional<net::VersionRelease> r, SemanticVersion v, std::string why) {
        return {std::move(r), false, true, v, std::move(why)};
    }
};

} // namespace app
