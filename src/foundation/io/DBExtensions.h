#pragma once

#include "foundation/io/IOExtensions.h"

namespace foundation {

// The app's own copy of the file store's path helper.
class DBExtensions {
public:
    static std::string CheckAndCorrectDBPath(std::string_view dbPath) {
        return com::kavo::io::IOExtensions::CheckAndCorrectDBPath(dbPath);
    }
};

} // namespace foundation
