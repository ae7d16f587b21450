#pragma once

namespace app {

// The distribution channel of this build.
class ReleaseTypeResolver {
public:
    static constexpr const char* Current = "MYKET";
};

} // namespace app
