// The version texts of the server's release list and the deep-link texts: the input is split at its first
// newline into the installed version and the release entry's min and current (separated by a second newline), and
// read whole as a deep link. Parsing, ordering and the update decision never throw; a deep link is a path or
// empty text and a record or a read error.
#include "app/forceupdate/ForceUpdateManager.h"
#include "app/utilities/DeepLinkData.h"
#include "app/utilities/DeepLinkExtensions.h"
#include "app/utilities/RDUtils.h"
#include "engine/core/Log.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::Log::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t first = text.find('\n');
    const std::string installed = text.substr(0, first);
    const std::string rest = first == std::string::npos ? std::string() : text.substr(first + 1);
    const size_t second = rest.find('\n');
    net::VersionRelease release;
    release.type = "MYKET";
    release.min = rest.substr(0, second);
    release.current = second == std::string::npos ? std::string() : rest.substr(second + 1);

    const app::SemanticVersion a = app::SemanticVersion::Parse(installed);
    const app::SemanticVersion b = app::SemanticVersion::Parse(release.min);
    (void)a.ToString();
    if (a.IsValid && b.IsValid) {
        (void)(a < b);
        (void)(a == b);
    }
    net::SettingsVersionModel settings;
    settings.releases.push_back(release);
    (void)app::ForceUpdateManager::Evaluate(settings, installed, "MYKET");
    (void)app::RDUtils::versionCompare(installed, release.min);
    (void)app::DeepLinkExtensions::GetDeepLinkPath(text, std::string("https://pool.example/deep/"));
    (void)app::DeepLinkExtensions::DecodeDeepLink<app::DeepLinkData>(text);
    return 0;
}
