#pragma once

#include "economy/offers/OfferTriggerEngine.h"

namespace app {

// Every page and scene of the app registered once, and the links between pages of areas that do not include one
// another (the lobby's prompts, the post-match questions, the offer engine's sources).
class AppPages {
public:
    static void RegisterAll();
    static void ConnectHooks(Tavrin::OfferEngine::OfferTriggerEngine::TriggerSources& sources);
};

} // namespace app
