/*
 * Declares the requests that open, confirm, read and end a user's session or account, each as an
 * Endpoint whose base type fixes the HTTP verb and the payload. Two-step flows share one route and
 * differ by verb: a POST or DELETE starts the step, and a PUT to the same route completes it.
 * Endpoint keeps the callback given at construction, and each OnResponse decides how the reply is
 * passed on.
 */
#pragma once

#include "net/api/Endpoint.h"
#include "net/models/UserDataModel.h"

// The sign-in endpoints under "/app/auth".
namespace Tavrin::Network::Api {

using Kavo::Core::IDeleteRequest;
using Kavo::Core::IGetRequest;
using Kavo::Core::IPostRequest;
using Kavo::Core::IPutRequest;

class SignupAsGuestApi : public Endpoint<IPostRequest<Response<UserDataModel>>> {
public:
    explicit SignupAsGuestApi(std::function<void(const Reply&)> cb) : Endpoint("/app/auth/signup", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

// The reply carries no user data; that comes with the PUT of VerifySigninByMobileApi on the same
// route.
class SigninByMobileApi : public Endpoint<IPostRequest<Response<>>> {
public:
    explicit SigninByMobileApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/auth/signin/mobile", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

class VerifySigninByMobileApi : public Endpoint<IPutRequest<Response<UserDataModel>>> {
public:
    explicit VerifySigninByMobileApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/auth/signin/mobile", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

// Shares "/app/auth" with GetUserProfileApi, so only the verb tells the two apart: DELETE here,
// GET there.
class SignoutApi : public Endpoint<IDeleteRequest<Response<>>> {
public:
    explicit SignoutApi(std::function<void(const Reply&)> cb) : Endpoint("/app/auth", std::move(cb)) {
        JSONData = "";
    }
    void OnResponse(const Reply& reply) override;
};

class GetUserProfileApi : public Endpoint<IGetRequest<Response<UserDataModel>>> {
public:
    explicit GetUserProfileApi(std::function<void(const Reply&)> cb) : Endpoint("/app/auth", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

class AddMobileToProfileApi : public Endpoint<IPostRequest<Response<>>> {
public:
    explicit AddMobileToProfileApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/auth/profile/mobile", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

// Yields a UserDataModel, while the POST to this route yields no payload.
class VerifyAddMobileToProfileApi : public Endpoint<IPutRequest<Response<UserDataModel>>> {
public:
    explicit VerifyAddMobileToProfileApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/auth/profile/mobile", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

class DeleteAccountApi : public Endpoint<IDeleteRequest<Response<>>> {
public:
    explicit DeleteAccountApi(std::function<void(const Reply&)> cb) : Endpoint("/app/auth/account", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

// Completes what DeleteAccountApi starts: same route, but PUT instead of DELETE.
class VerifyDeleteAccountApi : public Endpoint<IPutRequest<Response<>>> {
public:
    explicit VerifyDeleteAccountApi(std::function<void(const Reply&)> cb)
        : Endpoint("/app/auth/account", std::move(cb)) {}
    void OnResponse(const Reply& reply) override;
};

} // namespace Tavrin::Network::Api
