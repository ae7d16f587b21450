/*
 * Decides whether the full settings must be downloaded again, from a light reply that lists only
 * versions. OnResponse compares the reply with the stored record, leaves the answer in the launch
 * context and then saves the new version list. The order matters, since saving first would make
 * the comparison see the new list on both sides.
 */
#include "net/api/GetSettingsVersion.h"

#include "engine/core/DateTime.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/storage/LocalDBSettings.h"
#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;
using SettingsQ = foundation::LocalDB::Queries::Settings;

// Takes the time and app version as arguments, so the result depends on its inputs alone. A fetch
// is needed if one of three tests fails: same versions, same app version, last fetch under seven
// days old.
bool GetSettingsVersion::NeedToGetAppSettings(const std::optional<net::SettingsVersionModel>& stored,
                                              const std::optional<net::SettingsVersionModel>& body,
                                              const std::string& appVersion, std::int64_t nowTicks) {
    bool sameVersions = false;
    // A missing record, an empty stored list, a missing body or lists of different length all
    // leave sameVersions false and so force a fetch.
    if (stored && !stored->versions.empty() && body && body->versions.size() == stored->versions.size()) {
        sameVersions = true;
        for (size_t i = 0; i < body->versions.size(); ++i) {
            // Entries are compared by position: stored 3, 5 against received 3, 6 gives false, and
            // so does the same pair in another order.
            sameVersions = sameVersions && body->versions[i].version == stored->versions[i].version;
        }
    }
    bool appChanged = !stored || stored->appVersion.empty() || stored->appVersion != appVersion;
    // Without a positive timestamp the age is unknown, so the settings count as stale.
    bool stale = true;
    if (stored && stored->lastFetchTimestamp > 0) {
        constexpr std::int64_t TicksPerDay = 864000000000LL;
        double days = static_cast<double>(nowTicks - stored->lastFetchTimestamp) / static_cast<double>(TicksPerDay);
        // The limit is inclusive: a gap of 6048000000000 ticks is exactly 7.0 days and stale,
        // while 6.5 days is not.
        stale = days >= 7.0;
    }
    return !sameVersions || appChanged || stale;
}

void GetSettingsVersion::OnResponse(const Reply& reply) {
    if (Ok(reply)) {
        APIListener::OnSettingsVersionReceived.Raise(reply.Body() ? &*reply.Body() : nullptr);
        auto stored = SettingsQ::GetSettingsVersion();
        bool need = NeedToGetAppSettings(stored, reply.Body(), AppVersion, engine::DateTime::UtcNow().ticks);
        // The launch context may not be registered; the decision is then not kept.
        if (auto& launch = Kavo::EventManager::Simulation::SingletonRegister<app::AppLaunchContext>::instance()) {
            launch->NeedToGetAppSettings = need;
        }
        if (reply.Body()) {
            net::SettingsVersionModel record = *reply.Body();
            // The app version and fetch time are carried over from the old record, so a version
            // check alone does not pass for a settings fetch. With no old record they become empty
            // and 0, which both ask for a fetch next time.
            record.appVersion = stored ? stored->appVersion : std::string();
            record.lastFetchTimestamp = stored ? stored->lastFetchTimestamp : 0;
            SettingsQ::UpdateSettingsVersion(record);
        }
    } else {
        APIListener::OnSettingsVersionFailed.Raise(reply.Status(), reply.Message());
    }
    Callback(reply);
}

} // namespace Tavrin::Network::Api
