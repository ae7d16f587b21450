/*
 * Maps a settings key to its path text and, on a successful reply, publishes and stores the part
 * of the settings that was asked for.
 */
#include "net/api/GetSettingsByKey.h"

#include "foundation/storage/LocalDBSettings.h"
#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"

namespace Tavrin::Network::Api {

using namespace Support;
using SettingsQ = foundation::LocalDB::Queries::Settings;

const char* GetSettingsByKey::Name(SettingsKeys key) {
    switch (key) {
    case SettingsKeys::tables: return "tables";
    case SettingsKeys::shop: return "shop";
    case SettingsKeys::freecoin: return "freecoin";
    case SettingsKeys::levels: return "levels";
    case SettingsKeys::inventory: return "inventory";
    }
    // Reached for a value outside the enum, such as a cast 9, which then reads as tables.
    return "tables";
}

void GetSettingsByKey::OnResponse(const Reply& reply) {
    if (!Ok(reply)) {
        APIListener::OnSettingsByKeyFailed.Raise(reply.Status(), reply.Message());
        return;
    }
    // The key travels with the event because the same event serves all keys and the model may be
    // null.
    APIListener::OnSettingsByKeyReceived.Raise(key, reply.Body() ? &*reply.Body() : nullptr);
    Callback(reply);
    // A success without a body leaves the stored settings untouched. The write follows the event
    // and the callback, so neither should expect the new values in storage.
    if (reply.Body()) {
        SettingsQ::UpdateSettingsByKey(key, *reply.Body());
    }
}

} // namespace Tavrin::Network::Api
