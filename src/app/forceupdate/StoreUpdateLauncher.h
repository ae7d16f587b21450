#pragma once

#include "engine/core/Settings.h"

#include <string>

namespace app {

// Opens the app's page in the outside store: the store's own link, else its web page.
class StoreUpdateLauncher {
public:
    // The store's web site host ("myket.ir" unless set).
    static constexpr engine::Settings::Key StoreWebHostSetting{"storeWebHost", "POOL_STORE_WEB_HOST",
                                                               "--store-web-host"};

    // Never fails to its caller: a refused store link ends in the web page, a missing package id in nothing.
    static void LaunchUpdate();
    static std::string GetPackageName();
    // https://<host>/app/<package>; nothing for an empty name.
    static void OpenWebFallback(const std::string& packageName);
};

} // namespace app
