#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace engine {

// Stored preferences: a key-value store kept as one JSON file in the persistent data folder ("prefs.json").
// Values are typed: reading a key with another type gives the default. Save writes the file atomically and does
// nothing when nothing changed since the last save. An unreadable file is moved aside with a warning and the store
// starts empty. Main thread; the store itself is also safe to call from other threads.
class Prefs {
public:
    static int GetInt(std::string_view key, int defaultValue = 0);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static std::string GetString(std::string_view key, std::string_view defaultValue = {});
    static void SetInt(std::string_view key, int value);
    static void SetFloat(std::string_view key, float value);
    static void SetString(std::string_view key, std::string_view value);
    static bool HasKey(std::string_view key);
    static void DeleteKey(std::string_view key);
    static void DeleteAll();
    // True when the file holds every value now (also when nothing needed writing).
    static bool Save();

    // Uses `path` from now on and reloads from it (tests, and a data folder chosen late).
    static void UseFile(const std::filesystem::path& path);
    static std::filesystem::path FilePath();
};

} // namespace engine
