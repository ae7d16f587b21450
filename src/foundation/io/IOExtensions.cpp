/*
 * Adds a leading slash only where none stands: "a" gives "/a", "/a" stays the same, and an empty
 * path gives "/".
 */
#include "foundation/io/IOExtensions.h"

namespace com::kavo::io {

std::string IOExtensions::CheckAndCorrectDBPath(std::string_view dbPath) {
    if (!dbPath.empty() && dbPath.front() == '/') {
        return std::string(dbPath);
    }
    return "/" + std::string(dbPath);
}

} // namespace com::kavo::io
