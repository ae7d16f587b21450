/*
 * Declares the GET for the whole settings set, which GetSettingsVersion can find to be due; the
 * path is fixed and takes no key.
 */
#pragma once

#include "foundation/models/SettingsModel.h"
#include "net/api/Endpoint.h"

namespace Tavrin::Network::Api {

using Kavo::Core::IGetRequest;

class GetSettings : public Endpoint<IGetRequest<Response<SettingsModel>>> {
public:
    explicit GetSettings(std::function<void(const Reply&)> cb) : Endpoint("/public/settings", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
