#pragma once

#include <string>

namespace lobby {

// Opens the store's comment page for this app, or the store's web page when the store cannot be opened.
class StoreRatingLauncher {
public:
    static constexpr const char* CommentLinkPrefix = "myket://comment?id=";
    static constexpr const char* StoreWebsite = "https://myket.ir";

    static std::string GetPackageName();
    static void LaunchRating();
    static void FallBackToWeb(const std::string& packageName);
};

} // namespace lobby
