/*
 * Cuts the base address out of a link and returns the text before the next slash, logging an error
 * and returning empty text when it cannot.
 */
#include "app/utilities/DeepLinkExtensions.h"

#include "engine/core/Log.h"

namespace app {

std::string DeepLinkExtensions::GetDeepLinkPath(const std::optional<std::string>& url,
                                                const std::optional<std::string>& baseUrl) {
    std::string rest = url.value_or("");
    std::string why;
    if (!baseUrl || baseUrl->empty()) {
        why = "no base address";
    } else {
        for (size_t at = rest.find(*baseUrl); at != std::string::npos; at = rest.find(*baseUrl, at)) {
            rest.erase(at, baseUrl->size());
        }
        if (const size_t slash = rest.find('/'); slash != std::string::npos) {
            return rest.substr(0, slash);
        }
        why = "no '/' after the base address";
    }
    engine::Log::Error("[DeepLinkManager]-><color=red>[Can't Detect Path In DeepLink : " + why + "]</color>");
    return {};
}

} // namespace app
