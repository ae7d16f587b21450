#pragma once

#include "economy/ads/AdCompletionStatus.h"
#include "engine/core/Event.h"

#include <string>

namespace economy {

// The results of the ad networks, by zone.
class AdNetwrokListener {
public:
    static inline engine::Event<const std::string&> OnRequestSucces;
    static inline engine::Event<const std::string&, const std::string&> OnRequestFailed; // zone, error
    static inline engine::Event<const std::string&> OnImpression;
    static inline engine::Event<const std::string&> OnClicked;
    static inline engine::Event<const std::string&, AdCompletionStatus> OnClosed;
    static inline engine::Event<const std::string&, const std::string&> OnFailed; // zone, message
    static inline engine::Event<const std::string&> OnRewarded;

    static void Reset();
};

} // namespace economy
