/*
 * Opens the offline match in a fixed order: check the sample, set the provider, destroy the
 * markers, wait, then navigate. The provider is set before navigation begins, so it is in the
 * state by the time the match route runs.
 */
#include "app/splash/OfflineSampleMatch.h"

#include "app/routing/AppRouter.h"
#include "app/routing/StartMatchIntent.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/task/TaskDelay.h"
#include "foundation/events/Simulation.h"
#include "foundation/state/RouteContext.h"
#include "foundation/storage/LocalDB.h"
#include "match/offline/OfflineGameProvider.h"
#include "match/view/CancellationTokenGameObject.h"

namespace app {

engine::Task<void> OfflineSampleMatch::StartAsync() {
    using Registry = Kavo::EventManager::Simulation;
    if (!foundation::LocalDB::Queries::GetSampleMatchResponse()) {
        co_return;
    }
    const auto context = Registry::SingletonRegister<Kavo::Navigation::Routing::RouteContext>::instance();
    // A missing context or state skips only the provider; the steps after it still run.
    if (context && context->State() != nullptr) {
        context->State()->SetGameProvider(std::make_shared<match::OfflineGameProvider>());
    }
    for (match::CancellationTokenGameObject* marker :
         engine::GameObject::FindObjectsOfType<match::CancellationTokenGameObject>()) {
        engine::Object::Destroy(marker->GetGameObject());
    }
    co_await engine::Delay(DelayMs);
    // Looked up after the wait, so a router registered in the meantime is found.
    const auto router = Registry::SingletonRegister<Kavo::Navigation::Routing::AppRouter>::instance();
    if (!router) {
        engine::Log::Error("[OfflineSampleMatch] no router: the offline match cannot open");
        co_return;
    }
    co_await router->NavigateAsync(std::make_shared<Kavo::Navigation::Intents::StartMatchIntent>(false));
}

} // namespace app
