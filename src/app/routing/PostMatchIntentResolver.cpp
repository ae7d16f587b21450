/*
 * Picks the next intent by checking sign-in, match completion and tutorial state in that order,
 * returning at the first case that fits. The tutorial branch also changes state: it marks the
 * tutorial completed, stores that, and may select a table before matchmaking. Calling it again can
 * therefore give another answer for the same player.
 */
#include "app/routing/PostMatchIntentResolver.h"

#include "app/routing/OpenClaimablesFromMatchIntent.h"
#include "app/routing/PostMatchPrompts.h"
#include "app/routing/ReturnToBootstrapIntent.h"
#include "app/routing/ReturnToLobbyIntent.h"
#include "app/routing/ShowGuestRegistrationPromptIntent.h"
#include "app/routing/ShowMatchResultsIntent.h"
#include "app/routing/ShowRatingPromptIntent.h"
#include "app/routing/StartMatchMakeIntent.h"
#include "base/StaticResets.h"
#include "foundation/state/AppState.h"
#include "foundation/storage/LocalDB.h"
#include "foundation/storage/LocalDBSettings.h"
#include "net/auth/Authenticator.h"

namespace Kavo::Navigation::Intents {

std::shared_ptr<Intent> PostMatchIntentResolver::Resolve(app::IAppState& appState) {
    if (!appState.IsLoggedIn()) {
        return std::make_shared<ReturnToBootstrapIntent>();
    }
    if (appState.IsMatchComplete()) {
        // The rating check has effects of its own, so it is asked only when the guest prompt is not due.
        if (PostMatchPrompts::GuestRegistrationDue()) {
            // The claimables flag is read now and fixed in the intent, so its plan does not follow
            // later changes.
            return std::make_shared<ShowGuestRegistrationPromptIntent>(appState.UserHasClaimables());
        }
        if (PostMatchPrompts::RatingDue()) {
            return std::make_shared<ShowRatingPromptIntent>(appState.UserHasClaimables());
        }
        // The first branch is converted explicitly because pointers to two different intent
        // classes have no common type for the conditional.
        return appState.UserHasClaimables() ? std::shared_ptr<Intent>(std::make_shared<OpenClaimablesFromMatchIntent>())
                                           : std::make_shared<ShowMatchResultsIntent>();
    }
    if (appState.TutorialCompleted()) {
        return std::make_shared<ReturnToLobbyIntent>();
    }
    // The closing match was the tutorial.
    appState.SetTutorialCompleted(true);
    // Storing needs the concrete state class; with another IAppState the flag is set in memory
    // only.
    if (auto* stored = dynamic_cast<app::AppState*>(&appState)) {
        foundation::LocalDB::Queries::UpdateAppState(stored);
    }
    const auto user = Tavrin::Network::Auth::Authenticator::User();
    if (user && user->IsNewUser()) {
        std::string cheapest;
        if (auto tables = foundation::LocalDB::Queries::Settings::GetTableSettings()) {
            const Tavrin::Network::Api::TableItem* best = nullptr;
            for (const auto& t : *tables) {
                // Offline tables are skipped and the strict comparison keeps the first of equal
                // fees: online fees 500, 100, 100 select the second table.
                if (t.isOnline && (best == nullptr || t.entryFee < best->entryFee)) {
                    best = &t;
                }
            }
            if (best != nullptr) {
                cheapest = best->key;
            }
        }
        // With no table settings or no online table this sets an empty id, and matchmaking is
        // still returned.
        appState.SetSelectedGameTableId(cheapest);
        return std::make_shared<StartMatchMakeIntent>();
    }
    return std::make_shared<ReturnToLobbyIntent>();
}

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("PostMatchPrompts", &PostMatchPrompts::Reset);
} // namespace

} // namespace Kavo::Navigation::Intents
