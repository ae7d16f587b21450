/*
 * Sends the rating flow's events through AnalyticsController, one stateless method for each event.
 * The event and parameter names are plain strings, so changing one starts a separate series in the
 * collected data.
 */
#include "lobby/rating/RatingAnalytics.h"

#include "economy/analytics/AnalyticsController.h"

namespace lobby {

using economy::AnalyticsController;
using economy::AnalyticsParameters;

void RatingAnalytics::PromptShown(int completedMatches, bool lastMatchWin) {
    AnalyticsController::CustomEvent("rating_prompt_shown", AnalyticsParameters{{"completed_matches", completedMatches},
                                                                                {"last_match_win", lastMatchWin}});
}

void RatingAnalytics::RatingSubmitted(int stars) {
    AnalyticsController::CustomEvent("rating_submitted", AnalyticsParameters{{"stars", stars}});
}

void RatingAnalytics::RatingDeclined(int completedMatches) {
    AnalyticsController::CustomEvent("rating_declined", AnalyticsParameters{{"completed_matches", completedMatches}});
}

void RatingAnalytics::FeedbackSubmitted(int stars, const std::set<std::string>& categoryIds) {
    AnalyticsController::CustomEvent("rating_feedback",
                                     AnalyticsParameters{{"stars", stars}, {"categories", Join(categoryIds)}});
}

// A std::set iterates in sorted order, so the same choice gives the same text whatever the click
// order: "ui" then "ads" becomes "ads,ui". Ids should hold no comma, or the parts can't be told
// apart afterwards.
std::string RatingAnalytics::Join(const std::set<std::string>& ids) {
    std::string out;
    for (const std::string& id : ids) {
        if (!out.empty()) {
            out += ",";
        }
        out += id;
    }
    return out;
}

} // namespace lobby
