/*
 * Maps each verb to a platform request, with the address built by UrlUtils; the body is taken from
 * the request's JSON text, and a GET carries its parameters in the address.
 */
#include "net/http/RequestFactory.h"

#include "net/http/UrlUtils.h"

namespace Kavo::Core {

using engine::net::WebRequest;

std::shared_ptr<WebRequest> RequestFactory::Post(const IRequest<>& req, const IRequestPostData& data) {
    return WebRequest::Post(UrlUtils::BuildUrl(req), data.JSONData.value_or(""));
}

std::shared_ptr<WebRequest> RequestFactory::Get(const IRequest<>& req, const IRequestGetData& data) {
    return WebRequest::Get(UrlUtils::EncodeGetUrl(req, data.Params));
}

std::shared_ptr<WebRequest> RequestFactory::Put(const IRequest<>& req, const IPutRequestData& data) {
    // An unset text becomes an empty one, as for Post; only Delete passes the difference on.
    return WebRequest::Put(UrlUtils::BuildUrl(req), data.JSONData.value_or(""));
}

std::shared_ptr<WebRequest> RequestFactory::Delete(const IRequest<>& req, const IDeleteRequestData& data) {
    return WebRequest::Delete(UrlUtils::BuildUrl(req), data.JSONData);
}

} // namespace Kavo::Core
