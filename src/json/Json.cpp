/*
 * Turns JSON text into value trees and back, and holds the non-template helpers that the typed
 * codecs call for numbers, names and member lookup. Text passes a NUL check, a depth check and a
 * repair of broken surrogate escapes before it reaches the nlohmann parser, and parser exceptions
 * become an Error with an empty path. While a tree is read into a type, failures go through the
 * ReadContext, whose stack of keys and indexes supplies the error's path. The read helpers assign
 * their output only on success.
 */
#include "json/Json.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace pool::json {

namespace {

// Deeper texts are refused before parsing: copying or writing a value recurses once per level.
constexpr std::size_t kMaxDepth = 256;

// Counts open brackets without checking that they match, since the parser does that later. 256
// nested levels pass and the 257th opening bracket is refused.
bool TooDeep(std::string_view text) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char ch = text[i];
        if (inString) {
            // Skips the escaped character, so \" does not end the string and brackets after it
            // still count as text.
            if (ch == '\\') ++i;
            else if (ch == '"') inString = false;
        } else if (ch == '"') {
            inString = true;
        } else if (ch == '[' || ch == '{') {
            // A stray closing bracket at depth 0 is ignored below, which keeps the unsigned
            // counter from wrapping.
            if (++depth > kMaxDepth) return true;
        } else if ((ch == ']' || ch == '}') && depth > 0) {
            --depth;
        }
    }
    return false;
}

std::string NumberText(const Json& j) { return j.dump(); }

// Reads four hex digits starting at `at`, so "00e9" gives 233. The -1 for short or non-hex input
// lies outside both surrogate ranges, so the caller leaves such an escape for the parser to
// reject.
int HexQuad(std::string_view text, std::size_t at) {
    if (at + 4 > text.size()) return -1;
    int value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const char c = text[i];
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return -1;
        value = value * 16 + digit;
    }
    return value;
}

// JavaScript peers write half a surrogate pair ("\ud83d", a cut emoji) without complaint; the parser refuses it.
// Such an escape becomes U+FFFD, as a decoder does with any unpaired half. Empty when nothing needs changing.
std::string WithLoneSurrogatesReplaced(std::string_view text) {
    std::string out;
    std::size_t copied = 0;
    std::size_t i = text.find('\\');
    while (i != std::string_view::npos && i + 1 < text.size()) {
        if (text[i + 1] != 'u') {
            i = text.find('\\', i + 2);
            continue;
        }
        const int unit = HexQuad(text, i + 2);
        std::size_t next = i + 6;
        bool lone = false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            const bool paired = next + 1 < text.size() && text[next] == '\\' && text[next + 1] == 'u' &&
                                HexQuad(text, next + 2) >= 0xDC00 && HexQuad(text, next + 2) <= 0xDFFF;
            if (paired) next += 6;
            lone = !paired;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            lone = true;
        }
        if (lone) {
            // Copies the untouched text since the last replacement. Nothing is copied before the
            // first lone half is found.
            out.append(text.substr(copied, i - copied));
            out += "\\ufffd";
            copied = next;
        }
        i = text.find('\\', next);
    }
    // A replacement moves `copied` to at least 6, so 0 means there was none.
    if (copied == 0) return {};
    out.append(text.substr(copied));
    return out;
}

} // namespace

// Joins the segments still on the stack, for example items, 1, level into "items[1].level". Codecs
// return without popping after a failure, which is why the full path is still there.
bool ReadContext::Fail(std::string message) {
    std::string path;
    for (const auto& s : path_) {
        if (s.isIndex) {
            path += '[';
            path += std::to_string(s.index);
            path += ']';
        } else {
            if (!path.empty()) path += '.';
            path += s.key;
        }
    }
    error_ = Error{std::move(path), std::move(message)};
    return false;
}

bool ReadContext::Expected(const char* what, const Json& got) {
    return Fail(std::string("expected ") + what + ", got " + TypeName(got));
}

const char* TypeName(const Json& j) {
    switch (j.type()) {
    case Json::value_t::null:
        return "null";
    case Json::value_t::boolean:
        return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
        return "integer";
    case Json::value_t::number_float:
        return "float";
    case Json::value_t::string:
        return "string";
    case Json::value_t::array:
        return "array";
    case Json::value_t::object:
        return "object";
    case Json::value_t::binary:
        return "binary";
    default:
        return "invalid value";
    }
}

Result<Json> ParseJson(std::string_view text) {
    // The parser stops at a NUL byte as if the text ended there ("123" then 0x00 would read as 123); JSON text
    // cannot hold a raw NUL, so the whole text is refused.
    if (text.find('\0') != std::string_view::npos) return Error{"", "invalid JSON: embedded NUL byte"};
    if (TooDeep(text)) return Error{"", "invalid JSON: nested deeper than " + std::to_string(kMaxDepth) + " levels"};
    try {
        // Empty means the text needed no change, and the original is then parsed without a copy.
        const std::string mended = WithLoneSurrogatesReplaced(text);
        if (!mended.empty()) return Json::parse(mended.begin(), mended.end());
        return Json::parse(text.begin(), text.end());
    } catch (const Json::exception& e) {
        std::string what = e.what();
        // Drop the library's "[json.exception.parse_error.101] " tag.
        if (!what.empty() && what.front() == '[') {
            auto end = what.find("] ");
            if (end != std::string::npos) what.erase(0, end + 2);
        }
        return Error{"", "invalid JSON: " + what};
    } catch (const std::exception& e) {
        return Error{"", std::string("invalid JSON: ") + e.what()};
    }
}

std::string Dump(const Json& j, Format format) {
    return j.dump(format == Format::Indented ? 2 : -1, ' ', false, Json::error_handler_t::replace);
}

// Merging {"a":null,"l":[2]} into {"a":1,"l":[1]} gives {"a":1,"l":[1,2]}.
void Merge(Json& stored, const Json& incoming) {
    if (incoming.is_null()) return;
    if (stored.is_object() && incoming.is_object()) {
        for (const auto& [key, value] : incoming.items()) {
            // Must come before stored[key], which would otherwise add a null member for a key that
            // is not stored yet.
            if (value.is_null()) continue;
            Merge(stored[key], value);
        }
        return;
    }
    if (stored.is_array() && incoming.is_array()) {
        for (const auto& item : incoming) stored.push_back(item);
        return;
    }
    // Reached for plain values and for differing kinds, where the incoming value replaces the
    // stored one whole. A key just created by stored[key] is null and also ends here.
    stored = incoming;
}

namespace detail {

// Takes the argument list of a binding macro as text. The order of the names must be kept, because
// they are matched by position with the tied members or enum values.
FieldNames SplitNames(const char* list) {
    FieldNames out;
    std::string_view rest(list);
    while (!rest.empty()) {
        auto comma = rest.find(',');
        std::string_view name = rest.substr(0, comma);
        while (!name.empty() && (name.front() == ' ' || name.front() == '\n' || name.front() == '\t'))
            name.remove_prefix(1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\n' || name.back() == '\t'))
            name.remove_suffix(1);
        // Lets a member called default_ use the key "default"; a name that is just "_" stays.
        if (name.size() > 1 && name.back() == '_') name.remove_suffix(1);
        out.keys.emplace_back(name);
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return out;
}

bool ReadSigned(const Json& j, std::int64_t min, std::int64_t max, const char* type, std::int64_t& out,
                ReadContext& c) {
    // Refuses every float, even 3.0, so no integer is rounded on the way in.
    if (j.is_number_float()) return c.Fail("expected integer, got float " + NumberText(j));
    if (!j.is_number_integer()) return c.Expected("integer", j);
    // The parser stores non-negative integers as unsigned. Comparing as unsigned first keeps a
    // value above the int64 maximum from turning negative in the cast; for int8, 200 fails against
    // 127.
    if (j.is_number_unsigned()) {
        std::uint64_t v = j.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(max))
            return c.Fail("value " + NumberText(j) + " out of range for " + type);
        out = static_cast<std::int64_t>(v);
        return true;
    }
    std::int64_t v = j.get<std::int64_t>();
    if (v < min || v > max) return c.Fail("value " + NumberText(j) + " out of range for " + type);
    out = v;
    return true;
}

bool ReadUnsigned(const Json& j, std::uint64_t max, const char* type, std::uint64_t& out, ReadContext& c) {
    if (j.is_number_float()) return c.Fail("expected integer, got float " + NumberText(j));
    if (!j.is_number_integer()) return c.Expected("integer", j);
    // A negative number in a text is stored as signed, so -1 is refused here before it could be
    // converted to a huge unsigned value.
    if (!j.is_number_unsigned() || j.get<std::uint64_t>() > max)
        return c.Fail("value " + NumberText(j) + " out of range for " + type);
    out = j.get<std::uint64_t>();
    return true;
}

bool ReadDouble(const Json& j, double& out, ReadContext& c) {
    if (!j.is_number()) return c.Expected("number", j);
    out = j.get<double>();
    return true;
}

bool ReadFloat(const Json& j, float& out, ReadContext& c) {
    // The range is checked on the double, because narrowing a finite value that float cannot hold
    // is undefined.
    double v = 0;
    if (!ReadDouble(j, v, c)) return false;
    // Text never holds NaN or infinities; a value tree made by ToJson may, and keeps them.
    if (std::isfinite(v) && std::fabs(v) > static_cast<double>(std::numeric_limits<float>::max()))
        return c.Fail("value " + NumberText(j) + " out of range for float");
    out = static_cast<float>(v);
    return true;
}

void WriteFloat(float value, Json& out) {
    if (!std::isfinite(value)) {
        out = static_cast<double>(value);
        return;
    }
    char buffer[32];
    // to_chars gives the shortest digits that identify the float, and reading them back as a
    // double makes the later dump print those same digits. If the conversion failed, the plain
    // widened value would be used.
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
    double shortest = value;
    if (ec == std::errc()) std::from_chars(buffer, end, shortest);
    out = shortest;
}

// `hint` is the position after the last hit and is carried from one member to the next, so keys in
// declared order are each found in one comparison. The pointer stays valid only while the object
// is unchanged.
const Json* FindMember(const Json::object_t& map, const std::string& key, std::size_t& hint) {
    const auto& object = static_cast<const Json::object_t::Container&>(map);
    // Texts usually list keys in declared order: try the next one first.
    if (hint < object.size() && object[hint].first == key) return &object[hint++].second;
    // Searches from the start because the key may lie before the hint. A missing key leaves the
    // hint alone, so the next member can still match at once.
    for (std::size_t i = 0; i < object.size(); ++i) {
        if (object[i].first == key) {
            hint = i + 1;
            return &object[i].second;
        }
    }
    return nullptr;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Folds only A to Z, independent of the locale; other bytes must match exactly.
        auto lower = [](char ch) { return ch >= 'A' && ch <= 'Z' ? static_cast<char>(ch - 'A' + 'a') : ch; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

} // namespace detail

} // namespace pool::json
