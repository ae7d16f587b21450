#pragma once

#include "foundation/models/Response.h"
#include "net/http/Requests.h"
#include "net/http/UrlUtils.h"

#include <functional>
#include <string>
#include <utility>

namespace Tavrin::Network::Api {

template <class X = void>
using Response = Kavo::Core::Response<X>;

// The part every endpoint shares: a route fixed at construction, API version "1" and the caller's callback.
template <class Base>
class Endpoint : public Base {
public:
    using Reply = typename Base::ReplyType;
    Endpoint(std::string route, std::function<void(const Reply&)> callback) : route_(std::move(route)) {
        this->onResponse = std::move(callback);
    }
    std::string Route() const override { return route_; }
    std::string ApiVersion() const override { return "1"; }

protected:
    // The caller's callback with the whole reply, when there is one.
    void Callback(const Reply& reply) const {
        if (this->onResponse) {
            this->onResponse(reply);
        }
    }
    // A path argument from data, escaped so it stays one segment.
    static std::string Segment(const std::string& value) { return Kavo::Core::UrlUtils::EscapePathSegment(value); }

private:
    std::string route_;
};

} // namespace Tavrin::Network::Api
