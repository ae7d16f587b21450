#pragma once

#include <string>
#include <string_view>

namespace com::kavo::io {

// "/" + path unless it already begins with "/". Note that the file store refuses such a key: it would name a
// file outside the data folder.
class IOExtensions {
public:
    static std::string CheckAndCorrectDBPath(std::string_view dbPath);
};

} // namespace com::kavo::io
