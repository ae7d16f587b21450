/*
 * Sends the user to the app's store page through the platform shell. LaunchUpdate tries the
 * store's own link first and turns to OpenWebFallback when the package id is empty or the link is
 * refused.
 */
#include "app/forceupdate/StoreUpdateLauncher.h"

#include "engine/core/Log.h"
#include "engine/platform/PlatformShell.h"

namespace app {

std::string StoreUpdateLauncher::GetPackageName() { return engine::PlatformShell::Current().PackageId(); }

void StoreUpdateLauncher::LaunchUpdate() {
    const std::string package = GetPackageName();
    if (package.empty()) {
        engine::Log::Warning("[StoreUpdateLauncher] Could not determine package name; falling back to web URL.");
        // With an empty name this call opens nothing; only the warning remains.
        OpenWebFallback("");
        return;
    }
    // The desktop's stand-in for the store intent: the store's own link through the URL opener.
    if (engine::PlatformShell::Current().OpenUrl("myket://details?id=" + package)) {
        engine::Log::Info("[StoreUpdateLauncher] Launched Myket update page for: " + package);
        // The link was accepted, so the web page must not open as well.
        return;
    }
    engine::Log::Warning("[StoreUpdateLauncher] Native intent failed: no application opens the store link. Falling "
                         "back to web URL.");
    OpenWebFallback(package);
}

void StoreUpdateLauncher::OpenWebFallback(const std::string& packageName) {
    if (packageName.empty()) {
        return;
    }
    // The setting replaces the host alone; scheme and path are fixed.
    const std::string host = engine::Settings::Get(StoreWebHostSetting).value_or("myket.ir");
    engine::PlatformShell::Current().OpenUrl("https://" + host + "/app/" + packageName);
}

} // namespace app
