/*
 * Turns reply text into an envelope and its payload, and builds the failures the client makes up.
 * ReadReply parses the text, lets ReadEnvelope take the shared members, then calls the virtual
 * ReadData so the reply's own type reads "data". It leaves rawJSON and rawBody alone; AttachRaw
 * fills those in a separate call that parses the text again.
 */
#include "foundation/models/Response.h"

namespace Kavo::Core {

using pool::json::Json;

// Members are stored as they are read, so a failure keeps the earlier ones: with a good date and a
// bad code, `date` is already replaced. An absent or null member keeps its previous value.
bool Response<void>::ReadEnvelope(const Json& object, std::string* why) {
    auto fail = [why](std::string text) {
        if (why) {
            *why = std::move(text);
        }
        return false;
    };
    if (auto it = object.find("date"); it != object.end() && !it->is_null()) {
        if (!it->is_string()) {
            return fail("date: expected date-time text");
        }
        date = it->get<std::string>();
    }
    if (auto it = object.find("code"); it != object.end() && !it->is_null()) {
        auto r = pool::json::Read<std::int32_t>(*it);
        if (!r.Ok()) {
            return fail("code: " + r.GetError().Text());
        }
        code = r.Value();
    }
    for (auto [key, target] : {std::pair{"status", &status}, std::pair{"message", &message}}) {
        if (auto it = object.find(key); it != object.end() && !it->is_null()) {
            if (!it->is_string()) {
                return fail(std::string(key) + ": expected string");
            }
            *target = it->get<std::string>();
        }
    }
    if (auto it = object.find("error"); it != object.end() && !it->is_null()) {
        auto r = pool::json::Read<std::vector<std::string>>(*it);
        if (!r.Ok()) {
            return fail("error: " + r.GetError().Text());
        }
        error = std::move(r).Value();
    }
    return true;
}

bool ReadReply(std::string_view text, Response<>& reply, std::string* why) {
    auto parsed = pool::json::ParseJson(text);
    if (!parsed.Ok()) {
        if (why) {
            *why = parsed.GetError().Text();
        }
        return false;
    }
    const Json& j = parsed.Value();
    if (!j.is_object()) {
        if (why) {
            *why = "the reply is not a JSON object";
        }
        return false;
    }
    // The payload is read only after the envelope succeeds, so `why` holds the first failure.
    return reply.ReadEnvelope(j, why) && reply.ReadData(j, why);
}

void AttachRaw(Response<>* reply, std::string_view text) {
    if (!reply) {
        return;
    }
    reply->rawJSON = std::string(text);
    // Cleared first, so empty or unreadable text cannot leave an earlier reply's body behind.
    reply->rawBody.reset();
    if (text.empty()) {
        return;
    }
    auto parsed = pool::json::ParseJson(text);
    if (parsed.Ok() && parsed.Value().is_object()) {
        auto it = parsed.Value().find("data");
        if (it != parsed.Value().end()) {
            reply->rawBody = *it;
        }
    }
}

} // namespace Kavo::Core

namespace Kavo::Api {

ErrorResponse::ErrorResponse(ResponseStatus errorCode, std::vector<std::string> errorKeys, std::string text) {
    // Code and status come from one value and so agree: INTERNET_ERROR gives 600 and
    // "INTERNET_ERROR".
    code = static_cast<std::int32_t>(errorCode);
    status = ToString(errorCode);
    message = std::move(text);
    error = std::move(errorKeys);
}

} // namespace Kavo::Api
