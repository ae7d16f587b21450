/*
 * Declares the GET for one part of the settings, chosen by an enum value that is turned into the
 * end of the path.
 */
#pragma once

#include "foundation/models/SettingsItems.h"
#include "net/api/Endpoint.h"

#include <cstdint>

namespace Tavrin::Network::Api {

using Kavo::Core::IGetRequest;

class GetSettingsByKey : public Endpoint<IGetRequest<Response<SettingsItems>>> {
public:
    enum class SettingsKeys : std::int32_t { tables = 0, shop = 1, freecoin = 2, levels = 3, inventory = 4 };
    static const char* Name(SettingsKeys key);

    // Name is static, so it can be called while the base is still being built; for levels the path
    // is /public/settings/keys/levels.
    GetSettingsByKey(SettingsKeys k, std::function<void(const Reply&)> cb)
        : Endpoint(std::string("/public/settings/keys/") + Name(k), std::move(cb)), key(k) {}
    void OnResponse(const Reply& reply) override;
    SettingsKeys key;
};

} // namespace Tavrin::Network::Api
