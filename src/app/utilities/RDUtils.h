#pragma once

#include <string>

namespace app {

class RDUtils {
public:
    // 1 when the first version is greater, 0 when equal, -1 when smaller. Versions have two to four dot-separated
    // whole numbers; a text that is not one compares as smaller, with a warning.
    static int versionCompare(const std::string& v1, const std::string& v2);
};

} // namespace app
