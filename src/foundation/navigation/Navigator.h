#pragma once

#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include <string>

namespace foundation {

// The navigation the subsystems below the app ask for, by destination, without including the router or its
// intents. The app's router fills it in every program that links the router; a request is taken only while a router
// is registered.
class Navigator {
public:
    enum class Destination {
        ColdStart,          // the lobby's default screen after a cold start
        ReloadCurrentScene, // the current scene again, `reason` naming who asked
        StartMatch,         // the match scene of the match the socket started
        AfterMatch,         // where the app's state says the match view leads
    };

    struct Hooks {
        bool (*navigate)(Destination destination, const std::string& reason, engine::CancellationToken ct) = nullptr;
        bool (*isNavigating)() = nullptr;
        engine::Task<void> (*waitForNavigationComplete)() = nullptr;
    };
    // Plain function pointers without state: filled once at start-up, kept across tests.
    static void Fill(const Hooks& hooks);

    // False when nobody took the request (no router, or no app state for AfterMatch).
    static bool Navigate(Destination destination, engine::CancellationToken ct = engine::CancellationToken::None(),
                         const std::string& reason = {});
    static bool IsNavigating();
    // Completes once no navigation runs; at once without a router.
    static engine::Task<void> WaitForNavigationCompleteAsync();
};

} // namespace foundation
