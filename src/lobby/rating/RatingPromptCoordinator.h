#pragma once

#include "engine/task/Task.h"

namespace lobby {

// Glue between the star popup, the policy, analytics, the store and the feedback page.
class RatingPromptCoordinator {
public:
    static void OnPopupOpened();
    // 4 or 5 stars go to the store, 1 to 3 to the feedback page.
    static void OnRatingSubmitted(int stars);
    static void OnDeclined();
    static engine::Task<void> ShowFeedbackDialog(int stars);
};

} // namespace lobby
