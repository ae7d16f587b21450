/*
 * Defines the static events that carry ad results from an adapter to whoever listens, and a reset
 * that empties them together.
 */
#include "economy/ads/AdNetwrokListener.h"

#include "base/StaticResets.h"

namespace economy {

engine::Event<const std::string&> AdNetwrokListener::OnRequestSucces;
engine::Event<const std::string&, const std::string&> AdNetwrokListener::OnRequestFailed;
engine::Event<const std::string&> AdNetwrokListener::OnImpression;
engine::Event<const std::string&> AdNetwrokListener::OnClicked;
engine::Event<const std::string&, AdCompletionStatus> AdNetwrokListener::OnClosed;
engine::Event<const std::string&, const std::string&> AdNetwrokListener::OnFailed;
engine::Event<const std::string&> AdNetwrokListener::OnRewarded;

// Drops the subscribers of every event; a button that is still enabled hears no more results until
// it is enabled again.
void AdNetwrokListener::Reset() {
    OnRequestSucces.Clear();
    OnRequestFailed.Clear();
    OnImpression.Clear();
    OnClicked.Clear();
    OnClosed.Clear();
    OnFailed.Clear();
    OnRewarded.Clear();
}

} // namespace economy

const bool resetAdResultsAfterEachTest = base::StaticResets::Add("AdNetwrokListener", &economy::AdNetwrokListener::Reset);
