#pragma once

#include "engine/task/Task.h"

namespace app {

// The offline match from the sample match shipped with the app, shared by the splash, sign-in and add-mobile
// pages: the offline provider in the app state, every cancellation marker destroyed (the boot's first navigation
// and a match's way out end with it), then the match scene without the start-up steps.
class OfflineSampleMatch {
public:
    static constexpr int DelayMs = 100;
    // Does nothing when the sample is missing or unreadable. Completes once the navigation has ended.
    static engine::Task<void> StartAsync();
};

} // namespace app
