#pragma once

#include "foundation/models/Response.h"
#include "foundation/ui/UIShowType.h"

#include <optional>
#include <string>
#include <vector>

namespace Sorvel::UI {

using Zolt::UI::Controller::UIShowType;

// Turns a failed server reply into one OK popup with a Persian title and message, or, for a coin or cash shortage
// when asked, into a yes/no popup that offers the shop.
class ApiErrorHandler {
public:
    using IResponse = Kavo::Core::IResponse;
    using ResponseStatus = Kavo::Api::ResponseStatus;

    static constexpr const char* ERR_NOT_ENOUGH_CURRENCY = "err_game_notEnoughCurrency";
    static constexpr const char* ERR_NOT_ENOUGH_COINS = "err_game_notEnoughCoins";
    static constexpr const char* ERR_NOT_ENOUGH_CASH = "err_game_notEnoughCash";
    static constexpr const char* ERR_INSUFFICIENT_COIN = "err_match_matchRequest_insufficientCoin";
    static constexpr const char* ERR_NOT_ENOUGH = "notEnough";
    static constexpr const char* ERR_INSUFFICIENT = "insufficient";

    static inline const std::string DefaultTitle = "خطا";
    static inline const std::string DefaultMessage = "عملیات ناموفق بود. لطفاً دوباره تلاش کنید.";

    // A reply made of a status, a message and error codes.
    class SimpleResponse final : public IResponse {
    public:
        SimpleResponse(ResponseStatus status, std::string message, std::optional<std::vector<std::string>> errors);
        ResponseStatus Status() const override { return status_; }
        const std::string& Message() const override { return message_; }
        // The current UTC time at each read.
        const std::string& Date() const override;
        std::int32_t Code() const override { return static_cast<std::int32_t>(status_); }
        const std::optional<std::vector<std::string>>& Error() const override { return errors_; }
        const std::string& RawJSON() const override { return none_; }
        const std::optional<pool::json::Json>& RawBody() const override { return noBody_; }

    private:
        ResponseStatus status_;
        std::string message_;
        std::optional<std::vector<std::string>> errors_;
        mutable std::string date_;
        std::string none_;
        std::optional<pool::json::Json> noBody_;
    };

    static void Handle(const IResponse* response, bool shopRedirect = false, const std::string& defaultTitle = DefaultTitle,
                       const std::string& defaultMessage = DefaultMessage,
                       UIShowType showType = UIShowType::OVER_CURRENT);
    static void Handle(ResponseStatus status, const std::string& message,
                       const std::optional<std::vector<std::string>>& errors = std::nullopt, bool shopRedirect = false,
                       const std::string& defaultTitle = DefaultTitle, const std::string& defaultMessage = DefaultMessage,
                       UIShowType showType = UIShowType::OVER_CURRENT);

    // Some error code names a shortage of coins, cash or currency (any code containing "notEnough" or
    // "insufficient", ignoring case).
    static bool IsNotEnoughCurrencyError(const IResponse* response);
    // The table's message of the first code it knows, else the server's message, else the first code, else
    // `fallback`.
    static std::string ResolveMessage(const IResponse* response, const std::string& fallback);
    static void ShowNotEnoughCurrencyShopRedirect(const IResponse* response, UIShowType showType);
    static void ShowOk(const std::string& title, const std::string& message, UIShowType showType);
};

} // namespace Sorvel::UI
