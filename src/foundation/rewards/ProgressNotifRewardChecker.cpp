/*
 * Merges incoming progress notices into the stored ones and opens the inbox page while a stored
 * notice's id is missing from an in-memory set of shown ids. That set grows only through
 * MarkShown, so opening the page does not by itself mark a notice as shown. A check made during a
 * navigation is handed to one waiting task, which repeats the whole check afterwards.
 */
#include "foundation/rewards/ProgressNotifRewardChecker.h"

#include "base/StaticResets.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "foundation/navigation/Navigator.h"
#include "foundation/navigation/SceneNames.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/UIController.h"

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace economy {

namespace Api = Tavrin::Network::Api;
using UserQ = foundation::LocalDB::Queries::User;
using Zolt::UI::Controller::UIController;
using Zolt::UI::Controller::UIShowType;

namespace {

bool NavigationRuns() { return foundation::Navigator::IsNavigating(); }

bool InLobby() {
    const engine::Scene* scene = engine::SceneManager::GetActiveScene();
    return scene && scene->Name() == Kavo::Navigation::Intents::MainMenuScene;
}

std::set<std::string>& Shown() {
    static std::set<std::string> ids;
    return ids;
}

// One check waits for the running navigation at a time.
bool& Deferred() {
    static bool deferred = false;
    return deferred;
}

engine::Task<void> CheckAfterNavigation() {
    co_await foundation::Navigator::WaitForNavigationCompleteAsync();
    // Cleared before the check, so that a navigation begun in the meantime can set up a new wait;
    // cleared after it, the flag would make that request get lost.
    Deferred() = false;
    ProgressNotifRewardChecker::MaybeShowSkyRewards();
}

} // namespace

void ProgressNotifRewardChecker::SyncAndMaybeShow(const std::optional<std::vector<Api::UserProgressNotif>>& notifs) {
    if (!notifs || notifs->empty()) {
        return;
    }
    try {
        auto stored = UserQ::GetProgressNotifs().value_or(std::vector<Api::UserProgressNotif>{});
        for (const auto& n : *notifs) {
            // The search covers entries just added, so an id repeated within one reply overwrites
            // its earlier entry. Stored a, b with incoming b, c, c ends as a, b, c.
            auto it = std::find_if(stored.begin(), stored.end(), [&](const auto& s) { return s.id == n.id; });
            if (it != stored.end()) {
                *it = n;
            } else {
                stored.push_back(n);
            }
        }
        UserQ::UpdateProgressNotifs(stored);
        MaybeShowSkyRewards();
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[ProgressNotifRewardChecker] ") + e.what());
    }
}

void ProgressNotifRewardChecker::MaybeShowSkyRewards() {
    try {
        auto stored = UserQ::GetProgressNotifs();
        // False also when nothing is stored, so past the early return below `stored` is known to
        // hold a value.
        const bool unseen = stored && std::any_of(stored->begin(), stored->end(),
                                                  [](const auto& n) { return !Shown().count(n.id); });
        if (!unseen || UIController::IsDialogShowing(PageName)) {
            return;
        }
        if (NavigationRuns()) {
            // Notices that come in while the app moves (back from a match) wait for where it arrives.
            if (!Deferred()) {
                // Set before the task starts: if the task ran through at once, setting the flag
                // afterwards would leave it true and block later waits.
                Deferred() = true;
                CheckAfterNavigation().Forget();
            }
            return;
        }
        // Outside the lobby the check ends without a retry; the notices stay stored and unseen for
        // the next call.
        if (!InLobby()) {
            return;
        }
        engine::Log::Info("[ProgressNotifRewardChecker] Found " + std::to_string(stored->size()) +
                          " progress notif(s) — opening SkyRewards.");
        UIController::ShowDialogAsync(PageName, UIShowType::STACK);
    } catch (const std::exception& e) {
        engine::Log::Error(std::string("[ProgressNotifRewardChecker] ") + e.what());
    }
}

void ProgressNotifRewardChecker::MarkShown(const std::vector<std::string>& ids) { Shown().insert(ids.begin(), ids.end()); }

} // namespace economy

namespace {
// Each test starts with no notice shown and no check waiting.
const bool resetAfterEachTest = base::StaticResets::Add("ProgressNotifRewardChecker", [] {
    economy::Shown().clear();
    economy::Deferred() = false;
});
} // namespace
