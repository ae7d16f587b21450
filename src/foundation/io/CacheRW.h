#pragma once

#include "json/Json.h"

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Small JSON cache files: the file of an entry is `path` + `FileName` + ".json", so `path` ends with a separator.
// A file name that could leave the folder is refused (an error line; nothing read or written).
class CacheRW {
public:
    // The entry read as T; nothing when it is missing, empty or does not read as T (a warning).
    template <class T> static std::optional<T> LoadJson(std::string_view FileName, std::string_view path) {
        const std::optional<std::string> text = ReadText(FileName, path);
        if (!text || text->empty()) {
            return std::nullopt;
        }
        auto read = pool::json::Parse<std::optional<T>>(*text);
        if (!read.Ok()) {
            WarnUnreadable(FileName, read.GetError().Text());
            return std::nullopt;
        }
        return std::move(read).Value();
    }

    // Replaces the entry with the value's JSON (crash-safe) and logs "Save cache " with the text.
    template <class T> static void SaveJson(std::string_view FileName, const T& Object, std::string_view path) {
        WriteText(FileName, pool::json::Write(Object), path);
    }

    static bool FileExist(std::string_view Filename, std::string_view path);
    static void DeleteFile(std::string_view Filename, std::string_view path);
    static void CreateDirectory(std::string_view path);
    static bool DirectoryExists(std::string_view path);

private:
    static std::optional<std::string> ReadText(std::string_view fileName, std::string_view path);
    static void WriteText(std::string_view fileName, const std::string& json, std::string_view path);
    static void WarnUnreadable(std::string_view fileName, const std::string& reason);
};

} // namespace foundation
