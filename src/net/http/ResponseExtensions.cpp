/*
 * Sorts replies into those worth another try and those that are final, words them for the log, and
 * finds single members in their raw data. A null reply is accepted throughout.
 */
#include "net/http/ResponseExtensions.h"

namespace Kavo::Core {

bool ResponseExtensions::IsRetryable(const IResponse* resp) {
    if (!resp) {
        return true;
    }
    switch (resp->Status()) {
    case ResponseStatus::DataProcessingError:
    case ResponseStatus::SERVER_ERROR:
    case ResponseStatus::INTERNET_ERROR:
    case ResponseStatus::HTTP_ERROR: return true;
    // A status without a case above is final, so a new retryable one must be added there.
    default: return false;
    }
}

std::string ResponseExtensions::Describe(const IResponse* resp) {
    if (!resp) {
        return "Null response";
    }
    // The error list prints as its type name, as the original's formatter did.
    std::string error = resp->Error() ? "System.String[]" : "";
    return "Status: " + Kavo::Api::ToString(resp->Status()) + " | Code: " + std::to_string(resp->Code()) +
           " | Message: " + resp->Message() + " | Error: " + error;
}

const pool::json::Json* ResponseMergeExtensions::GetBodyToken(const IResponse* resp, const std::string& name) {
    if (!resp || !resp->RawBody() || !resp->RawBody()->is_object()) {
        return nullptr;
    }
    auto it = resp->RawBody()->find(name);
    // Points into the reply's own data, so it must not be used after the reply is gone.
    return it == resp->RawBody()->end() ? nullptr : &*it;
}

} // namespace Kavo::Core
