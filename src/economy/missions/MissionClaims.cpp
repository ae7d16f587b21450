/*
 * Sends one reward claim at a time and matches the reply events to it. Claim notes the ids in the
 * shared State, subscribes to both reply events and then sends; the first reply drops both
 * subscriptions and clears State, which lets the next claim through.
 */
#include "economy/missions/MissionClaims.h"

#include "foundation/errors/ApiErrorHandler.h"
#include "net/api/APIListener.h"

namespace economy {

namespace {

// Texts composed here.
constexpr const char* kClaimTitle = "دریافت جایزه";
constexpr const char* kClaimMessage = "دریافت جایزه ناموفق بود. لطفاً دوباره تلاش کنید.";

} // namespace

MissionClaims::~MissionClaims() = default;

bool MissionClaims::InFlight(const std::string& taskId, const std::string& itemId) const {
    // With no claim under way the optional is empty and equals no pair, so the answer is false.
    return state_->inFlight == std::make_pair(taskId, itemId);
}

bool MissionClaims::Claim(const std::string& taskId, const std::string& itemId, Accepted onAccepted,
                          std::function<void()> onRefused) {
    if (state_->inFlight) {
        return false;
    }
    state_->inFlight = std::make_pair(taskId, itemId);
    using L = Tavrin::Network::Api::APIListener;
    // The reply handling raises exactly one of the two; the state outlives the page if the reply comes late.
    std::weak_ptr<State> weak = state_;
    // The handlers are built before their ids are known, so they share this pair, which is filled
    // in afterwards.
    auto ids = std::make_shared<std::pair<engine::HandlerId, engine::HandlerId>>();
    auto finish = [weak, ids] {
        L::OnClaimTaskReceived.Unsubscribe(ids->first);
        L::OnClaimTaskFailed.Unsubscribe(ids->second);
        if (auto s = weak.lock()) {
            s->inFlight.reset();
        }
    };
    ids->first = L::OnClaimTaskReceived.Subscribe([finish](const auto*) { finish(); });
    ids->second = L::OnClaimTaskFailed.Subscribe([finish, weak, onRefused](Kavo::Api::ResponseStatus status,
                                                                            const std::string& message) {
        // State is cleared before onRefused runs, so the page is no longer busy by then.
        finish();
        if (weak.lock()) {
            Sorvel::UI::ApiErrorHandler::Handle(status, message, std::nullopt, false, kClaimTitle, kClaimMessage);
            if (onRefused) {
                onRefused();
            }
        }
    });
    // Sent only after both subscriptions stand, so even an immediate reply is heard.
    MissionsManager::ClaimTaskReward(taskId, itemId, std::move(onAccepted));
    return true;
}

} // namespace economy
