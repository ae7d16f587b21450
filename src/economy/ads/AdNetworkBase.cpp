/*
 * Takes a destroyed adapter out of the dispatcher before the engine's own teardown runs.
 */
#include "economy/ads/AdNetworkBase.h"

#include "economy/ads/AdNetworksController.h"

namespace economy {

void AdNetworkBase::OnDestroy() {
    AdNetworksController::UnSubscribeAdNetwork(this);
    engine::Behaviour::OnDestroy();
}

} // namespace economy
