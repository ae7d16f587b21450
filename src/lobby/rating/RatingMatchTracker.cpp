/*
 * Follows finished matches through a single object that survives scene changes. Each
 * PoolGameView::OnMatchFinished event stores the result and raises the count kept by
 * RatingPromptService. The instance pointer and the last result are static, and Reset puts both
 * back to their initial values.
 */
#include "lobby/rating/RatingMatchTracker.h"

#include "base/StaticResets.h"
#include "engine/core/GameObject.h"
#include "lobby/rating/RatingPromptService.h"
#include "match/view/PoolGameView.h"

namespace lobby {

RatingMatchTracker* RatingMatchTracker::EnsureCreated() {
    if (!_instance) {
        auto* object = engine::GameObject::Create("[RatingMatchTracker]");
        engine::GameObject::DontDestroyOnLoad(object);
        // The pointer returned below is set by Awake on the new component, not by this function.
        object->AddComponent<RatingMatchTracker>();
    }
    return _instance;
}

void RatingMatchTracker::Awake() {
    // A second tracker destroys its own object and leaves the first in charge; the check in
    // OnEnable keeps it from subscribing meanwhile.
    if (_instance && _instance != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    _instance = this;
}

void RatingMatchTracker::OnEnable() {
    // A nonzero handler_ means already subscribed. Subscribing twice would count each match twice.
    if (_instance != this || handler_ != 0) {
        return;
    }
    handler_ = match::PoolGameView::OnMatchFinished.Subscribe(
        [this](bool isWinner, const std::string& endCause, const std::string& tableId, const std::string& opponent) {
            HandleMatchFinished(isWinner, endCause, tableId, opponent);
        });
}

void RatingMatchTracker::OnDisable() {
    if (handler_ != 0) {
        match::PoolGameView::OnMatchFinished.Unsubscribe(handler_);
        handler_ = 0;
    }
}

void RatingMatchTracker::OnDestroy() {
    // The subscribed lambda captures this, so it must be removed before the object goes. The
    // pointer is cleared only by its owner, so a duplicate's end does not unregister the real
    // tracker.
    OnDisable();
    if (_instance == this) {
        _instance = nullptr;
    }
}

void RatingMatchTracker::HandleMatchFinished(bool isWinner, const std::string&, const std::string&,
                                             const std::string&) {
    _lastMatchWasWin = isWinner;
    RatingPromptService::IncrementCompletedMatches();
}

// Unsubscribes the tracker but does not destroy its object; with the pointer cleared, the next
// EnsureCreated makes a new one.
void RatingMatchTracker::Reset() {
    if (_instance) {
        _instance->OnDisable();
    }
    _instance = nullptr;
    _lastMatchWasWin = false;
}

} // namespace lobby

// Initialised at program start, which registers Reset before any code asks for it.
const bool resetAfterEachTest = base::StaticResets::Add("RatingMatchTracker", &lobby::RatingMatchTracker::Reset);
