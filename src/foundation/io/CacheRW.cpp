/*
 * Maps a cache name and a folder to one ".json" file, and reads, writes, tests or deletes that
 * file. These entry operations get their path from EntryPath, which checks the name by the file
 * store's rule but takes the folder as given. The header's templates do the JSON conversion and
 * exchange plain text with ReadText and WriteText.
 */
#include "foundation/io/CacheRW.h"

#include "foundation/io/IO.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"

#include <filesystem>
#include <system_error>

namespace foundation {
namespace fs = std::filesystem;
namespace {

std::optional<fs::path> EntryPath(std::string_view fileName, std::string_view path) {
    if (!com::kavo::io::IO::IsSafeName(fileName)) {
        engine::Log::Error("[CacheRW] Refused unsafe cache name '" + std::string(fileName) + "'");
        return std::nullopt;
    }
    // No separator is added: folder "cache/" with name "shop" gives "cache/shop.json", but "cache"
    // would give "cacheshop.json".
    return fs::path(std::string(path) + std::string(fileName) + ".json");
}

} // namespace

std::optional<std::string> CacheRW::ReadText(std::string_view fileName, std::string_view path) {
    const auto file = EntryPath(fileName, path);
    if (!file) {
        return std::nullopt;
    }
    // A failed read becomes an empty text, which LoadJson takes as no entry without calling
    // WarnUnreadable.
    return engine::FileUtil::ReadFile(*file).value_or(std::string());
}

void CacheRW::WriteText(std::string_view fileName, const std::string& json, std::string_view path) {
    const auto file = EntryPath(fileName, path);
    if (!file) {
        return;
    }
    // A failed write throws, whereas a refused name above only logs and returns.
    if (auto written = engine::FileUtil::WriteFileAtomic(*file, json); !written.Ok()) {
        throw fs::filesystem_error(written.GetError().Text(), *file, std::make_error_code(std::errc::io_error));
    }
    engine::Log::Info("Save cache " + json);
}

void CacheRW::WarnUnreadable(std::string_view fileName, const std::string& reason) {
    engine::Log::Warning("[CacheRW] Cache '" + std::string(fileName) + "' cannot be read: " + reason);
}

bool CacheRW::FileExist(std::string_view Filename, std::string_view path) {
    const auto file = EntryPath(Filename, path);
    std::error_code ec;
    // The error_code overload makes a file-system failure read as false instead of throwing.
    return file && fs::is_regular_file(*file, ec);
}

void CacheRW::DeleteFile(std::string_view Filename, std::string_view path) {
    if (FileExist(Filename, path)) {
        // FileExist has already accepted the name, so EntryPath holds a value here and can be
        // dereferenced.
        fs::remove(*EntryPath(Filename, path));
    }
}

void CacheRW::CreateDirectory(std::string_view path) {
    fs::create_directories(fs::path(std::string(path)));
}

bool CacheRW::DirectoryExists(std::string_view path) {
    std::error_code ec;
    return fs::is_directory(fs::path(std::string(path)), ec);
}

} // namespace foundation
