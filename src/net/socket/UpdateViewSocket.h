#pragma once

#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "json/Json.h"

#include <functional>
#include <string>

namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets {

// The "view" side channel: tells the server which page the user is on.
class UpdateViewSocket {
public:
    struct UpdateViewRoot {
        bool update = false;
        POOL_JSON_FIELDS(update)
    };

    virtual ~UpdateViewSocket() = default;

    engine::Event<const UpdateViewRoot&> OnUpdateRecived;

    // Emits "view" {page ("default" when empty), data {id}} and hands the acknowledgement to `callback`. The
    // socket client's channel sends it on its connection; this base has none, so it only logs what it would send.
    virtual void SendPage(const std::string& page, const pool::json::Json& id,
                          std::function<void(const UpdateViewRoot&)> callback = {}) {
        (void)callback;
        engine::Log::Warning("[UpdateViewSocket] no socket connection: view page '" +
                             (page.empty() ? std::string("default") : page) + "' (" + pool::json::Dump(id) +
                             ") not sent");
    }
};

} // namespace Morvix::MorvixApp::Scripts::RedesignScripts::MorvixWebRequest::Sockets
