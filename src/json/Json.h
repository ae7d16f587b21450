#pragma once
// Typed JSON records for the whole client: server replies, socket payloads, stored files, settings.
//
//   struct Profile {
//       std::string name;                          // null reads as ""
//       int level = 0;                             // missing key keeps this default
//       std::optional<std::int64_t> updatedAt;     // absent or null = no value; written as null
//       std::optional<Frame> frame;                // nested record, null = no object
//       std::optional<std::vector<Item>> items;    // list, null = no list; a null element is an error
//       pool::json::RowList<Item> rows;            // server table: null rows are skipped on reading
//       sim::ColorType group = sim::ColorType::Open;
//       POOL_JSON_FIELDS(name, level, updatedAt, frame, items, group)   // keys = member names, written in this order
//   };
//   // once per enum, in the enum's own namespace: written as its number (Number) or its name (Name),
//   // read from either; a number without a name is kept as that number
//   POOL_JSON_ENUM(ColorType, Number, Open, White, Black, Solids, Stripes)
//
//   // a plain struct that must not see JSON (the simulation's records) gets the same binding from outside, in its
//   // namespace, in a header of its own that every JSON user of the type includes:
//   POOL_JSON_RECORD(Profile, name, level, updatedAt, frame, items, group)
//
//   pool::json::Result<Profile> r = pool::json::Parse<Profile>(text);   // or Read<Profile>(parsedJson)
//   if (!r.Ok()) log(r.GetError().Text());     // "items[1].level: expected integer, got string"
//   std::string out = pool::json::Write(r.Value(), pool::json::Format::Indented);
//   pool::json::Result<void> m = pool::json::Populate(stored, dataToken);   // nulls keep, lists append
//
// Reading never throws: a wrong type, an integer out of its field's range, a float for an integer field,
// null for a plain number, bool or record, or broken text all give an Error with the key path.
// A RowList is a std::vector in everything but reading: it is meant for server tables whose readers look rows
// up by key, where a null row is no row. Any other row that does not read is still an error, with its position
// in the text ("rows[3].level: ..."). Lists whose positions mean something stay std::vector.
// Unknown keys are ignored. A member whose name is a C++ keyword takes a trailing underscore
// (`default_` reads and writes "default"). Integers never pass through floating point.
// Other types join by specialising pool::json::Codec<T> (Read and Write as below).
// A record may add write-only keys with `void PoolJsonWriteExtra(pool::json::Json& object) const`, or, bound
// from outside, with a free `void PoolJsonWriteExtra(const T&, pool::json::Json& object)` beside its binding.

#include "base/Result.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace pool::json {

// Insertion-ordered, so written keys keep the declared order.
using Json = nlohmann::ordered_json;

enum class Format { Compact, Indented };

// The data errors of the whole client are this one Result (base/Result.h); here `path` is the key path.
using base::Error;
using base::Result;

// Tracks the key path while reading, so an error can say where it happened.
class ReadContext {
public:
    // Always returns false, so codecs can `return c.Fail(...)`.
    bool Fail(std::string message);
    bool Expected(const char* what, const Json& got);
    void PushKey(std::string_view key) { path_.push_back({key, 0, false}); }
    void PushIndex(std::size_t index) { path_.push_back({{}, index, true}); }
    void Pop() { path_.pop_back(); }
    Error TakeError() { return std::move(error_); }

private:
    struct Segment {
        std::string_view key;
        std::size_t index;
        bool isIndex;
    };
    std::vector<Segment> path_;
    Error error_;
};

// "integer", "float", "string", ... as used in error texts.
const char* TypeName(const Json& j);

// Parses a text into a JSON value; broken or too deeply nested text is an Error, never an exception.
Result<Json> ParseJson(std::string_view text);

// Never throws: text that is not valid UTF-8 is written with replacement characters.
std::string Dump(const Json& j, Format format = Format::Compact);

// The populate rules on raw values: members of `incoming` overwrite those of `stored`, nested objects
// merge member by member, a null anywhere in `incoming` keeps the stored value, and an array is
// appended to a stored array (nothing is matched or removed). A top-level null does nothing.
void Merge(Json& stored, const Json& incoming);

namespace detail {

struct FieldNames {
    std::vector<std::string> keys;
};
FieldNames SplitNames(const char* list);
// A record's names for the whole run, never destroyed: a worker thread joined at exit may still read them while the
// exit is tearing the statics down.
inline const FieldNames& KeptNames(const char* list) { return *new FieldNames(SplitNames(list)); }

template <class E> struct EnumEntry {
    std::string name;
    E value;
};

bool ReadSigned(const Json& j, std::int64_t min, std::int64_t max, const char* type, std::int64_t& out,
                ReadContext& c);
bool ReadUnsigned(const Json& j, std::uint64_t max, const char* type, std::uint64_t& out, ReadContext& c);
bool ReadDouble(const Json& j, double& out, ReadContext& c);
bool ReadFloat(const Json& j, float& out, ReadContext& c);
void WriteFloat(float value, Json& out);
const Json* FindMember(const Json::object_t& object, const std::string& key, std::size_t& hint);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

template <class T> constexpr const char* IntegerName() {
    if constexpr (std::is_signed_v<T>) {
        if constexpr (sizeof(T) == 1) return "int8";
        else if constexpr (sizeof(T) == 2) return "int16";
        else if constexpr (sizeof(T) == 4) return "int32";
        else return "int64";
    } else {
        if constexpr (sizeof(T) == 1) return "uint8";
        else if constexpr (sizeof(T) == 2) return "uint16";
        else if constexpr (sizeof(T) == 4) return "uint32";
        else return "uint64";
    }
}

} // namespace detail

enum class EnumStyle { Number, Name };

template <class E> class EnumInfo {
public:
    using Underlying = std::underlying_type_t<E>;

    EnumInfo(const char* typeName, EnumStyle style, const char* names, std::initializer_list<E> values)
        : typeName_(typeName), style_(style) {
        auto split = detail::SplitNames(names);
        std::size_t i = 0;
        for (E v : values) entries_.push_back({split.keys.at(i++), v});
    }

    EnumStyle Style() const { return style_; }
    const char* TypeName() const { return typeName_; }

    const std::string* NameOf(E value) const {
        for (const auto& e : entries_)
            if (e.value == value) return &e.name;
        return nullptr;
    }

    // Exact name first, then the same name in another letter case.
    std::optional<E> FromName(std::string_view name) const {
        for (const auto& e : entries_)
            if (e.name == name) return e.value;
        for (const auto& e : entries_)
            if (detail::EqualsIgnoreCase(e.name, name)) return e.value;
        return std::nullopt;
    }

private:
    const char* typeName_;
    EnumStyle style_;
    std::vector<detail::EnumEntry<E>> entries_;
};


// POOL_JSON_FIELDS inside the record.
template <class T>
concept MemberRecord = requires(T& t, const T& ct) {
    t.PoolJsonTie();
    ct.PoolJsonTie();
    T::PoolJsonNames();
};

// POOL_JSON_RECORD beside it, found through the record's namespace.
template <class T>
concept BoundRecord = requires(T& t, const T& ct) {
    PoolJsonTie(t);
    PoolJsonTie(ct);
    PoolJsonNames(static_cast<const T*>(nullptr));
};

template <class T>
concept Record = MemberRecord<T> || BoundRecord<T>;

namespace detail {

template <class T> auto TieOf(T& v) {
    if constexpr (MemberRecord<std::remove_const_t<T>>) return v.PoolJsonTie();
    else return PoolJsonTie(v);
}

template <class T> const FieldNames& NamesOf() {
    if constexpr (MemberRecord<T>) return T::PoolJsonNames();
    else return PoolJsonNames(static_cast<const T*>(nullptr));
}

} // namespace detail

template <class E>
concept JsonEnum = std::is_enum_v<E> && requires(E e) { PoolJsonEnumInfo(e); };

// bool Read(const Json&, T& out, ReadContext&): false after c.Fail(...); void Write(const T&, Json& out).
template <class T> struct Codec {
    static_assert(sizeof(T) == 0, "no JSON binding for this type: include the header with its POOL_JSON_RECORD "
                                  "(for the match state records: sim/state/InterfaceObjectsJson.h)");
};

template <> struct Codec<bool> {
    static bool Read(const Json& j, bool& out, ReadContext& c) {
        if (!j.is_boolean()) return c.Expected("boolean", j);
        out = j.get<bool>();
        return true;
    }
    static void Write(bool v, Json& out) { out = v; }
};

template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, bool>)
struct Codec<T> {
    static bool Read(const Json& j, T& out, ReadContext& c) {
        if constexpr (std::is_signed_v<T>) {
            std::int64_t v = 0;
            if (!detail::ReadSigned(j, std::numeric_limits<T>::min(), std::numeric_limits<T>::max(),
                                    detail::IntegerName<T>(), v, c))
                return false;
            out = static_cast<T>(v);
        } else {
            std::uint64_t v = 0;
            if (!detail::ReadUnsigned(j, std::numeric_limits<T>::max(), detail::IntegerName<T>(), v, c)) return false;
            out = static_cast<T>(v);
        }
        return true;
    }
    static void Write(T v, Json& out) {
        if constexpr (std::is_signed_v<T>) out = static_cast<std::int64_t>(v);
        else out = static_cast<std::uint64_t>(v);
    }
};

template <> struct Codec<double> {
    static bool Read(const Json& j, double& out, ReadContext& c) { return detail::ReadDouble(j, out, c); }
    static void Write(double v, Json& out) { out = v; }
};

// Written with the fewest digits that read back as the same float ("0.1", not "0.10000000149011612").
template <> struct Codec<float> {
    static bool Read(const Json& j, float& out, ReadContext& c) { return detail::ReadFloat(j, out, c); }
    static void Write(float v, Json& out) { detail::WriteFloat(v, out); }
};

template <> struct Codec<std::string> {
    static bool Read(const Json& j, std::string& out, ReadContext& c) {
        if (j.is_null()) {
            out.clear();
            return true;
        }
        if (!j.is_string()) return c.Expected("string", j);
        out = j.get_ref<const std::string&>();
        return true;
    }
    static void Write(const std::string& v, Json& out) { out = v; }
};

// A raw value carried as it is.
template <> struct Codec<Json> {
    static bool Read(const Json& j, Json& out, ReadContext&) {
        out = j;
        return true;
    }
    static void Write(const Json& v, Json& out) { out = v; }
};

template <class T> struct Codec<std::optional<T>> {
    static bool Read(const Json& j, std::optional<T>& out, ReadContext& c) {
        if (j.is_null()) {
            out.reset();
            return true;
        }
        out.emplace();
        return Codec<T>::Read(j, *out, c);
    }
    static void Write(const std::optional<T>& v, Json& out) {
        if (v) Codec<T>::Write(*v, out);
        else out = nullptr;
    }
};

// A list of server rows; see the notes at the top. Converts to and from std::vector<T> both ways.
template <class T> struct RowList : std::vector<T> {
    using std::vector<T>::vector;
    RowList() = default;
    RowList(std::vector<T> rows) : std::vector<T>(std::move(rows)) {}
};

namespace detail {

// A null list reads as empty; with `skipNullRows` a null element is left out, otherwise it is read as a T.
template <class T> bool ReadList(const Json& j, std::vector<T>& out, bool skipNullRows, ReadContext& c) {
    out.clear();
    if (j.is_null()) return true;
    if (!j.is_array()) return c.Expected("array", j);
    out.reserve(j.size());
    std::size_t i = 0;
    for (const auto& item : j) {
        const std::size_t index = i++;
        if (skipNullRows && item.is_null()) continue;
        T value{};
        c.PushIndex(index);
        if (!Codec<T>::Read(item, value, c)) return false;
        c.Pop();
        out.push_back(std::move(value));
    }
    return true;
}

} // namespace detail

template <class T> struct Codec<std::vector<T>> {
    static bool Read(const Json& j, std::vector<T>& out, ReadContext& c) { return detail::ReadList(j, out, false, c); }
    static void Write(const std::vector<T>& v, Json& out) {
        out = Json::array();
        auto& array = out.get_ref<Json::array_t&>();
        array.reserve(v.size());
        for (const auto& item : v) Codec<T>::Write(item, array.emplace_back());
    }
};

template <class T> struct Codec<RowList<T>> {
    static bool Read(const Json& j, RowList<T>& out, ReadContext& c) { return detail::ReadList<T>(j, out, true, c); }
    static void Write(const RowList<T>& v, Json& out) { Codec<std::vector<T>>::Write(v, out); }
};

template <class T> struct Codec<std::map<std::string, T>> {
    static bool Read(const Json& j, std::map<std::string, T>& out, ReadContext& c) {
        out.clear();
        if (j.is_null()) return true;
        if (!j.is_object()) return c.Expected("object", j);
        for (const auto& [key, item] : j.items()) {
            T value{};
            c.PushKey(key);
            if (!Codec<T>::Read(item, value, c)) return false;
            c.Pop();
            out.insert_or_assign(key, std::move(value));
        }
        return true;
    }
    static void Write(const std::map<std::string, T>& v, Json& out) {
        out = Json::object();
        for (const auto& [key, item] : v) Codec<T>::Write(item, out[key]);
    }
};

template <JsonEnum E> struct Codec<E> {
    using U = std::underlying_type_t<E>;
    static bool Read(const Json& j, E& out, ReadContext& c) {
        const auto& info = PoolJsonEnumInfo(E{});
        if (j.is_string()) {
            const auto& name = j.get_ref<const std::string&>();
            auto v = info.FromName(name);
            if (!v) return c.Fail("unknown name \"" + name + "\" for " + info.TypeName());
            out = *v;
            return true;
        }
        if (!j.is_number()) return c.Expected("integer or name", j);
        U raw{};
        if (!Codec<U>::Read(j, raw, c)) return false;
        out = static_cast<E>(raw);
        return true;
    }
    static void Write(E v, Json& out) {
        const auto& info = PoolJsonEnumInfo(E{});
        if (info.Style() == EnumStyle::Name) {
            if (const std::string* name = info.NameOf(v)) {
                out = *name;
                return;
            }
        }
        Codec<U>::Write(static_cast<U>(v), out);
    }
};

template <Record T> struct Codec<T> {
    static bool Read(const Json& j, T& out, ReadContext& c) {
        if (!j.is_object()) return c.Expected("object", j);
        const auto& object = j.get_ref<const Json::object_t&>();
        const auto& names = detail::NamesOf<T>().keys;
        std::size_t hint = 0;
        auto members = detail::TieOf(out);
        return [&]<std::size_t... I>(std::index_sequence<I...>) {
            return (ReadMember(object, names[I], hint, std::get<I>(members), c) && ...);
        }(std::make_index_sequence<std::tuple_size_v<decltype(members)>>{});
    }
    static void Write(const T& v, Json& out) {
        out = Json::object();
        auto& object = out.get_ref<Json::object_t&>();
        const auto& names = detail::NamesOf<T>().keys;
        auto members = detail::TieOf(v);
        constexpr std::size_t n = std::tuple_size_v<decltype(members)>;
        object.reserve(n);
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            // Keys are distinct by construction: skip the ordered map's duplicate search.
            ((WriteMember(object.Container::emplace_back(names[I], nullptr).second, std::get<I>(members))), ...);
        }(std::make_index_sequence<n>{});
        if constexpr (requires { v.PoolJsonWriteExtra(out); }) v.PoolJsonWriteExtra(out);
        else if constexpr (requires { PoolJsonWriteExtra(v, out); }) PoolJsonWriteExtra(v, out);
    }

private:
    template <class M>
    static bool ReadMember(const Json::object_t& object, const std::string& key, std::size_t& hint, M& member,
                           ReadContext& c) {
        const Json* value = detail::FindMember(object, key, hint);
        if (!value) return true;
        c.PushKey(key);
        if (!Codec<std::remove_const_t<M>>::Read(*value, member, c)) return false;
        c.Pop();
        return true;
    }
    template <class M> static void WriteMember(Json& out, const M& member) { Codec<M>::Write(member, out); }
};

template <class T> Json ToJson(const T& value) {
    Json out;
    Codec<T>::Write(value, out);
    return out;
}

template <class T> std::string Write(const T& value, Format format = Format::Compact) {
    return Dump(ToJson(value), format);
}

// A fresh T with its constructor defaults, then every key that names a member.
template <class T> Result<T> Read(const Json& j) {
    ReadContext c;
    T value{};
    if (!Codec<T>::Read(j, value, c)) return c.TakeError();
    return value;
}

template <class T> Result<T> Read(const nlohmann::json& j) { return Read<T>(Json(j)); }

template <class T> Result<T> Parse(std::string_view text) {
    auto parsed = ParseJson(text);
    if (!parsed.Ok()) return parsed.GetError();
    return Read<T>(parsed.Value());
}

// Merges a raw value into a stored record (see Merge). On an error `target` is left as it was.
template <class T> Result<void> Populate(T& target, const Json& incoming) {
    if (incoming.is_null()) return {};
    Json merged = ToJson(target);
    Merge(merged, incoming);
    auto read = Read<T>(merged);
    if (!read.Ok()) return read.GetError();
    target = std::move(read).Value();
    return {};
}

} // namespace pool::json

// Inside a record: the members that make its JSON, in written order; each key is the member's name.
#define POOL_JSON_FIELDS(...)                                                                                          \
    auto PoolJsonTie() { return std::tie(__VA_ARGS__); }                                                               \
    auto PoolJsonTie() const { return std::tie(__VA_ARGS__); }                                                         \
    static const ::pool::json::detail::FieldNames& PoolJsonNames() {                                                   \
        static const ::pool::json::detail::FieldNames& names = ::pool::json::detail::KeptNames(#__VA_ARGS__);          \
        return names;                                                                                                  \
    }

// Beside a plain struct, in its namespace: the same as POOL_JSON_FIELDS inside it, for records that must not see
// JSON themselves. Up to 256 members.
#define POOL_JSON_RECORD(Type, ...)                                                                                    \
    inline auto PoolJsonTie(Type& v) { return std::tie(POOL_JSON_DETAIL_EACH(POOL_JSON_DETAIL_OF_V, __VA_ARGS__)); }  \
    inline auto PoolJsonTie(const Type& v) {                                                                           \
        return std::tie(POOL_JSON_DETAIL_EACH(POOL_JSON_DETAIL_OF_V, __VA_ARGS__));                                    \
    }                                                                                                                  \
    inline const ::pool::json::detail::FieldNames& PoolJsonNames(const Type*) {                                        \
        static const ::pool::json::detail::FieldNames& names = ::pool::json::detail::KeptNames(#__VA_ARGS__);          \
        return names;                                                                                                  \
    }

#define POOL_JSON_DETAIL_OF_V(member) v.member
// m(a1), m(a2), ...: each rescan of the 4^4 = 256 nested expansions adds one member.
#define POOL_JSON_DETAIL_EACH(m, ...) __VA_OPT__(POOL_JSON_XALL(POOL_JSON_DETAIL_EACH_HELPER(m, __VA_ARGS__)))
#define POOL_JSON_DETAIL_EACH_HELPER(m, a1, ...)                                                                       \
    m(a1) __VA_OPT__(, POOL_JSON_DETAIL_EACH_AGAIN POOL_JSON_DETAIL_PARENS(m, __VA_ARGS__))
#define POOL_JSON_DETAIL_EACH_AGAIN() POOL_JSON_DETAIL_EACH_HELPER
#define POOL_JSON_DETAIL_PARENS ()
#define POOL_JSON_XALL(...) POOL_JSON_X4(POOL_JSON_X4(POOL_JSON_X4(POOL_JSON_X4(__VA_ARGS__))))
#define POOL_JSON_X4(...) POOL_JSON_X3(POOL_JSON_X3(POOL_JSON_X3(POOL_JSON_X3(__VA_ARGS__))))
#define POOL_JSON_X3(...) POOL_JSON_X2(POOL_JSON_X2(POOL_JSON_X2(POOL_JSON_X2(__VA_ARGS__))))
#define POOL_JSON_X2(...) POOL_JSON_X1(POOL_JSON_X1(POOL_JSON_X1(POOL_JSON_X1(__VA_ARGS__))))
#define POOL_JSON_X1(...) __VA_ARGS__

// In the enum's namespace: its names in any order, and whether it is written as Number or Name. Never destroyed,
// as a record's names.
#define POOL_JSON_ENUM(EnumType, Style, ...)                                                                           \
    inline const ::pool::json::EnumInfo<EnumType>& PoolJsonEnumInfo(EnumType) {                                        \
        static const auto* info = [] {                                                                                 \
            using enum EnumType;                                                                                       \
            return new ::pool::json::EnumInfo<EnumType>(#EnumType, ::pool::json::EnumStyle::Style, #__VA_ARGS__,       \
                                                        {__VA_ARGS__});                                                \
        }();                                                                                                           \
        return *info;                                                                                                  \
    }
