#pragma once

#include <set>
#include <string>

namespace lobby {

// The rating prompt's analytics events.
class RatingAnalytics {
public:
    static void PromptShown(int completedMatches, bool lastMatchWin);
    static void RatingSubmitted(int stars);
    static void RatingDeclined(int completedMatches);
    // The category ids joined with "," (empty when none).
    static void FeedbackSubmitted(int stars, const std::set<std::string>& categoryIds);
    static std::string Join(const std::set<std::string>& ids);
};

} // namespace lobby
