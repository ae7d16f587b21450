#pragma once

#include "engine/net/WebRequest.h"
#include "net/http/Requests.h"

#include <memory>

namespace Kavo::Core {

// Builds the platform request of each verb; a new one per request.
class IRequestFactory {
public:
    virtual ~IRequestFactory() = default;
    virtual std::shared_ptr<engine::net::WebRequest> Post(const IRequest<>& req, const IRequestPostData& data) = 0;
    virtual std::shared_ptr<engine::net::WebRequest> Get(const IRequest<>& req, const IRequestGetData& data) = 0;
    virtual std::shared_ptr<engine::net::WebRequest> Put(const IRequest<>& req, const IPutRequestData& data) = 0;
    virtual std::shared_ptr<engine::net::WebRequest> Delete(const IRequest<>& req, const IDeleteRequestData& data) = 0;
};

class RequestFactory : public IRequestFactory {
public:
    // The body is the JSON text (an unset one as the empty text); a form is never sent, the JSON text replaces it.
    std::shared_ptr<engine::net::WebRequest> Post(const IRequest<>& req, const IRequestPostData& data) override;
    std::shared_ptr<engine::net::WebRequest> Get(const IRequest<>& req, const IRequestGetData& data) override;
    std::shared_ptr<engine::net::WebRequest> Put(const IRequest<>& req, const IPutRequestData& data) override;
    // An unset JSON text sends no body; the empty text an empty one.
    std::shared_ptr<engine::net::WebRequest> Delete(const IRequest<>& req, const IDeleteRequestData& data) override;
};

} // namespace Kavo::Core
