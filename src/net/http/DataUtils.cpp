/*
 * Small helpers for the HTTP code: they write dictionaries as JSON, describe a request as a curl
 * line for the log, and read typed values out of a list of key-value records. The typed readers
 * all go through the string lookup and touch their output only when they have a usable value, so a
 * caller can preset a default.
 */
#include "net/http/DataUtils.h"

#include "json/Json.h"

#include <charconv>

namespace Kavo::Core {

std::string DataUtils::ConvertToJSON(const OrderedDictionary& values) {
    // Starts as an object, so an empty dictionary gives {} and not null.
    pool::json::Json j = pool::json::Json::object();
    for (const auto& [k, v] : values) {
        j[k] = v;
    }
    return pool::json::Dump(j);
}

std::string DataUtils::ConvertToJSON(const std::map<std::string, std::vector<std::string>>& values) {
    pool::json::Json j = pool::json::Json::object();
    for (const auto& [k, v] : values) {
        j[k] = v;
    }
    return pool::json::Dump(j);
}

// Keeps the first letter as given and lowers the rest, so "POST" becomes "Post".
std::string DataUtils::GetCurlCommand(const std::string& method, const std::string& url) {
    std::string verb = method.empty() ? method : method.substr(0, 1);
    for (size_t i = 1; i < method.size(); ++i) {
        verb.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(method[i]))));
    }
    return "curl -X " + verb + " '" + url + "'";
}

// The first match wins among duplicate keys. A missing key and an empty value both give the empty
// text.
std::string DataUtils::GetValue(const std::vector<KeyValuePair>& pairs, const std::string& key) {
    for (const auto& p : pairs) {
        if (p.key == key) {
            return p.value;
        }
    }
    return "";
}

void DataUtils::GetValue(const std::vector<KeyValuePair>& pairs, const std::string& key, std::string& out) {
    std::string v = GetValue(pairs, key);
    if (!v.empty()) {
        out = v;
    }
}

void DataUtils::GetValue(const std::vector<KeyValuePair>& pairs, const std::string& key, int& out) {
    std::string v = GetValue(pairs, key);
    int parsed = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), parsed);
    // The whole text must be a number: "42" is stored, while "42x", " 42" and a number too large
    // for int leave the output alone.
    if (ec == std::errc() && end == v.data() + v.size() && !v.empty()) {
        out = parsed;
    }
}

void DataUtils::GetValue(const std::vector<KeyValuePair>& pairs, const std::string& key, bool& out) {
    int parsed = 0;
    bool any = false;
    std::string v = GetValue(pairs, key);
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), parsed);
    any = ec == std::errc() && end == v.data() + v.size() && !v.empty();
    if (any) {
        // "1" gives true and any other whole number false, so "2" is false; "true" is no number
        // and changes nothing.
        out = parsed == 1;
    }
}

// One unset or empty entry is enough for true; an empty list gives false.
bool DataUtils::IsNullOrEmpty(const std::vector<std::optional<std::string>>& values) {
    for (const auto& v : values) {
        if (!v || v->empty()) {
            return true;
        }
    }
    return false;
}

} // namespace Kavo::Core
