/*
 * Merges incoming progress notices into the stored list and tries to open a dialog when an unknown
 * id turns up. The stored list is the only link between the two steps: the merge writes it and the
 * opening step reads it back, so the write has to come first. Both steps catch standard exceptions
 * and log them.
 */
#include "economy/rewards/ProgressNotifRewardChecker.h"

#include "app/routing/AppRouter.h"
#include "app/routing/Intent.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "foundation/events/Simulation.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/UIController.h"

#include <algorithm>

namespace economy {

namespace Api = Tavrin::Network::Api;
using UserQ = foundation::LocalDB::Queries::User;
using Zolt::UI::Controller::UIController;
using Zolt::UI::Controller::UIShowType;

namespace {

// A navigation counts as running while the router holds a non-empty id; without a router none
// does.
bool NavigationRuns() {
    const auto& router = Kavo::EventManager::Simulation::SingletonRegister<Kavo::Navigation::Routing::AppRouter>::instance();
    return router && !router->NavigationID().empty();
}

bool InLobby() {
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene && scene->Name() == Kavo::Navigation::Intents::MainMenuScene;
}

} // namespace

void ProgressNotifRewardChecker::SyncAndMaybeShow(const std::optional<std::vector<Api::UserProgressNotif>>& notifs) {
    if (!notifs || notifs->empty()) {
        return;
    }
    try {
        // A missing stored list starts as an empty one, so every incoming notice then counts as
        // new.
        auto stored = UserQ::GetProgressNotifs().value_or(std::vector<Api::UserProgressNotif>{});
        bool fresh = false;
        for (const auto& n : *notifs) {
            // The search covers notices added earlier in this loop, so an id repeated in one reply
            // is stored once, with its last values.
            auto it = std::find_if(stored.begin(), stored.end(), [&](const auto& s) { return s.id == n.id; });
            if (it != stored.end()) {
                *it = n;
            } else {
                stored.push_back(n);
                fresh = true;
            }
        }
        // Saved even when nothing is new, since known notices may have changed content.
        UserQ::UpdateProgressNotifs(stored);
        if (fresh) {
            MaybeShowSkyRewards();
        }
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[ProgressNotifRewardChecker] ") + e.what());
    }
}

void ProgressNotifRewardChecker::MaybeShowSkyRewards() {
    try {
        auto stored = UserQ::GetProgressNotifs();
        if (!stored || stored->empty() || UIController::IsDialogShowing(PageName) || NavigationRuns() || !InLobby()) {
            return;
        }
        engine::Log::Info("[ProgressNotifRewardChecker] Found " + std::to_string(stored->size()) +
                          " progress notif(s) — opening SkyRewards.");
        UIController::ShowDialogAsync(PageName, UIShowType::STACK);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[ProgressNotifRewardChecker] ") + e.what());
    }
}

} // namespace economy
