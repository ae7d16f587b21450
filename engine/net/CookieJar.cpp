/*
 * Keeps the cookies that servers set and builds the Cookie header for later requests. A Set-Cookie
 * value is split, checked against the host it came from and put in cookies_, where it takes the
 * place of an earlier cookie with the same name, domain and path. A request then gets the cookies
 * whose domain, path and scheme fit its URL. Expired entries are dropped when the list is read, in
 * const methods too, which is why cookies_ is mutable. The same list goes to a file as JSON and
 * comes back entry by entry through checks.
 */
#include "engine/net/CookieJar.h"

#include "engine/core/Clock.h"
#include "engine/core/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine::net {

namespace {

// The parts of a URL that cookie matching needs; port, query and user part are left out. The texts
// are to be used only when ok is true.
struct Url {
    std::string scheme;
    std::string host;
    std::string path;
    bool ok = false;
};

std::string Lower(std::string s) {
    for (char& c : s) {
        // tolower is undefined for negative values and char may be signed, so the byte passes
        // through unsigned char first.
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return s;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t");
    // Text made of blanks alone has to end here: substr would throw with npos as its start.
    if (b == std::string::npos) {
        return "";
    }
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

Url ParseUrl(const std::string& text) {
    Url u;
    size_t sep = text.find("://");
    if (sep == std::string::npos) {
        return u;
    }
    u.scheme = Lower(text.substr(0, sep));
    size_t start = sep + 3;
    size_t end = text.find_first_of("/?#", start);
    std::string authority = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The user part goes before the port is cut off, because it may hold a colon of its own:
    // cutting "u:p@h:80" at its first colon would give the host "u".
    if (size_t at = authority.rfind('@'); at != std::string::npos) {
        authority = authority.substr(at + 1);
    }
    // An IPv6 host keeps its brackets, as its own colons would otherwise be taken for the start of
    // a port. When the closing bracket is missing the host stays empty, and ok ends up false.
    if (!authority.empty() && authority.front() == '[') {
        size_t close = authority.find(']');
        u.host = close == std::string::npos ? "" : authority.substr(0, close + 1);
    } else {
        u.host = authority.substr(0, authority.find(':'));
    }
    u.host = Lower(u.host);
    if (end != std::string::npos && text[end] == '/') {
        size_t pathEnd = text.find_first_of("?#", end);
        u.path = text.substr(end, pathEnd == std::string::npos ? std::string::npos : pathEnd - end);
    } else {
        u.path = "/";
    }
    u.ok = !u.host.empty() && (u.scheme == "http" || u.scheme == "https" || u.scheme == "ws" || u.scheme == "wss");
    return u;
}

bool IsIpAddress(const std::string& host) {
    if (!host.empty() && host.front() == '[') {
        return true;
    }
    return !host.empty() && std::all_of(host.begin(), host.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) || c == '.'; });
}

// The domain must be the whole host or follow a dot in it. Host "x.b.c" with domain "b.c" has a
// dot at index 5 - 3 - 1 = 1 and matches; "xb.c" has 'x' at index 0 and does not. Numeric hosts
// must be equal in full, since the dots in them do not separate domain levels.
bool DomainMatch(const std::string& host, const std::string& domain) {
    if (host == domain) {
        return true;
    }
    return !IsIpAddress(host) && host.size() > domain.size() && host.ends_with(domain) &&
           host[host.size() - domain.size() - 1] == '.';
}

// The path a cookie gets when its Path attribute is missing or does not start with '/': the
// request path up to its last slash. "/a/b" gives "/a", and "/a" gives "/".
std::string DefaultPath(const std::string& path) {
    if (path.empty() || path.front() != '/') {
        return "/";
    }
    size_t last = path.rfind('/');
    return last == 0 ? "/" : path.substr(0, last);
}

bool PathMatch(const std::string& requestPath, const std::string& cookiePath) {
    if (requestPath == cookiePath) {
        return true;
    }
    if (requestPath.starts_with(cookiePath)) {
        // A prefix counts only up to a slash, so cookie path "/a" covers "/a/b" but not "/ab". The
        // index is in range: the two texts differ and one starts with the other, so the request
        // path is the longer.
        return cookiePath.back() == '/' || requestPath[cookiePath.size()] == '/';
    }
    return false;
}

// "Wdy, DD Mon YYYY HH:MM:SS GMT" and the close variants servers send; -1 when it does not read.
int64_t ParseHttpDate(const std::string& text) {
    static const char* months[] = {"jan", "feb", "mar", "apr", "may", "jun",
                                   "jul", "aug", "sep", "oct", "nov", "dec"};
    // -1 means not found yet. The first token that fits a field fills it, and later ones leave it
    // alone.
    int day = -1, month = -1, year = -1, hh = -1, mm = -1, ss = -1;
    std::string token;
    auto take = [&](const std::string& t) {
        if (t.empty()) {
            return;
        }
        int a, b, c;
        char tail;
        // The extra %c makes the count 4 when anything follows the seconds, so exactly 3 means the
        // token is a time and nothing more.
        if (hh < 0 && std::sscanf(t.c_str(), "%2d:%2d:%2d%c", &a, &b, &c, &tail) == 3) {
            hh = a;
            mm = b;
            ss = c;
            return;
        }
        if (std::all_of(t.begin(), t.end(), [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)); })) {
            // Longer numbers are dropped before stoi, which would throw on one that does not fit
            // an int.
            if (t.size() > 4) {
                return;
            }
            int v = std::stoi(t);
            if (day < 0 && t.size() <= 2) {
                day = v;
            } else if (year < 0) {
                // Two-digit years below 70 belong to the 2000s and the rest to the 1900s: 21 is
                // 2021 and 94 is 1994.
                year = t.size() <= 2 ? (v < 70 ? 2000 + v : 1900 + v) : v;
            }
            return;
        }
        std::string l = Lower(t.substr(0, 3));
        for (int i = 0; i < 12 && month < 0; ++i) {
            if (l == months[i]) {
                month = i + 1;
            }
        }
    };
    // Everything but letters, digits and ':' separates tokens, so "09 Jun 2021" and "09-Jun-21"
    // read alike. Weekday and zone names match no month and fall through.
    for (char c : text) {
        if (std::isalnum(static_cast<unsigned char>(c)) || c == ':') {
            token.push_back(c);
        } else {
            take(token);
            token.clear();
        }
    }
    take(token);
    if (day < 1 || day > 31 || month < 1 || year < 1601 || year > 9999 || hh < 0 || hh > 23 || mm > 59 || ss > 59) {
        return -1;
    }
    // Days from the civil date (Howard Hinnant's algorithm).
    int y = year - (month <= 2 ? 1 : 0);
    // Years are counted from March, so a leap day is the last day of its year. For 1 January 1970,
    // y is 1969, era 4, yoe 369, doy 306 and doe 135080, and 4 * 146097 + 135080 - 719468 gives
    // day 0.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t days = static_cast<int64_t>(era) * 146097 + doe - 719468;
    return ((days * 24 + hh) * 60 + mm) * 60000LL + ss * 1000LL;
}

// Refuses control characters and ';'. A line break would end the Cookie header early, and a
// semicolon would start another cookie in it.
bool ValidToken(const std::string& s) {
    return std::none_of(s.begin(), s.end(), [](char c) {
        unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7f || c == ';';
    });
}

} // namespace

void CookieJar::DropExpired() const {
    int64_t now = Clock::Current().UtcUnixMs();
    // Zero means no expiry time, so it must be left out before the comparison with the clock.
    std::erase_if(cookies_, [now](const Cookie& c) { return c.expiresUnixMs != 0 && c.expiresUnixMs <= now; });
}

bool CookieJar::SetCookie(const std::string& url, const std::string& header) {
    Url u = ParseUrl(url);
    if (!u.ok || header.size() > MaxCookieBytes) {
        return false;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // Runs at least once, even for an empty header, so parts[0] exists below. A trailing ';' adds
    // an empty part, whose empty key matches no attribute.
    while (start <= header.size()) {
        size_t semi = header.find(';', start);
        parts.push_back(header.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
        if (semi == std::string::npos) {
            break;
        }
        start = semi + 1;
    }
    size_t eq = parts[0].find('=');
    if (eq == std::string::npos) {
        return false;
    }
    Cookie c;
    c.name = Trim(parts[0].substr(0, eq));
    c.value = Trim(parts[0].substr(eq + 1));
    if (c.name.empty() || !ValidToken(c.name) || !ValidToken(c.value) || c.name.find('=') != std::string::npos) {
        return false;
    }
    int64_t now = Clock::Current().UtcUnixMs();
    bool hasMaxAge = false;
    std::string domainAttr;
    std::string pathAttr;
    for (size_t i = 1; i < parts.size(); ++i) {
        std::string attr = Trim(parts[i]);
        size_t aeq = attr.find('=');
        std::string key = Lower(Trim(attr.substr(0, aeq)));
        std::string val = aeq == std::string::npos ? "" : Trim(attr.substr(aeq + 1));
        if (key == "max-age") {
            // One leading minus sign is allowed, but not alone. A value that is not a number is
            // skipped, so an Expires attribute can still apply.
            bool digits = !val.empty() && std::all_of(val.begin() + (val[0] == '-' ? 1 : 0), val.end(), [](char ch) {
                return std::isdigit(static_cast<unsigned char>(ch));
            }) && val != "-";
            if (!digits) {
                continue;
            }
            hasMaxAge = true;
            // Values over 12 characters are clamped, which keeps stoll and the multiplication by
            // 1000 in range. Zero or less is stored as 1, a time long past, because 0 would mean
            // no expiry. Max-Age=60 at time 1000000 expires at 1060000.
            long long secs = val.size() > 12 ? (val[0] == '-' ? -1 : 999999999999LL) : std::stoll(val);
            c.expiresUnixMs = secs <= 0 ? 1 : now + secs * 1000;
        } else if (key == "expires" && !hasMaxAge) {
            int64_t t = ParseHttpDate(val);
            if (t >= 0) {
                // The epoch itself reads as 0, which would mean no expiry; storing 1 makes the
                // cookie expired, as servers intend when they delete one with that date.
                c.expiresUnixMs = t <= 0 ? 1 : t;
            }
        } else if (key == "domain") {
            domainAttr = Lower(val);
            if (!domainAttr.empty() && domainAttr.front() == '.') {
                domainAttr.erase(0, 1);
            }
        } else if (key == "path") {
            pathAttr = val;
        } else if (key == "secure") {
            c.secure = true;
        } else if (key == "httponly") {
            c.httpOnly = true;
        }
    }
    if (!domainAttr.empty()) {
        // A host may set cookies for itself or a parent domain, not for an unrelated one;
        // otherwise the whole cookie is refused.
        if (!DomainMatch(u.host, domainAttr)) {
            return false;
        }
        c.domain = domainAttr;
        c.hostOnly = false;
    } else {
        c.domain = u.host;
        c.hostOnly = true;
    }
    c.path = !pathAttr.empty() && pathAttr.front() == '/' ? pathAttr : DefaultPath(u.path);
    c.createdUnixMs = now;
    // Name, domain and path identify a cookie. The new one takes over the old creation time, which
    // keeps its place in the header order of CookieHeaderFor.
    for (auto it = cookies_.begin(); it != cookies_.end(); ++it) {
        if (it->name == c.name && it->domain == c.domain && it->path == c.path) {
            c.createdUnixMs = it->createdUnixMs;
            cookies_.erase(it);
            break;
        }
    }
    bool expired = c.expiresUnixMs != 0 && c.expiresUnixMs <= now;
    // An expired cookie is how a server deletes one: the old entry is already erased above,
    // nothing is added, and the call still counts as a success.
    if (!expired) {
        // Setting a cookie again moves it to the back, so the front entry is the one that was set
        // longest ago, and it makes room when the jar is full.
        if (cookies_.size() >= MaxCookies) {
            cookies_.erase(cookies_.begin());
        }
        cookies_.push_back(std::move(c));
    }
    return true;
}

void CookieJar::StoreFromResponse(const std::string& url, const std::vector<std::string>& values) {
    for (const auto& v : values) {
        SetCookie(url, v);
    }
}

std::string CookieJar::CookieHeaderFor(const std::string& url) {
    Url u = ParseUrl(url);
    if (!u.ok) {
        return "";
    }
    DropExpired();
    bool secureScheme = u.scheme == "https" || u.scheme == "wss";
    // The pointers stay valid because cookies_ does not change between here and the return;
    // DropExpired has to run before they are taken.
    std::vector<const Cookie*> matching;
    for (const auto& c : cookies_) {
        bool domainOk = c.hostOnly ? u.host == c.domain : DomainMatch(u.host, c.domain);
        if (domainOk && PathMatch(u.path, c.path) && (!c.secure || secureScheme)) {
            matching.push_back(&c);
        }
    }
    // Longer paths go first, so the more specific cookie leads: "b=2" for "/api" comes before
    // "a=1" for "/". With equal lengths the older cookie comes first.
    std::stable_sort(matching.begin(), matching.end(), [](const Cookie* a, const Cookie* b) {
        if (a->path.size() != b->path.size()) {
            return a->path.size() > b->path.size();
        }
        return a->createdUnixMs < b->createdUnixMs;
    });
    std::string out;
    for (const Cookie* c : matching) {
        if (!out.empty()) {
            out += "; ";
        }
        out += c->name + "=" + c->value;
    }
    return out;
}

void CookieJar::Clear() { cookies_.clear(); }

std::vector<CookieJar::Cookie> CookieJar::Cookies() const {
    DropExpired();
    return cookies_;
}

std::string CookieJar::Serialize() const {
    DropExpired();
    nlohmann::json list = nlohmann::json::array();
    for (const auto& c : cookies_) {
        list.push_back({{"name", c.name},
                        {"value", c.value},
                        {"domain", c.domain},
                        {"path", c.path},
                        {"hostOnly", c.hostOnly},
                        {"secure", c.secure},
                        {"httpOnly", c.httpOnly},
                        {"expires", c.expiresUnixMs},
                        {"created", c.createdUnixMs}});
    }
    return nlohmann::json({{"version", 1}, {"cookies", list}}).dump();
}

// Swaps in the new list only after the text was read as an object with a "cookies" array; on false
// the jar is as it was. A bad entry is skipped and does not spoil the others.
bool CookieJar::Deserialize(const std::string& text) {
    // The last argument turns parse exceptions off; text that is not JSON gives a discarded value,
    // which fails the is_object test.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (!j.is_object() || !j.contains("cookies") || !j["cookies"].is_array()) {
        return false;
    }
    std::vector<Cookie> loaded;
    for (const auto& e : j["cookies"]) {
        if (loaded.size() >= MaxCookies) {
            break;
        }
        if (!e.is_object()) {
            continue;
        }
        // These lookups test the type first, because get would throw on a mismatch. A missing or
        // mistyped text gives null and refuses the entry, while flags fall back to false and
        // numbers to 0.
        auto str = [&](const char* k) -> const std::string* {
            auto it = e.find(k);
            return it != e.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
        };
        auto flag = [&](const char* k) {
            auto it = e.find(k);
            return it != e.end() && it->is_boolean() && it->get<bool>();
        };
        auto num = [&](const char* k) -> int64_t {
            auto it = e.find(k);
            return it != e.end() && it->is_number_integer() ? it->get<int64_t>() : 0;
        };
        const std::string* name = str("name");
        const std::string* value = str("value");
        const std::string* domain = str("domain");
        const std::string* path = str("path");
        // The file may have been edited, so entries pass the same character test as in SetCookie.
        // PathMatch calls back() on the path, which needs it not to be empty.
        if (!name || !value || !domain || !path || name->empty() || domain->empty() || path->empty() ||
            path->front() != '/' || !ValidToken(*name) || !ValidToken(*value) ||
            name->size() + value->size() > MaxCookieBytes) {
            continue;
        }
        Cookie c{*name, *value, Lower(*domain), *path, flag("hostOnly"), flag("secure"), flag("httpOnly"),
                 std::max<int64_t>(0, num("expires")), num("created")};
        loaded.push_back(std::move(c));
    }
    cookies_ = std::move(loaded);
    DropExpired();
    return true;
}

// Writes a neighbour file and renames it over the real one, so a failure on the way leaves the
// earlier jar intact.
bool CookieJar::Save(const std::filesystem::path& file) const {
    std::string text = Serialize();
    std::error_code ec;
    if (file.has_parent_path()) {
        // The error is not looked at here, because open fails below if the directory is not there.
        std::filesystem::create_directories(file.parent_path(), ec);
    }
    std::string tmp = file.string() + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        Log::Warning("[CookieJar] cannot write " + file.filename().string());
        return false;
    }
    ::fchmod(fd, 0600);
    size_t off = 0;
    bool ok = true;
    // write may take fewer bytes than asked, so the loop goes on from off until the whole text is
    // out.
    while (off < text.size()) {
        ssize_t n = ::write(fd, text.data() + off, text.size() - off);
        if (n <= 0) {
            ok = false;
            break;
        }
        off += static_cast<size_t>(n);
    }
    // The data has to be on disk before the rename, or a crash could leave the new name on an
    // incomplete file.
    ok = ok && ::fsync(fd) == 0;
    // close stands first so that it runs even after an earlier failure; otherwise the descriptor
    // would leak.
    ok = ::close(fd) == 0 && ok;
    if (!ok || std::rename(tmp.c_str(), file.c_str()) != 0) {
        ::unlink(tmp.c_str());
        Log::Warning("[CookieJar] cannot write " + file.filename().string());
        return false;
    }
    return true;
}

bool CookieJar::Load(const std::filesystem::path& file) {
    std::error_code ec;
    if (!std::filesystem::exists(file, ec)) {
        cookies_.clear();
        return true;
    }
    // A jar readable by others is made private again before anything else.
    ::chmod(file.c_str(), 0600);
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        Log::Warning("[CookieJar] cannot read " + file.filename().string());
        return false;
    }
    std::string text;
    char buf[4096];
    size_t n;
    // Reading stops at about 4 MB, so a huge file cannot fill the memory. Text cut off there is no
    // longer complete JSON and normally ends in the empty jar below.
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0 && text.size() < 4 * 1024 * 1024) {
        text.append(buf, n);
    }
    std::fclose(f);
    if (!Deserialize(text)) {
        Log::Warning("[CookieJar] " + file.filename().string() + " does not read as a cookie jar; starting empty");
        // Deserialize leaves the old cookies in place when it fails, so they are cleared here to
        // match the warning.
        cookies_.clear();
        return false;
    }
    return true;
}

} // namespace engine::net
