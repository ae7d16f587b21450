#pragma once

#include "json/Json.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace com::kavo::io {

// The file store: one JSON document per key in the persistent data folder, plus the read-only text
// resources that ship with the app. Main thread only.
//
// Keys and resource names may come from data, so each is checked (letters, digits, "_", "-" and ".", not
// starting with "." and without "..") and resolved strictly under its folder; a refused name reads as
// absent with an error log, and a save under it throws std::invalid_argument. File-system failures reach
// the caller as std::filesystem::filesystem_error.
class IO {
public:
    static bool IsDBCreated(std::string_view dbName);
    static bool HasResourcesDB(std::string_view dbName);

    // Writes the value as indented JSON (null for nothing), creating or replacing the key's file.
    template <class T> static void Save(const T& dbRootRef, std::string_view dbName) {
        SaveInternal(dbRootRef, dbName);
    }
    template <class T> static void SaveInternal(const T& data, std::string_view dbName) {
        SaveText(pool::json::Write(data, pool::json::Format::Indented), dbName);
    }

    // The file's whole text; a missing file logs "No stored data with dbname " + key and gives "".
    static void Load(std::string& loadedData, std::string_view dbName);
    // The file parsed as a string-keyed map; nothing when missing (logged as above), null or unreadable.
    static void Load(std::optional<std::map<std::string, pool::json::Json>>& loadedData, std::string_view dbName);
    // The file's whole text without the existence check (a missing file throws).
    static std::string ReadInternal(std::string_view dbName);
    // The text of a shipped resource; a missing one logs like Load and gives "".
    static void LoadFromResources(std::string& loadedData, std::string_view dbName);
    // Deletes the key's file when it exists.
    static void Delete(std::string_view dbName);

    // Replaces the key's file with `text` so that a reader sees either the old or the new content whole:
    // the text goes to a temporary file, is flushed to disk and then renamed over the file.
    static void SaveText(std::string_view text, std::string_view dbName);

    // Moves a stored file that cannot be read as its type out of the way (to ".<key>.corrupt", replacing an
    // older one), with a warning, so that the key reads as nothing stored from now on.
    static void MoveAside(std::string_view dbName, std::string_view reason);

    // The stored value of a key read as T: nothing when the file is missing, empty or null. A file that does
    // not read as T is moved aside (see MoveAside) and reads as nothing, so one bad file cannot stop start-up.
    template <class T> static std::optional<T> ReadStored(std::string_view dbName) {
        if (!IsDBCreated(dbName)) {
            return std::nullopt;
        }
        return ParseStored<T>(ReadInternal(dbName), dbName);
    }

    // `text` of the key read as T, by the rules of ReadStored.
    template <class T> static std::optional<T> ParseStored(std::string_view text, std::string_view dbName) {
        if (IsBlank(text)) {
            return std::nullopt;
        }
        auto read = pool::json::Parse<std::optional<T>>(text);
        if (!read.Ok()) {
            MoveAside(dbName, read.GetError().Text());
            return std::nullopt;
        }
        return std::move(read).Value();
    }

    // True for a key or resource name that stays inside its folder.
    static bool IsSafeName(std::string_view name);

    // The engine's persistent data folder. Shipped text resources come through TextResources.
    static std::filesystem::path DataFolder();

private:
    static bool IsBlank(std::string_view text);
    static std::filesystem::path FilePath(std::string_view dbName);
};

} // namespace com::kavo::io
