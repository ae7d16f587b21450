#pragma once

#include "net/http/Requests.h"

#include <map>
#include <string>
#include <vector>

namespace Kavo::Core {

class DataUtils {
public:
    // Compact JSON text of the dictionary, keys in its order.
    static std::string ConvertToJSON(const OrderedDictionary& values);
    static std::string ConvertToJSON(const std::map<std::string, std::vector<std::string>>& values);
    // "curl -X <Verb> '<url>'" with the verb spelled Get, Post, Put or Delete.
    static std::string GetCurlCommand(const std::string& method, const std::string& url);
    // A socket failure of a name lookup (host not found, or not found yet).
    static bool IsDnsError(int socketErrorCode) { return socketErrorCode == 11001 || socketErrorCode == 11002; }

    static std::string GetValue(const std::vector<KeyValuePair>& pairs, const std::string& key);
    // Leaves `out` unchanged when the value is empty.
    static void GetValue(const std::vector<KeyValuePair>& pairs, const std::string& key, std::string& out);
    // Leaves `out` unchanged when the value does not parse.
    static void GetValue(const std::vector<KeyValuePair>& pairs, const std::string& key, int& out);
    // Whether the value parses as 1; unchanged when it does not parse.
    static void GetValue(const std::vector<KeyValuePair>& pairs, const std::string& key, bool& out);
    static bool IsNullOrEmpty(const std::vector<std::optional<std::string>>& values);
};

} // namespace Kavo::Core
