/*
 * Stores each key as one file directly in the data folder and moves whole texts in and out of it.
 * FilePath checks nothing itself, so the operations that open, replace, rename or delete a file
 * check the name first. Typed reads pass the text to ParseStored, which calls MoveAside when it
 * does not parse; once the file is moved, the key reads as absent. Saves end in SaveText, which
 * skips the write when the stored bytes already match.
 */
#include "foundation/io/IO.h"

#include "foundation/io/TextResources.h"

#include "engine/core/FileUtil.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace com::kavo::io {
namespace fs = std::filesystem;
using engine::Log;

namespace {

std::string ReadWhole(const fs::path& path) {
    // Binary mode keeps the bytes exactly as stored, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw fs::filesystem_error("cannot open file", path,
                                   std::make_error_code(std::errc::no_such_file_or_directory));
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The iterators stop at a read error just as they do at the end of the file, so without this
    // test a cut-off text would be returned as whole.
    if (in.bad()) {
        throw fs::filesystem_error("cannot read file", path, std::make_error_code(std::errc::io_error));
    }
    return text;
}

bool IsFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

bool CheckName(std::string_view name) {
    if (IO::IsSafeName(name)) {
        return true;
    }
    Log::Error("[IO] Refused unsafe name '" + std::string(name) + "'");
    return false;
}

} // namespace

// Accepts 1 to 128 ASCII characters from a list that has no slash, backslash or colon, so a name
// cannot hold a path separator or a drive. For example "a.b" passes, while ".a", "a..b" and "a/b"
// fail.
bool IO::IsSafeName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.front() == '.' || name.find("..") != std::string_view::npos) {
        return false;
    }
    for (const char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok) {
            return false;
        }
    }
    return true;
}

fs::path IO::DataFolder() {
    return engine::Paths::PersistentDataPath();
}

fs::path IO::FilePath(std::string_view dbName) {
    return DataFolder() / fs::path(std::string(dbName));
}

bool IO::IsDBCreated(std::string_view dbName) {
    return CheckName(dbName) && IsFile(FilePath(dbName));
}

bool IO::HasResourcesDB(std::string_view dbName) {
    return CheckName(dbName) && foundation::TextResources::Read(dbName).has_value();
}

void IO::Load(std::string& loadedData, std::string_view dbName) {
    loadedData.clear();
    // A refused name also lands here, so it logs two errors: one from CheckName and this one.
    if (!IsDBCreated(dbName)) {
        Log::Error("No stored data with dbname " + std::string(dbName));
        return;
    }
    loadedData = ReadWhole(FilePath(dbName));
}

void IO::Load(std::optional<std::map<std::string, pool::json::Json>>& loadedData, std::string_view dbName) {
    loadedData.reset();
    std::string text;
    Load(text, dbName);
    // An empty text, from a missing or an empty file, leaves the map without a value. A text of
    // white space alone goes on to ParseStored, which gives no value either.
    if (!text.empty()) {
        loadedData = ParseStored<std::map<std::string, pool::json::Json>>(text, dbName);
    }
}

bool IO::IsBlank(std::string_view text) {
    // An empty text also gives npos, so it counts as blank and ParseStored does not hand it to the
    // parser.
    return text.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

std::string IO::ReadInternal(std::string_view dbName) {
    if (!CheckName(dbName)) {
        return {};
    }
    // ReadStored tests for the file before it calls this; a file that disappears in between still
    // makes ReadWhole throw.
    return ReadWhole(FilePath(dbName));
}

void IO::LoadFromResources(std::string& loadedData, std::string_view dbName) {
    loadedData.clear();
    std::optional<std::string> text = CheckName(dbName) ? foundation::TextResources::Read(dbName) : std::nullopt;
    if (!text) {
        Log::Error("No stored data with dbname " + std::string(dbName));
        return;
    }
    loadedData = std::move(*text);
}

void IO::Delete(std::string_view dbName) {
    if (!CheckName(dbName)) {
        return;
    }
    const fs::path path = FilePath(dbName);
    // A directory of that name is not a regular file, so it is left in place.
    if (IsFile(path)) {
        fs::remove(path);
    }
}

void IO::SaveText(std::string_view text, std::string_view dbName) {
    if (!CheckName(dbName)) {
        // Reads report a refused name as absent, but a save throws, so that the caller cannot take
        // the data for stored.
        throw std::invalid_argument("unsafe database name: " + std::string(dbName));
    }
    const fs::path path = FilePath(dbName);
    // A record that is stored already as these very bytes is left alone: a crash-safe write costs two flushes to
    // disk (milliseconds each, far more when the disk is busy), and most replies store records that did not change.
    std::error_code sizeError;
    // Comparing sizes first avoids reading a file whose length differs. The call sets sizeError,
    // so the error must be tested after it; a missing file fails the test and goes on to the
    // write.
    if (fs::file_size(path, sizeError) == text.size() && !sizeError) {
        if (auto stored = engine::FileUtil::ReadFile(path); stored && *stored == text) {
            return;
        }
    }
    if (auto written = engine::FileUtil::WriteFileAtomic(path, text); !written.Ok()) {
        throw fs::filesystem_error(written.GetError().Text(), path, std::make_error_code(std::errc::io_error));
    }
}

void IO::MoveAside(std::string_view dbName, std::string_view reason) {
    if (!CheckName(dbName)) {
        return;
    }
    // Key "profile" becomes ".profile.corrupt". The leading dot fails IsSafeName, so no key can
    // name the moved file.
    const std::string asideName = "." + std::string(dbName) + ".corrupt";
    std::error_code ec;
    // The error_code form keeps a failed rename from throwing into the read that called this. The
    // bad file then stays where it is, and the next typed read tries to move it again.
    fs::rename(FilePath(dbName), DataFolder() / asideName, ec);
    if (ec) {
        Log::Warning("[IO] Stored '" + std::string(dbName) + "' cannot be read (" + std::string(reason) +
                     ") and could not be moved aside: " + ec.message());
        return;
    }
    Log::Warning("[IO] Stored '" + std::string(dbName) + "' cannot be read (" + std::string(reason) +
                 "); moved aside to '" + asideName + "'");
}

} // namespace com::kavo::io
