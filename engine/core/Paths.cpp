/*
 * Works out the folders for writable data and shipped content. Each getter prefers an override
 * kept in one mutex-guarded state, set directly or by ParseCommandLine, and otherwise reads the
 * environment again on each call. An override therefore affects only later calls, so it has to be
 * set before anything keeps a path it was given. Reset drops the overrides and is registered with
 * the static resets during static initialisation.
 */
#include "engine/core/Paths.h"

#include "base/StaticResets.h"
#include "engine/core/Log.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>

namespace engine {
namespace {

struct PathState {
    std::mutex mutex;
    std::optional<std::filesystem::path> data;
    std::optional<std::filesystem::path> content;
};

// Never destroyed: writer threads joined at exit still ask for the data folder.
PathState& St() {
    static auto* s = new PathState;
    return *s;
}

// An unset variable and one set to nothing both give an empty path, so callers need only test
// empty().
std::filesystem::path FromEnv(const char* name) {
    const char* v = std::getenv(name);
    return v && *v ? std::filesystem::path(v) : std::filesystem::path();
}

std::filesystem::path DefaultData() {
    std::filesystem::path p = FromEnv("POOL_DATA_DIR");
    if (!p.empty()) {
        return p;
    }
    // A relative XDG_DATA_HOME is passed over and HOME is tried next, whereas POOL_DATA_DIR is
    // taken as given, relative or not.
    p = FromEnv("XDG_DATA_HOME");
    if (!p.empty() && p.is_absolute()) {
        return p / "pool-client";
    }
    p = FromEnv("HOME");
    if (!p.empty()) {
        return p / ".local" / "share" / "pool-client";
    }
    return std::filesystem::temp_directory_path() / "pool-client";
}

std::filesystem::path DefaultContent() {
    std::filesystem::path p = FromEnv("POOL_CONTENT_DIR");
    if (!p.empty()) {
        return p;
    }
    return std::filesystem::path(POOL_DEFAULT_CONTENT_DIR);
}

} // namespace

std::filesystem::path Paths::PersistentDataPath() {
    PathState& s = St();
    std::filesystem::path p;
    {
        // The lock covers only the choice of path. Creating the folder and logging come after it,
        // so slow disk work does not hold up other threads asking for a path.
        std::lock_guard lock(s.mutex);
        p = s.data ? *s.data : DefaultData();
    }
    std::error_code ec;
    // A folder that already exists is no error. After a failure the path is still returned, and
    // the caller finds out when it uses the folder.
    std::filesystem::create_directories(p, ec);
    if (ec) {
        Log::Error("[Paths] cannot create the data folder " + p.string() + ": " + ec.message());
    }
    return p;
}

std::filesystem::path Paths::ContentPath() {
    PathState& s = St();
    std::lock_guard lock(s.mutex);
    return s.content ? *s.content : DefaultContent();
}

void Paths::SetPersistentDataPath(const std::filesystem::path& path) {
    PathState& s = St();
    std::lock_guard lock(s.mutex);
    s.data = path;
}

void Paths::SetContentPath(const std::filesystem::path& path) {
    PathState& s = St();
    std::lock_guard lock(s.mutex);
    s.content = path;
}

void Paths::ParseCommandLine(int argc, const char* const* argv) {
    for (int i = 1; i < argc; ++i) {
        std::string_view arg = argv[i];
        for (auto [option, setter] : {std::pair{std::string_view("--data-dir"), &Paths::SetPersistentDataPath},
                                      std::pair{std::string_view("--content-dir"), &Paths::SetContentPath}}) {
            // With "--data-dir /a" the next argument is consumed, so the outer loop skips it. A
            // bare "--data-dir=", a longer name such as "--data-dirs", or the option as last
            // argument without a value changes nothing. When an option is repeated, the last one
            // wins.
            if (arg.starts_with(option)) {
                std::string_view rest = arg.substr(option.size());
                if (rest.starts_with("=") && rest.size() > 1) {
                    setter(std::filesystem::path(rest.substr(1)));
                } else if (rest.empty() && i + 1 < argc) {
                    setter(std::filesystem::path(argv[++i]));
                }
            }
        }
    }
}

void Paths::Reset() {
    PathState& s = St();
    std::lock_guard lock(s.mutex);
    s.data.reset();
    s.content.reset();
}

} // namespace engine

namespace {
const bool resetAfterEachTest = base::StaticResets::Add("engine::Paths", &engine::Paths::Reset);
} // namespace
