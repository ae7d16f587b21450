#pragma once

#include "foundation/models/Response.h"

#include <string>

namespace Kavo::Core {

// Tests over a reply envelope; a missing reply is a null pointer.
class ResponseExtensions {
public:
    static bool IsSuccess(const IResponse* resp) { return resp && resp->Status() == ResponseStatus::SUCCEED; }
    // True for no reply and for 499, 500, 600 and 700; false for 701 and every other code.
    static bool IsRetryable(const IResponse* resp);
    // "Status: {0} | Code: {1} | Message: {2} | Error: {3}", or "Null response".
    static std::string Describe(const IResponse* resp);
};

// Merging one member of a reply's raw "data" into a record that is already stored.
class ResponseMergeExtensions {
public:
    // The member of exactly that name in the raw "data" object, or null.
    static const pool::json::Json* GetBodyToken(const IResponse* resp, const std::string& propertyName);
    // Members present in the token overwrite, null and absent ones keep, lists append. False when the token does not
    // fit the target (the target is then unchanged).
    template <class T>
    static bool PopulateFromToken(T* target, const pool::json::Json* token) {
        if (!target || !token) {
            return true;
        }
        T copy = *target;
        if (!pool::json::Populate(copy, *token).Ok()) {
            return false;
        }
        *target = std::move(copy);
        return true;
    }
    // True when the member was there and merged.
    template <class T>
    static bool PopulateFromBody(const IResponse* resp, const std::string& propertyName, T* target) {
        const pool::json::Json* token = GetBodyToken(resp, propertyName);
        if (!token) {
            return false;
        }
        return PopulateFromToken(target, token);
    }
};

} // namespace Kavo::Core
