/*
 * Turns a failed API response into a dialog with a Persian title and message. Both Handle
 * overloads meet in the one taking a response, which picks a title and a fallback text from the
 * currency check or the status table. ResolveMessage then prefers whatever the response itself
 * says over that fallback. A currency shortage can instead lead to a yes/no dialog that opens the
 * shop. No state is kept between calls.
 */
#include "foundation/errors/ApiErrorHandler.h"

#include "engine/core/DateTime.h"
#include "foundation/errors/ApiErrorMessages.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/ui/UIController.h"
#include "foundation/util/Ordinal.h"

#include <array>

namespace Sorvel::UI {
namespace {

using foundation::Ordinal;
using Status = Kavo::Api::ResponseStatus;

// One row of the status table; its message is only a fallback for responses that bring no text of
// their own.
struct StatusText {
    Status status;
    const char* title; // null: the caller's title stays
    const char* message;
};

// Titles and fallback messages of the statuses that have their own.
constexpr std::array<StatusText, 12> kStatusTexts = {{
    {Status::INVALID_APP, "برنامه نامعتبر", "نسخه برنامه نامعتبر است. لطفاً با پشتیبانی تماس بگیرید."},
    {Status::INVALID_VERSION, "بروزرسانی لازم", "برنامه شما قدیمی است. لطفاً به آخرین نسخه بروزرسانی کنید."},
    {Status::BAD_REQUEST, nullptr, "درخواست نامعتبر است. لطفاً دوباره تلاش کنید."},
    {Status::NOT_AUTHENTICATED, "خطای نشست", "نشست شما منقضی شده است. لطفاً دوباره وارد شوید."},
    {Status::PERMISSION_DENIED, "عدم دسترسی", "شما اجازه انجام این عملیات را ندارید."},
    {Status::CONTENT_ERROR, "خطای محتوا", "فرمت محتوا پشتیبانی نمیشود یا نامعتبر است."},
    {Status::FAILED_DEPENDENCY, "خطای وابستگی",
     "عملیات بهدلیل خطا در یک سرویس وابست ناموفق بود. لطفاً بعداً دوباره تلاش کنید."},
    {Status::TOO_MANY_REQUESTS, "درخواست بیش از حد",
     "تعداد درخواستهای شما بیش از حد مجاز است. لطفاً کمی صبر کنید و دوباره تلاش کنید."},
    {Status::DataProcessingError, "خطای داده", "دریافت داده از سرور ناموفق بود. لطفاً دوباره تلاش کنید."},
    {Status::SERVER_ERROR, "خطای سرور", "سرور در حال حاضر در دسترس نیست. لطفاً بعداً دوباره تلاش کنید."},
    {Status::HTTP_ERROR, "خطای سرور", "سرور در حال حاضر در دسترس نیست. لطفاً بعداً دوباره تلاش کنید."},
    {Status::INTERNET_ERROR, "خطای شبکه", "اتصال اینترنت برقرار نیست. لطفاً اتصال خود را بررسی کنید."},
}};

constexpr const char* kNoReply = "پاسخی از سرور دریافت نشد. لطفاً دوباره تلاش کنید.";
constexpr const char* kShortageTitle = "اعتبار کافی نیست";
constexpr const char* kShortageMessage = "موجودی ارز شما کافی نیست.";

} // namespace

ApiErrorHandler::SimpleResponse::SimpleResponse(ResponseStatus status, std::string message,
                                                std::optional<std::vector<std::string>> errors)
    : status_(status), message_(std::move(message)), errors_(std::move(errors)) {}

const std::string& ApiErrorHandler::SimpleResponse::Date() const {
    // Returned by reference, so the text is kept in a member. Each call overwrites it with the
    // current time, which also changes what an earlier returned reference shows.
    date_ = engine::DateTime::UtcNow().ToRoundTrip();
    return date_;
}

void ApiErrorHandler::Handle(const IResponse* response, bool shopRedirect, const std::string& defaultTitle,
                             const std::string& defaultMessage, UIShowType showType) {
    // Without a response there is no status or error to read: the caller's title stays, but its
    // default message gives way to the no-reply text.
    if (!response) {
        ShowOk(defaultTitle, kNoReply, showType);
        return;
    }
    std::string title = defaultTitle;
    std::string fallback = defaultMessage;
    // Checked before the status table, so a shortage code wins whatever status came with it.
    if (IsNotEnoughCurrencyError(response)) {
        if (shopRedirect) {
            ShowNotEnoughCurrencyShopRedirect(response, showType);
            return;
        }
        title = kShortageTitle;
        fallback = kShortageMessage;
    } else {
        // A status without a row keeps both of the caller's defaults. BAD_REQUEST has a null
        // title, so it keeps the caller's title and replaces only the fallback message.
        for (const StatusText& s : kStatusTexts) {
            if (s.status == response->Status()) {
                if (s.title) {
                    title = s.title;
                }
                fallback = s.message;
                break;
            }
        }
    }
    ShowOk(title, ResolveMessage(response, fallback), showType);
}

void ApiErrorHandler::Handle(ResponseStatus status, const std::string& message,
                             const std::optional<std::vector<std::string>>& errors, bool shopRedirect,
                             const std::string& defaultTitle, const std::string& defaultMessage,
                             UIShowType showType) {
    // Lives only for this call. That is enough because the dialogs are handed strings, and neither
    // callback captures the response.
    const SimpleResponse response(status, message, errors);
    Handle(&response, shopRedirect, defaultTitle, defaultMessage, showType);
}

// Looks at the error codes only, not at the status or message; one matching code is enough.
bool ApiErrorHandler::IsNotEnoughCurrencyError(const IResponse* response) {
    if (!response || !response->Error()) {
        return false;
    }
    for (const std::string& code : *response->Error()) {
        if (code.empty()) {
            continue;
        }
        // Matches parts of a code regardless of case, so a longer code that contains one of these
        // also counts as a shortage.
        for (const char* part : {ERR_NOT_ENOUGH_CURRENCY, ERR_NOT_ENOUGH_COINS, ERR_NOT_ENOUGH_CASH,
                                 ERR_INSUFFICIENT_COIN, ERR_NOT_ENOUGH, ERR_INSUFFICIENT}) {
            if (Ordinal::ContainsIgnoreCase(code, part)) {
                return true;
            }
        }
    }
    return false;
}

// Tries, in order, the known text of the first code that has one, the response's message, the
// first non-empty raw code and the fallback. For the codes "" and "X", with no text known for "X"
// and an empty message, the user sees "X".
std::string ApiErrorHandler::ResolveMessage(const IResponse* response, const std::string& fallback) {
    if (!response) {
        return fallback;
    }
    const auto& errors = response->Error();
    if (errors) {
        for (const std::string& code : *errors) {
            // Empty codes are skipped without a lookup, and an empty known text counts as none, so
            // the search moves on to the next code.
            const std::string* message = code.empty() ? nullptr : ApiErrorMessages::TryGetMessage(code);
            if (message && !message->empty()) {
                return *message;
            }
        }
    }
    if (!response->Message().empty()) {
        return response->Message();
    }
    if (errors) {
        for (const std::string& code : *errors) {
            if (!code.empty()) {
                return code;
            }
        }
    }
    return fallback;
}

void ApiErrorHandler::ShowNotEnoughCurrencyShopRedirect(const IResponse* response, UIShowType showType) {
    // The question about visiting the shop goes on its own line below the resolved message.
    UIHelper::ShowYesNoDialog(
        kShortageTitle, ResolveMessage(response, kShortageMessage) + "\n" + "برای خرید ارز به فروشگاه بروید؟",
        "برو به فروشگاه", "خیر",
        [](UIHelper::YesNoResult result) {
            // Any other answer needs no action here.
            if (result == UIHelper::YesNoResult::Yes) {
                Zolt::UI::Controller::UIController::ShowDialogAsync("Shop", UIShowType::STACK);
            }
        },
        showType);
}

void ApiErrorHandler::ShowOk(const std::string& title, const std::string& message, UIShowType showType) {
    // The empty callback is there because nothing follows the user's OK.
    UIHelper::ShowOkDialog(title, message, [](UIHelper::OkResult) {}, showType);
}

} // namespace Sorvel::UI
