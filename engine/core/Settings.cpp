/*
 * Looks up one deployment setting at a time, trying the remembered command line, then the
 * environment, then the settings file, and stops at the first value found. Nothing is cached apart
 * from the arguments and a file override: the environment and file are read again on each Get.
 * ParseCommandLine must therefore run before the first Get that relies on an option.
 */
#include "engine/core/Settings.h"

#include "base/StaticResets.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string_view>
#include <vector>

namespace engine {

namespace {

struct State {
    std::mutex mutex;
    std::vector<std::string> args;
    std::optional<std::filesystem::path> file;
};

State& St() {
    static State s;
    return s;
}

// The last occurrence wins. "--config=" yields an empty string, which counts as a value, unlike an
// empty environment variable. A longer name such as "--configs" leaves "s" after the prefix and
// matches neither form.
std::optional<std::string> FromArgs(const std::vector<std::string>& args, std::string_view option) {
    std::optional<std::string> found;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string_view a = args[i];
        if (a.starts_with(option)) {
            std::string_view rest = a.substr(option.size());
            if (rest.starts_with("=")) {
                found = std::string(rest.substr(1));
            } else if (rest.empty() && i + 1 < args.size()) {
                found = args[i + 1];
            }
        }
    }
    return found;
}

} // namespace

std::filesystem::path Settings::ConfigFile() {
    State& s = St();
    {
        std::lock_guard lock(s.mutex);
        // An override set in code outranks "--config", which outranks POOL_CONFIG and the standard
        // folders.
        if (s.file) {
            return *s.file;
        }
        if (auto f = FromArgs(s.args, "--config")) {
            return *f;
        }
    }
    if (const char* env = std::getenv("POOL_CONFIG"); env && *env) {
        return env;
    }
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        return std::filesystem::path(xdg) / "pool-client" / "settings.json";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return std::filesystem::path(home) / ".config" / "pool-client" / "settings.json";
    }
    // With no usable location the path is empty, which Get treats as having no settings file.
    return {};
}

std::optional<std::string> Settings::Get(const Key& key) {
    {
        State& s = St();
        std::lock_guard lock(s.mutex);
        // A null member of the key skips that source, so a setting can be offered through only
        // some of the three.
        if (key.option) {
            if (auto v = FromArgs(s.args, key.option)) {
                return v;
            }
        }
    }
    if (key.envVar) {
        if (const char* env = std::getenv(key.envVar); env && *env) {
            return std::string(env);
        }
    }
    std::filesystem::path file = ConfigFile();
    std::error_code ec;
    if (file.empty() || !key.fileKey || !std::filesystem::exists(file, ec)) {
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    // Text that does not parse gives a discarded value, not an exception, and the object check
    // below turns it away along with arrays and plain values.
    nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
    if (!j.is_object()) {
        Log::Warning("[Settings] " + file.string() + " is not a JSON object; ignored");
        return std::nullopt;
    }
    auto it = j.find(key.fileKey);
    if (it == j.end() || it->is_null()) {
        return std::nullopt;
    }
    // Values must be quoted in the file: 8080 is ignored with a warning, while "8080" is accepted.
    // A null counts as unset and gives no warning.
    if (!it->is_string()) {
        Log::Warning(std::string("[Settings] ") + key.fileKey + " in " + file.string() + " is not a text; ignored");
        return std::nullopt;
    }
    return it->get<std::string>();
}

void Settings::ParseCommandLine(int argc, const char* const* argv) {
    State& s = St();
    std::lock_guard lock(s.mutex);
    // Each call replaces the earlier arguments. They are copied, so argv need not outlive the
    // call, and the program name at index 0 is left out.
    s.args.clear();
    for (int i = 1; i < argc; ++i) {
        s.args.emplace_back(argv[i]);
    }
}

void Settings::SetConfigFile(const std::filesystem::path& file) {
    State& s = St();
    std::lock_guard lock(s.mutex);
    s.file = file;
}

void Settings::Reset() {
    State& s = St();
    std::lock_guard lock(s.mutex);
    s.args.clear();
    s.file.reset();
}

} // namespace engine

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("engine::Settings", &engine::Settings::Reset);
} // namespace
