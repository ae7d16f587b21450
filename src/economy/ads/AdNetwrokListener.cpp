#include "economy/ads/AdNetwrokListener.h"

#include "base/StaticResets.h"

namespace economy {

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
