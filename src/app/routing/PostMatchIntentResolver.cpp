#include "app/routing/PostMatchIntentResolver.h"

#include "app/routing/OpenClaimablesFromMatchIntent.h"
#include "app/routing/ReturnToBootstrapIntent.h"
#include "app/routing/ReturnToLobbyIntent.h"
#include "app/routing/ShowMatchResultsIntent.h"
#include "app/routing/StartMatchMakeIntent.h"
#include "app/state/AppState.h"
#include "foundation/storage/LocalDB.h"
#include "net/auth/Authenticator.h"

namespace Kavo::Navigation::Intents {

std::shared_ptr<Intent> PostMatchIntentResolver::Resolve(app::IAppState& appState) {
    if (!appState.IsLoggedIn()) {
        return std::make_shared<ReturnToBootstrapIntent>();
    }
    if (appState.IsMatchComplete()) {
        return appState.UserHasClaimables() ? std::shared_ptr<Intent>(std::make_shared<OpenClaimablesFromMatchIntent>())
                                           : std::make_shared<ShowMatchResultsIntent>();
    }
    if (appState.TutorialCompleted()) {
        return std::make_shared<ReturnToLobbyIntent>();
    }
    // The closing match was the tutorial.
    appState.SetTutorialCompleted(true);
    if (auto* stored = dynamic_cast<app::AppState*>(&appState)) {
        foundation::LocalDB::Queries::UpdateAppState(stored);
    }
    const auto user = Tavrin::Network::Auth::Authenticator::User();
    if (user && user->IsNewUser()) {
        std::string cheapest;
        if (auto tables = foundation::LocalDB::Queries::Settings::GetTableSettings()) {
            const Tavrin::Network::Api::TableItem* best = nullptr;
            for (const auto& t : *tables) {
                if (t.isOnline && (best == nullptr || t.entryFee < best->entryFee)) {
                    best = &t;
                }
            }
            if (best != nullptr) {
                cheapest = best->key;
            }
        }
        appState.SetSelectedGameTableId(cheapest);
        return std::make_shared<StartMatchMakeIntent>();
    }
    return std::make_shared<ReturnToLobbyIntent>();
}

} // namespace Kavo::Navigation::Intents
