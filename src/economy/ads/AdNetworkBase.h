#pragma once

#include "economy/ads/IAdNetwork.h"
#include "engine/core/Component.h"

namespace economy {

// An adapter that lives on a scene object; it leaves the dispatcher when its object goes.
class AdNetworkBase : public engine::Behaviour, public IAdNetwork {
protected:
    void OnDestroy() override;
};

} // namespace economy
