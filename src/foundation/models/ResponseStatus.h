#pragma once

#include <cstdint>
#include <string>

namespace Kavo::Api {

// The envelope's result codes. 600, 700 and 701 are made by the client itself; a number without a name is kept.
enum class ResponseStatus : std::int32_t {
    UNKNOWN_ERROR = 0,
    SUCCEED = 200,
    FAILED = 2,
    INVALID_APP = 100,
    INVALID_VERSION = 101,
    INVALID_OTP = 103,
    INVALID_INPUT = 104,
    INVALID_PASSWORD = 105,
    USER_EXIST = 106,
    USER_DOES_NOT_EXIST = 107,
    CREATE_PLAYER_ERR = 112,
    PLAYER_UPDATE_ERR = 113,
    UPDATE_USER_ERR = 114,
    CREATE_USER_ERR = 116,
    GET_USER_PLAYERS_ERR = 117,
    SHOW_USER_INFORMATION_ERR = 119,
    FCM_TOKEN_UPDATE_FAILED = 122,
    FCM_TOKEN_IS_EMPTY = 123,
    PLAYER_DOSES_NOT_EXIT = 124,
    OTP_LIMIT_TIME = 125,
    BAD_REQUEST = 400,
    NOT_AUTHENTICATED = 401,
    PERMISSION_DENIED = 403,
    DEVICE_NOT_FOUND = 404,
    CONTENT_ERROR = 415,
    TOO_MANY_REQUESTS = 429,
    FAILED_DEPENDENCY = 424,
    DataProcessingError = 499,
    SERVER_ERROR = 500,
    INTERNET_ERROR = 600,
    HTTP_ERROR = 700,
    MODEL_MISMATCH_ERR = 701,
};

// The member's name, or the decimal number for a code without one.
std::string ToString(ResponseStatus status);

} // namespace Kavo::Api
