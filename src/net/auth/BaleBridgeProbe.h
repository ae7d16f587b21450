#pragma once

#include "engine/core/Component.h"
#include "engine/task/Routine.h"

#include <string>
#include <string_view>

namespace Tavrin::Network::Auth {

// Logs the messenger mini-app's start-up data one frame after it starts.
class BaleBridgeProbe : public engine::Behaviour {
public:
    bool logOnStart = true;

    // How the data appears in the log: its length in UTF-16 units, as the messenger counts it; the preview is its
    // first 160 such units, never splitting a character. The data signs the player in to the mini-app, so the
    // values of its "hash" and "signature" fields and any phone number are masked in the preview and the full line.
    static std::size_t Length(std::string_view data);
    static std::string Preview(std::string_view data);
    static std::string Redacted(std::string_view data);

protected:
    void Start() override;

private:
    engine::Routine LogInitData();
};

} // namespace Tavrin::Network::Auth
