#pragma once

#include <filesystem>

namespace engine {

// Where the app keeps its data and finds its shipped content.
// Persistent data: "--data-dir=PATH" on the command line, else $POOL_DATA_DIR, else $XDG_DATA_HOME/pool-client,
// else ~/.local/share/pool-client. Content: "--content-dir=PATH", else $POOL_CONTENT_DIR, else the repository's
// content/ folder.
class Paths {
public:
    // Created on first use.
    static std::filesystem::path PersistentDataPath();
    static std::filesystem::path ContentPath();

    static void SetPersistentDataPath(const std::filesystem::path& path);
    static void SetContentPath(const std::filesystem::path& path);
    // Takes "--data-dir=PATH", "--data-dir PATH", "--content-dir=PATH" and "--content-dir PATH"; ignores the rest.
    static void ParseCommandLine(int argc, const char* const* argv);
    // Forgets overrides (tests).
    static void Reset();
};

} // namespace engine
