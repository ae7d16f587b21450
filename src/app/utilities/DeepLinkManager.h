#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Settings.h"
#include "engine/task/Routine.h"

#include <string>

namespace app {

// Share links into the product's web site, and the place deep links would be handled (they are not yet).
class DeepLinkManager : public engine::Behaviour {
public:
    // The product's web site ("https://host"); share links are built on <site>/deep/.
    static constexpr engine::Settings::Key ProductSiteSetting{"productSiteUrl", "POOL_PRODUCT_SITE_URL",
                                                              "--product-site-url"};
    // The build's environment: "development", "stage" or "production".
    static constexpr const char* Environment = "development";

    static inline engine::Ref<DeepLinkManager> instance;
    bool receivedDeeplink = false;

    // <site>/deep/, or empty text without the setting.
    static std::string deepLinkRoot();
    // A link to watch the match; the name and id are percent-encoded. Empty without a product site.
    static std::string ShareLinkGame(const std::string& gamename, const std::string& matchid);
    // Clears `receivedDeeplink` after a second.
    void Run();

protected:
    void Start() override;

private:
    engine::Routine ClearReceived();
};

} // namespace app
