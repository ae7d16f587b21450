/*
 * Masks account data in text bound for the log. Parsed JSON is walked member by member: a secret
 * name hides its whole value, and other strings are searched for phone numbers. Text that is not
 * JSON has no names to go by, so it gets the phone search alone. Header lists use the same name
 * test and the same search.
 */
#include "net/http/LogRedaction.h"

#include "json/Json.h"

#include <algorithm>
#include <cctype>

namespace Kavo::Core {

namespace {

using pool::json::Json;

// Compares the whole name without regard to case: "Set-Cookie" matches, "sessionCount" does not.
bool SecretKey(const std::string& key) {
    std::string k;
    for (char c : key) {
        k.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    }
    return k == "session" || k == "mobile" || k == "phone" || k == "phonenumber" || k == "otpcode" || k == "otp" ||
           k == "cookie" || k == "set-cookie" || k == "token" || k == "firebasetoken" || k == "voicetoken" ||
           k == "voicechattoken";
}

void Walk(Json& j) {
    if (j.is_object()) {
        for (auto& [key, value] : j.items()) {
            // The mask replaces objects and arrays whole, with no look inside. A null stays, so
            // the log still shows that the value was absent.
            if (SecretKey(key) && !value.is_null()) {
                value = LogRedaction::Mask;
            } else {
                Walk(value);
            }
        }
    } else if (j.is_array()) {
        for (auto& v : j) {
            Walk(v);
        }
    } else if (j.is_string()) {
        std::string masked = LogRedaction::PhoneNumbers(j.get_ref<const std::string&>());
        if (masked != j.get_ref<const std::string&>()) {
            j = masked;
        }
    }
}

bool Digit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Takes each run of digits as a unit, so a phone-like part of a longer number, such as a 13-digit
// id, is not cut out of it. Besides the two forms with 09 and +98, it masks 98 and ten digits
// without the plus. Each branch moves i forward, which ends the loop.
std::string LogRedaction::PhoneNumbers(std::string_view text) {
    std::string out;
    size_t i = 0;
    while (i < text.size()) {
        size_t start = i;
        bool plus = text[i] == '+';
        size_t j = plus ? i + 1 : i;
        size_t runEnd = j;
        while (runEnd < text.size() && Digit(text[runEnd])) {
            ++runEnd;
        }
        size_t digits = runEnd - j;
        bool beforeOk = start == 0 || !Digit(text[start - 1]);
        bool phone = beforeOk && ((plus && digits == 12 && text.substr(j, 2) == "98") ||
                                  (!plus && digits == 11 && text.substr(j, 2) == "09") ||
                                  (!plus && digits == 12 && text.substr(j, 2) == "98"));
        if (phone) {
            // A leading plus is replaced together with the digits, since i jumps from it to the
            // end of the run.
            out += Mask;
            i = runEnd;
        } else if (digits > 0) {
            out.append(text.substr(start, runEnd - start));
            i = runEnd;
        } else {
            out.push_back(text[i]);
            ++i;
        }
    }
    return out;
}

std::string LogRedaction::Body(std::string_view text) {
    auto parsed = pool::json::ParseJson(text);
    if (!parsed.Ok()) {
        return PhoneNumbers(text);
    }
    Json j = std::move(parsed).Value();
    Walk(j);
    return pool::json::Dump(j);
}

Json LogRedaction::Value(Json value) {
    Walk(value);
    return value;
}

std::string LogRedaction::Headers(const std::vector<std::pair<std::string, std::string>>& headers) {
    Json j = Json::object();
    for (const auto& [name, value] : headers) {
        // Lines that repeat a name share one member, so the last one is what the log shows.
        j[name] = SecretKey(name) ? std::string(Mask) : PhoneNumbers(value);
    }
    return pool::json::Dump(j);
}

} // namespace Kavo::Core
