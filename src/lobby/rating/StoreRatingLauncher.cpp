/*
 * Opens the store's comment page for the running app through a store link, and turns to the
 * store's website when that link cannot be opened. LaunchRating is the way in; the package id it
 * reads goes into both addresses.
 */
#include "lobby/rating/StoreRatingLauncher.h"

#include "engine/core/Log.h"
#include "engine/platform/PlatformShell.h"

namespace lobby {

std::string StoreRatingLauncher::GetPackageName() { return engine::PlatformShell::Current().PackageId(); }

void StoreRatingLauncher::LaunchRating() {
    const std::string package = GetPackageName();
    // Without an id neither address would name an app, so the web fallback is skipped as well.
    if (package.empty()) {
        engine::Log::Warning("[StoreRatingLauncher] Could not determine package name; aborting.");
        return;
    }
    const std::string link = CommentLinkPrefix + package;
    if (engine::PlatformShell::Current().OpenUrl(link)) {
        engine::Log::Info("[StoreRatingLauncher] Launched Myket comment intent for package: " + package);
        return;
    }
    engine::Log::Warning("[StoreRatingLauncher] Failed to launch store intent: nothing could open " + link +
                         ". Falling back to web URL.");
    FallBackToWeb(package);
}

void StoreRatingLauncher::FallBackToWeb(const std::string& packageName) {
    engine::PlatformShell::Current().OpenUrl(std::string(StoreWebsite) + "/app/" + packageName);
}

} // namespace lobby
