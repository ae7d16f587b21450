#pragma once

#include <string>

namespace Sorvel::UI {

// What the openers need of the public-profile and report pages, so that the popup layer does not depend on the
// pages themselves: each page implements the one its opener fills.
class IPublicProfileTarget {
public:
    virtual ~IPublicProfileTarget() = default;
    virtual void Configure(std::string userId) = 0;
};

class IReportUserTarget {
public:
    virtual ~IReportUserTarget() = default;
    virtual void Configure(std::string userId, std::string matchId) = 0;
};

} // namespace Sorvel::UI
