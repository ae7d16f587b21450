#include "foundation/io/IO.h"

#include "foundation/util/FoundationLog.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace com::kavo::io {
namespace fs = std::filesystem;
using foundation::FoundationLog::Error;
using foundation::FoundationLog::Warning;

namespace {

struct Folders {
    fs::path data;
    fs::path resources;
    bool dataSet = false;
    bool resourcesSet = false;
};

Folders& F() {
    static Folders folders;
    return folders;
}

fs::path DefaultDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        return fs::path(xdg) / "pool";
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        return fs::path(home) / ".local" / "share" / "pool";
    }
    return fs::current_path() / "data";
}

[[noreturn]] void ThrowErrno(const char* what, const fs::path& path) {
    throw fs::filesystem_error(what, path, std::error_code(errno, std::generic_category()));
}

// Writes the whole text to a temporary file beside the target, flushes it to disk and renames it over the
// target, so that a crash at any point leaves either the old file or the new one.
void WriteAtomically(const fs::path& target, std::string_view text) {
    fs::create_directories(target.parent_path());
    const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".tmp");
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        ThrowErrno("cannot create temporary file", temp);
    }
    const auto fail = [&](const char* what) {
        const int saved = errno;
        ::close(fd);
        ::unlink(temp.c_str());
        errno = saved;
        ThrowErrno(what, temp);
    };
    std::size_t written = 0;
    while (written < text.size()) {
        const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            fail("cannot write temporary file");
        }
        written += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0) {
        fail("cannot flush temporary file");
    }
    if (::close(fd) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        ThrowErrno("cannot close temporary file", temp);
    }
    if (::rename(temp.c_str(), target.c_str()) != 0) {
        const int saved = errno;
        ::unlink(temp.c_str());
        errno = saved;
        ThrowErrno("cannot replace file", target);
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw fs::filesystem_error("cannot open file", path, std::make_error_code(std::errc::no_such_file_or_directory));
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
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
    Error("[IO] Refused unsafe name '" + std::string(name) + "'");
    return false;
}

} // namespace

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

void IO::SetDataFolder(fs::path folder) {
    F().data = std::move(folder);
    F().dataSet = true;
}

void IO::SetResourceFolder(fs::path folder) {
    F().resources = std::move(folder);
    F().resourcesSet = true;
}

const fs::path& IO::DataFolder() {
    Folders& f = F();
    if (!f.dataSet) {
        SetDataFolder(DefaultDataFolder());
    }
    return f.data;
}

const fs::path& IO::ResourceFolder() {
    Folders& f = F();
    if (!f.resourcesSet) {
        SetResourceFolder(fs::current_path() / "content" / "text");
    }
    return f.resources;
}

fs::path IO::FilePath(std::string_view dbName) { return DataFolder() / fs::path(std::string(dbName)); }

fs::path IO::ResourcePath(std::string_view dbName) {
    return ResourceFolder() / fs::path(std::string(dbName) + ".json");
}

bool IO::IsDBCreated(std::string_view dbName) { return CheckName(dbName) && IsFile(FilePath(dbName)); }

bool IO::HasResourcesDB(std::string_view dbName) { return CheckName(dbName) && IsFile(ResourcePath(dbName)); }

void IO::Load(std::string& loadedData, std::string_view dbName) {
    loadedData.clear();
    if (!IsDBCreated(dbName)) {
        Error("No stored data with dbname " + std::string(dbName));
        return;
    }
    loadedData = ReadWhole(FilePath(dbName));
}

void IO::Load(std::optional<std::map<std::string, pool::json::Json>>& loadedData, std::string_view dbName) {
    loadedData.reset();
    std::string text;
    Load(text, dbName);
    if (!text.empty()) {
        loadedData = ParseStored<std::map<std::string, pool::json::Json>>(text, dbName);
    }
}

bool IO::IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

std::string IO::ReadInternal(std::string_view dbName) {
    if (!CheckName(dbName)) {
        return {};
    }
    return ReadWhole(FilePath(dbName));
}

void IO::LoadFromResources(std::string& loadedData, std::string_view dbName) {
    loadedData.clear();
    if (!HasResourcesDB(dbName)) {
        Error("No stored data with dbname " + std::string(dbName));
        return;
    }
    loadedData = ReadWhole(ResourcePath(dbName));
}

void IO::Delete(std::string_view dbName) {
    if (!CheckName(dbName)) {
        return;
    }
    const fs::path path = FilePath(dbName);
    if (IsFile(path)) {
        fs::remove(path);
    }
}

void IO::SaveText(std::string_view text, std::string_view dbName) {
    if (!CheckName(dbName)) {
        throw std::invalid_argument("unsafe database name: " + std::string(dbName));
    }
    WriteAtomically(FilePath(dbName), text);
}

void IO::MoveAside(std::string_view dbName, std::string_view reason) {
    if (!CheckName(dbName)) {
        return;
    }
    const std::string asideName = "." + std::string(dbName) + ".corrupt";
    std::error_code ec;
    fs::rename(FilePath(dbName), DataFolder() / asideName, ec);
    if (ec) {
        Warning("[IO] Stored '" + std::string(dbName) + "' cannot be read (" + std::string(reason) +
                ") and could not be moved aside: " + ec.message());
        return;
    }
    Warning("[IO] Stored '" + std::string(dbName) + "' cannot be read (" + std::string(reason) +
            "); moved aside to '" + asideName + "'");
}

} // namespace com::kavo::io
