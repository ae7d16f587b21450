#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace engine {

// Deployment settings such as the server addresses. A value comes from, in rising priority: the settings file
// (a JSON object in $XDG_CONFIG_HOME/pool-client/settings.json, else ~/.config/pool-client/settings.json, or the
// file named by $POOL_CONFIG or "--config=FILE"), an environment variable, and a command-line option.
// Nothing is built in: an unset setting has no value.
class Settings {
public:
    struct Key {
        const char* fileKey; // member of the settings file ("serverUrl")
        const char* envVar;  // "POOL_SERVER_URL"
        const char* option;  // "--server-url"
    };

    static std::optional<std::string> Get(const Key& key);
    // Remembers the command line; takes "--option=VALUE" and "--option VALUE".
    static void ParseCommandLine(int argc, const char* const* argv);
    static std::filesystem::path ConfigFile();
    static void SetConfigFile(const std::filesystem::path& file);
    // Forgets the command line and the file override (tests).
    static void Reset();
};

} // namespace engine
