#pragma once

#include "foundation/models/ResponseStatus.h"
#include "json/Json.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kavo::Core {

using Kavo::Api::ResponseStatus;

// The read-only view of a reply envelope.
class IResponse {
public:
    virtual ~IResponse() = default;
    virtual ResponseStatus Status() const = 0;
    virtual const std::string& Message() const = 0;
    virtual const std::string& Date() const = 0;
    virtual std::int32_t Code() const = 0;
    // None when the reply carried no list (null or absent).
    virtual const std::optional<std::vector<std::string>>& Error() const = 0;
    virtual const std::string& RawJSON() const = 0;
    virtual const std::optional<pool::json::Json>& RawBody() const = 0;
};

// `Response<>` is the envelope without payload; `Response<T>` adds the typed "data".
template <class T = void>
class Response;

template <>
class Response<void> : public IResponse {
public:
    // The default date of a reply the client made up itself.
    static constexpr const char* DefaultDate = "0001-01-01T00:00:00";

    std::string date = DefaultDate;
    std::int32_t code = 0;
    std::string status;
    std::string message; // null reads as ""
    std::optional<std::vector<std::string>> error;
    std::string rawJSON;
    std::optional<pool::json::Json> rawBody;

    ResponseStatus Status() const override { return static_cast<ResponseStatus>(code); }
    const std::string& Message() const override { return message; }
    const std::string& Date() const override { return date; }
    std::int32_t Code() const override { return code; }
    const std::optional<std::vector<std::string>>& Error() const override { return error; }
    const std::string& RawJSON() const override { return rawJSON; }
    const std::optional<pool::json::Json>& RawBody() const override { return rawBody; }

    // Reads the envelope members of a reply text; false (with the reason) when the text is not a readable envelope:
    // not JSON, not an object, an embedded NUL, or a member of the wrong type.
    bool ReadEnvelope(const pool::json::Json& object, std::string* why);
    // The payload reader of the typed envelope; the plain envelope has none.
    virtual bool ReadData(const pool::json::Json&, std::string*) { return true; }
    virtual std::string TypeName() const { return "Response"; }
};

template <class T>
class Response : public Response<void> {
public:
    std::optional<T> data;
    const std::optional<T>& Body() const { return data; }

    bool ReadData(const pool::json::Json& object, std::string* why) override {
        auto it = object.find("data");
        if (it == object.end() || it->is_null()) {
            return true;
        }
        auto r = pool::json::Read<T>(*it);
        if (!r.Ok()) {
            if (why) {
                *why = "data." + r.GetError().Text();
            }
            return false;
        }
        data = std::move(r).Value();
        return true;
    }
    std::string TypeName() const override { return "Response`1"; }
    // The indented JSON text of the payload.
    std::string ToString() const { return data ? pool::json::Write(*data, pool::json::Format::Indented) : "null"; }
};

// Reads a whole reply text into `reply`; false when it is not a readable envelope of that type.
bool ReadReply(std::string_view text, Response<>& reply, std::string* why = nullptr);

// Fills rawJSON and rawBody from the reply text.
void AttachRaw(Response<>* reply, std::string_view text);

} // namespace Kavo::Core

namespace Kavo::Api {

// A failure the client made up: code and status name, message and error keys, no payload, no raw text, the default
// date. Turned into the request's own reply type by `MakeErrorReply`.
class ErrorResponse : public Kavo::Core::Response<void> {
public:
    ErrorResponse(ResponseStatus errorCode, std::vector<std::string> error, std::string message);
};

template <class R>
std::shared_ptr<R> MakeErrorReply(ResponseStatus errorCode, std::optional<std::vector<std::string>> error,
                                  std::string message) {
    auto r = std::make_shared<R>();
    r->code = static_cast<std::int32_t>(errorCode);
    r->status = ToString(errorCode);
    r->message = std::move(message);
    r->error = std::move(error);
    return r;
}

} // namespace Kavo::Api
