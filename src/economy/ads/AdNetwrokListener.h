#pragma once

#include "economy/ads/AdCompletionStatus.h"
#include "engine/core/Event.h"

#include <string>

namespace economy {

// The results of the ad networks, by zone. The events live in the source, so that every user links its reset.
class AdNetwrokListener {
public:
    static engine::Event<const std::string&> OnRequestSucces;
    static engine::Event<const std::string&, const std::string&> OnRequestFailed; // zone, error
    static engine::Event<const std::string&> OnImpression;
    static engine::Event<const std::string&> OnClicked;
    static engine::Event<const std::string&, AdCompletionStatus> OnClosed;
    static engine::Event<const std::string&, const std::string&> OnFailed; // zone, message
    static engine::Event<const std::string&> OnRewarded;

    static void Reset();
};

} // namespace economy
