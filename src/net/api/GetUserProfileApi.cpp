/*
 * Spreads a signed-in user's profile over the app: local database, listeners, loadout, launch
 * flags, reward check and coin and cash balances. A success without a body or stats is replaced by
 * an unreadable-reply substitute and handled as a failure, because the later steps read stats
 * without checking. The caller's callback comes first, and a failed reply then ends with the
 * failure event.
 */
#include "net/api/GetUserProfileApi.h"

#include "base/Log.h"
#include "foundation/rewards/ProgressNotifRewardChecker.h"
#include "engine/core/Log.h"
#include "foundation/currency/Economy.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/AppLaunchContext.h"
#include "foundation/state/AppState.h"
#include "foundation/storage/LocalDBUser.h"
#include "net/api/APIListener.h"
#include "net/api/ApiSupport.h"
#include "net/http/LogRedaction.h"

namespace Tavrin::Network::Api {

using namespace Support;
using foundation::LocalDB;
template <class T>
using Registry = Kavo::EventManager::Simulation::SingletonRegister<T>;

namespace {

// Gives the balance as text for the log, or "none" when the economy has no entry for the id.
std::string Balance(const char* id) {
    auto b = Qarn::Economy::Economy::GetCurrencyBalance(id);
    return b ? std::to_string(b->Balance) : "none";
}

} // namespace

void GetUserProfileApi::OnResponse(const Reply& received) {
    const Reply* r = &received;
    // Declared at function scope because r may point at the substitute until the end.
    std::shared_ptr<Reply> substitute;
    if (Ok(received) && (!received.Body() || !received.Body()->stats)) {
        substitute = Unreadable<Reply>();
        r = substitute.get();
    }
    const Reply& reply = *r;
    // The sign-in check calls back before anything is stored.
    Callback(reply);
    if (!Ok(reply)) {
        APIListener::OnUserProfileFailed.Raise(reply.Status(), reply.Message());
        return;
    }
    const UserDataModel& body = *reply.Body();
    // The reply goes through LogRedaction before Excerpt, so the text is redacted before it is
    // shortened.
    engine::Log::Info("[GetUserProfileApi] raw reply: " + base::Log::Excerpt(Kavo::Core::LogRedaction::Body(reply.RawJSON())));
    engine::Log::Info("[GetUserProfileApi] body: " + base::Log::Excerpt(Kavo::Core::LogRedaction::Body(pool::json::Write(body))));
    engine::Log::Info("[CURDBG] profile coin=" + std::to_string(body.stats->coin) +
                      " cash=" + std::to_string(body.stats->cash));
    // Stored before the event is raised, so the update has been called by the time subscribers
    // hear of the profile.
    LocalDB::Queries::User::UpdateUserData(body);
    APIListener::OnUserProfileRecived.Raise(&body);
    SignIn(&body);
    // An absent list leaves the current loadout alone, while a present list with nothing equipped
    // empties it.
    if (body.equippables) {
        if (auto& state = Registry<app::AppState>::instance(); state && state->Loadout()) {
            pool::json::RowList<UserEquippable> equipped;
            for (const auto& e : *body.equippables) {
                if (e.isEquipped) {
                    // Collected in a separate list and then moved in, so the old loadout is
                    // replaced and not added to.
                    equipped.push_back(e);
                }
            }
            state->Loadout()->loadout = std::move(equipped);
        }
    }
    if (auto& launch = Registry<app::AppLaunchContext>::instance()) {
        // Either list is enough: no claimables and one progress notification gives true, and two
        // absent or empty lists give false, which also clears an earlier true.
        launch->UserHasClaimables = (body.claimables && !body.claimables->empty()) ||
                                    (body.progressNotifs && !body.progressNotifs->empty());
    }
    economy::ProgressNotifRewardChecker::SyncAndMaybeShow(Plain(body.progressNotifs));
    SetCoin(body.stats->coin);
    SetCash(body.stats->cash);
    // Read back after SetCoin and SetCash, so this line can be compared with the profile values
    // logged above.
    engine::Log::Info("[CURDBG] economy coin=" + Balance("COIN") + " cash=" + Balance("CASH"));
}

} // namespace Tavrin::Network::Api
