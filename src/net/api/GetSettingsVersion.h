#pragma once

#include "foundation/models/SettingsVersionModel.h"
#include "net/api/Endpoint.h"

#include <cstdint>
#include <optional>
#include <string>

namespace Tavrin::Network::Api {

using Kavo::Core::IGetRequest;

class GetSettingsVersion : public Endpoint<IGetRequest<Response<net::SettingsVersionModel>>> {
public:
    explicit GetSettingsVersion(std::function<void(const Reply&)> cb)
        : Endpoint("/public/settings/versions", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;

    // The settings-fetch decision against the stored record; true when the tables must be fetched again.
    static bool NeedToGetAppSettings(const std::optional<net::SettingsVersionModel>& stored,
                                     const std::optional<net::SettingsVersionModel>& body, const std::string& appVersion,
                                     std::int64_t nowTicks);
    // The app's version text the decision compares with (set by the facade's initialisation).
    static inline std::string AppVersion;
};

} // namespace Tavrin::Network::Api
