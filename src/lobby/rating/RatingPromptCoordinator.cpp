/*
 * Turns what happens in the star popup into stored prompt state, analytics and a next step.
 * Opening the popup records the prompt time, a submitted rating is stored and then routed by its
 * star count, and a decline is reported without marking the app as rated. Nothing is kept here;
 * what lasts is held by RatingPromptService.
 */
#include "lobby/rating/RatingPromptCoordinator.h"

#include "base/Format.h"
#include "engine/core/Log.h"
#include "foundation/ui/UIController.h"
#include "lobby/rating/RatingAnalytics.h"
#include "lobby/rating/RatingFeedbackDialog.h"
#include "lobby/rating/RatingMatchTracker.h"
#include "lobby/rating/RatingPromptService.h"
#include "lobby/rating/StoreRatingLauncher.h"

namespace lobby {

void RatingPromptCoordinator::OnPopupOpened() {
    RatingPromptService::RecordPromptShown();
    RatingAnalytics::PromptShown(RatingPromptService::CompletedMatches(), RatingMatchTracker::LastMatchWasWin());
}

void RatingPromptCoordinator::OnRatingSubmitted(int stars) {
    // Stored before the branch, so a low rating ends later prompts just as a high one does.
    RatingPromptService::RecordRated();
    RatingAnalytics::RatingSubmitted(stars);
    engine::Log::Info(base::Format("[RatingPromptCoordinator] Rating submitted — {0} stars.", stars));
    if (stars > 3) {
        StoreRatingLauncher::LaunchRating();
    } else {
        // Not awaited: this method can return while the page is still being fetched.
        ShowFeedbackDialog(stars).Forget();
    }
}

void RatingPromptCoordinator::OnDeclined() {
    RatingAnalytics::RatingDeclined(RatingPromptService::CompletedMatches());
    engine::Log::Info("[RatingPromptCoordinator] User declined rating.");
}

engine::Task<void> RatingPromptCoordinator::ShowFeedbackDialog(int stars) {
    using Zolt::UI::Controller::UIController;
    engine::Ref<Zolt::UI::Controller::IUserInterface> page = co_await UIController::GetDialogAsync("RatingFeedback");
    auto* dialog = dynamic_cast<RatingFeedbackDialog*>(page.Get());
    if (dialog == nullptr) {
        engine::Log::Warning("[RatingPromptCoordinator] RatingFeedback dialog not found in UIController registry.");
        co_return;
    }
    // The stars go in first, so the page has them by the time it is shown.
    dialog->Configure(stars);
    UIController::ShowDialog(dialog, Zolt::UI::Controller::UIShowType::STACK);
}

} // namespace lobby
