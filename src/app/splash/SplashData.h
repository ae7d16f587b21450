#pragma once

#include "foundation/ui/PageModel.h"
#include "net/auth/NetworkInitializer.h"

#include <memory>
#include <string>

namespace app {

// The splash page's model: the version line's text.
class SplashData : public Zolt::UI::Controller::PageModel<SplashData> {
public:
    std::shared_ptr<Tavrin::Network::Config::NetworkConfigSO> networkConfigSO;
    // The installed version when the network settings are there, else "1.0.0".
    std::string AppVersion() const;
    SplashData Load() override { return *this; }
};

} // namespace app
