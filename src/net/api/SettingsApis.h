#pragma once

#include "net/api/Endpoint.h"
#include "net/models/SettingsItems.h"
#include "net/models/SettingsModel.h"
#include "net/models/SettingsVersionModel.h"

// The public settings tables under "/public/settings".
namespace Tavrin::Network::Api {

using Kavo::Core::IGetRequest;

class GetSettings : public Endpoint<IGetRequest<Response<SettingsModel>>> {
public:
    explicit GetSettings(std::function<void(const Reply&)> cb) : Endpoint("/public/settings", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

class GetSettingsByKey : public Endpoint<IGetRequest<Response<SettingsItems>>> {
public:
    enum class SettingsKeys : std::int32_t { tables = 0, shop = 1, freecoin = 2, levels = 3, inventory = 4 };
    static const char* Name(SettingsKeys key);

    GetSettingsByKey(SettingsKeys k, std::function<void(const Reply&)> cb)
        : Endpoint(std::string("/public/settings/keys/") + Name(k), std::move(cb)), key(k) {}
    void OnResponse(const Reply& reply) override;
    SettingsKeys key;
};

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
