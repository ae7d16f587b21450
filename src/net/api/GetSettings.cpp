/*
 * Turns a full settings reply into rows in the local settings tables. A success that lacks a body
 * or its items is first swapped for an unreadable-reply substitute, so the later steps see one
 * consistent reply. A usable reply goes to the listeners, then into the tables, and last the fetch
 * is marked with the app version held by GetSettingsVersion. The caller's callback runs at the end
 * for success and failure alike.
 */
#include "net/api/GetSettings.h"

#include "foundation/storage/LocalDBSettings.h"
#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"
#include "net/api/GetSettingsVersion.h"

namespace Tavrin::Network::Api {

using namespace Support;
using SettingsQ = foundation::LocalDB::Queries::Settings;

void GetSettings::OnResponse(const Reply& received) {
    // Owns the substitute until the function returns, because the reference below may point into
    // it.
    std::shared_ptr<Reply> substitute;
    if (Ok(received) && (!received.Body() || !received.Body()->items)) {
        substitute = Unreadable<Reply>();
    }
    const Reply& reply = substitute ? *substitute : received;
    if (Ok(reply)) {
        const SettingsModel& body = *reply.Body();
        // Raised before the tables are written, so a handler should read the model it is given and
        // not the stored settings.
        APIListener::OnSettingsReceived.Raise(&body);
        const SettingsItems& items = *body.items;
        SettingsQ::UpdateTableSettings(Plain(items.tables));
        SettingsQ::UpdateShopItemsSettings(Plain(items.shop));
        SettingsQ::UpdateFreeCoinSettings(Plain(items.freeCoin));
        SettingsQ::UpdateLevelSettings(Plain(items.levels));
        SettingsQ::UpdateInventorySettings(items.inventory);
        SettingsQ::UpdateMatchObjectivesSettings(Plain(items.matchObjectives));
        SettingsQ::UpdateTaskAchievementsSettings(Plain(items.tasksAchievements));
        SettingsQ::UpdateTaskDailySettings(Plain(items.tasksDaily));
        SettingsQ::UpdateTaskWeeklySettings(Plain(items.tasksWeekly));
        // Offers may be absent; the stored offers are then left as they were.
        if (items.offers) {
            SettingsQ::UpdateOfferSettings(Plain(items.offers));
        }
        // Comes after the table updates, so the mark is not set until they have all been called.
        SettingsQ::MarkSettingsFetched(GetSettingsVersion::AppVersion);
    } else {
        APIListener::OnSettingsFailed.Raise(reply.Status(), reply.Message());
    }
    Callback(reply);
}

} // namespace Tavrin::Network::Api
