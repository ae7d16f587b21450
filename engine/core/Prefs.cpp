/*
 * Keeps typed preferences in memory and writes them to one JSON file on request. Calls lock a
 * single store, and those that touch values first run Load, which reads the file once, so no
 * start-up call is needed. Setting and deleting change only the memory copy and mark it dirty;
 * nothing reaches the disk until Save. UseFile switches to another file and reads it at once.
 */
#include "engine/core/Prefs.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <variant>

namespace engine {
namespace {

using Value = std::variant<int, float, std::string>;

struct Store {
    // Recursive, so a thread that already holds it, for example while Load or Save is logging, can
    // enter Prefs again without deadlock.
    std::recursive_mutex mutex;
    std::optional<std::filesystem::path> path;
    bool loaded = false;
    bool dirty = false;
    // The transparent comparison lets find take a string_view without building a string for each
    // lookup.
    std::map<std::string, Value, std::less<>> values;
};

Store& St() {
    static Store s;
    return s;
}

// The default path is asked for once and then kept, so a later change of the data folder does not
// move the preferences; UseFile does.
std::filesystem::path PathOf(Store& s) {
    if (!s.path) {
        s.path = Paths::PersistentDataPath() / "prefs.json";
    }
    return *s.path;
}

void MoveAside(const std::filesystem::path& path, const std::string& why) {
    std::filesystem::path aside = path;
    // Appends to the whole file name: prefs.json turns into prefs.json.corrupt. The error-code
    // form of rename below keeps a failed move from throwing out of a mere read of a preference.
    aside += ".corrupt";
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    Log::Warning("[Prefs] " + path.string() + " is unreadable (" + why + "); moved aside to " + aside.string() +
                 " and starting empty.");
}

void Load(Store& s) {
    if (s.loaded) {
        return;
    }
    // Set before anything can fail, so a missing or broken file is tried once and not again at
    // each access.
    s.loaded = true;
    s.values.clear();
    s.dirty = false;
    std::filesystem::path path = PathOf(s);
    std::optional<std::string> text = FileUtil::ReadFile(path);
    if (!text) {
        return;
    }
    // With exceptions switched off, bad JSON comes back as a discarded value, which is told apart
    // below from valid JSON of the wrong kind.
    nlohmann::json doc = nlohmann::json::parse(*text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        MoveAside(path, doc.is_discarded() ? "not JSON" : "not an object");
        return;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const auto& v = it.value();
        // Range-checked before narrowing: 3000000000 is an integer but too large for int, so it
        // falls through to the last branch and is skipped with a warning.
        if (v.is_number_integer() && v.get<int64_t>() >= INT32_MIN && v.get<int64_t>() <= INT32_MAX) {
            s.values[it.key()] = static_cast<int>(v.get<int64_t>());
        } else if (v.is_number_float()) {
            s.values[it.key()] = static_cast<float>(v.get<double>());
        } else if (v.is_string()) {
            s.values[it.key()] = v.get<std::string>();
        } else {
            Log::Warning("[Prefs] ignoring the stored value of \"" + it.key() + "\": unexpected type.");
        }
    }
}

template <class T>
T Get(std::string_view key, T fallback) {
    Store& s = St();
    std::lock_guard lock(s.mutex);
    Load(s);
    auto it = s.values.find(key);
    if (it == s.values.end()) {
        return fallback;
    }
    // The stored type must match exactly. An int 1 read through GetFloat gives the fallback, not
    // 1.0.
    if (const T* v = std::get_if<T>(&it->second)) {
        return *v;
    }
    return fallback;
}

void Set(std::string_view key, Value value) {
    Store& s = St();
    std::lock_guard lock(s.mutex);
    Load(s);
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        // Writing the same value again leaves the store clean, so Save has nothing to do. Type
        // counts too: replacing int 1 with float 1.0 is a change.
        if (it->second == value) {
            return;
        }
        it->second = std::move(value);
    } else {
        s.values.emplace(std::string(key), std::move(value));
    }
    s.dirty = true;
}

} // namespace

int Prefs::GetInt(std::string_view key, int defaultValue) { return Get<int>(key, defaultValue); }
float Prefs::GetFloat(std::string_view key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Get<std::string>(key, std::string(defaultValue));
}
void Prefs::SetInt(std::string_view key, int value) { Set(key, value); }
void Prefs::SetFloat(std::string_view key, float value) { Set(key, value); }
void Prefs::SetString(std::string_view key, std::string_view value) { Set(key, std::string(value)); }

bool Prefs::HasKey(std::string_view key) {
    Store& s = St();
    std::lock_guard lock(s.mutex);
    Load(s);
    return s.values.find(key) != s.values.end();
}

void Prefs::DeleteKey(std::string_view key) {
    Store& s = St();
    std::lock_guard lock(s.mutex);
    Load(s);
    auto it = s.values.find(key);
    if (it != s.values.end()) {
        s.values.erase(it);
        s.dirty = true;
    }
}

void Prefs::DeleteAll() {
    Store& s = St();
    std::lock_guard lock(s.mutex);
    Load(s);
    if (!s.values.empty()) {
        s.values.clear();
        s.dirty = true;
    }
}

bool Prefs::Save() {
    Store& s = St();
    std::lock_guard lock(s.mutex);
    Load(s);
    if (!s.dirty) {
        return true;
    }
    nlohmann::json doc = nlohmann::json::object();
    for (const auto& entry : s.values) {
        const std::string& key = entry.first;
        std::visit(
            [&doc, &key](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, float>) {
                    // A whole float such as 2.0 is written with its decimal point, so Load takes
                    // it back as a float and not as an int.
                    doc[key] = static_cast<double>(v);
                } else {
                    doc[key] = v;
                }
            },
            entry.second);
    }
    // Indents with one tab per level. Invalid UTF-8 in a string is written as the replacement
    // character, where the default handler would throw.
    std::string text = doc.dump(1, '\t', false, nlohmann::json::error_handler_t::replace);
    if (auto written = FileUtil::WriteFileAtomic(PathOf(s), text); !written.Ok()) {
        Log::Error("[Prefs] save failed: " + written.GetError().Text());
        // The store stays dirty after a failed write, so the next Save tries again.
        return false;
    }
    s.dirty = false;
    return true;
}

void Prefs::UseFile(const std::filesystem::path& path) {
    Store& s = St();
    std::lock_guard lock(s.mutex);
    s.path = path;
    // Forces the reload. Load clears the values and the dirty flag, so changes not yet saved to
    // the former file are dropped; call Save first to keep them.
    s.loaded = false;
    Load(s);
}

std::filesystem::path Prefs::FilePath() {
    Store& s = St();
    std::lock_guard lock(s.mutex);
    return PathOf(s);
}

} // namespace engine
