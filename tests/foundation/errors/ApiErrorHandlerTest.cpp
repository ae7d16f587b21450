/*
 * Checks how a failed server response becomes a Persian popup, and how the profile dialogs open.
 * ApiErrorHandler picks a title and a message from the status, the error codes and the server's
 * own text, then opens an OkPopup, or a YesNoPopup when a currency shortage may lead to the shop.
 * The tests call it on top of PageFixture, run the interface for a moment and read the texts from
 * the page that opened. The message table is tested by itself, without any interface.
 */
#include "../ui/PageFixture.h"

#include "foundation/okpopup/OkPopup.h"
#include "foundation/dialogs/UIExtension.h"
#include "foundation/yesnopopup/YesNoPopup.h"
#include "foundation/errors/ApiErrorHandler.h"
#include "foundation/errors/ApiErrorMessages.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/errors/PageTargets.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <utility>

using namespace pagetest;
using namespace Zolt::UI::Controller::Example;
using Sorvel::UI::ApiErrorHandler;
using Sorvel::UI::ApiErrorMessages;
using Sorvel::UI::UIHelper;
using Status = Kavo::Api::ResponseStatus;
using Codes = std::optional<std::vector<std::string>>;

namespace {

class ApiErrorHandlerTest : public PageFixture {
protected:
    void SetUp() override {
        PageFixture::SetUp();
        ui::UIController::uiFactory();
    }
    // The popup the handler opened: its page name, title and message.
    struct Shown {
        std::string page, title, message;
    };
    // Reads the open popup and then closes it, so it can be called once for each Handle. The first
    // Run gives the popup time to load, and the last one lets it go before the next case. If no
    // page or another kind of page is open, all three strings stay empty and the comparison of the
    // page name fails.
    Shown Current() {
        Run(0.2);
        auto* page = dynamic_cast<ui::UserInterface*>(ui::UIController::CurrentWindow());
        Shown s;
        if (auto* ok = dynamic_cast<OkPopup*>(page)) {
            s = {"OkPopup", UIExtension::GetText(ok->titleText.Get()), UIExtension::GetText(ok->messageText.Get())};
        } else if (auto* yn = dynamic_cast<YesNoPopup*>(page)) {
            s = {"YesNoPopup", UIExtension::GetText(yn->titleText.Get()), UIExtension::GetText(yn->messageText.Get())};
        }
        if (page) {
            page->Close();
            Run(0.5);
        }
        return s;
    }
};

} // namespace

TEST_F(ApiErrorHandlerTest, TitleAndMessageForEveryStatusAndCode) {
    const std::string network = "اتصال اینترنت برقرار نیست. لطفاً اتصال خود را بررسی کنید.";
    const std::string server = "سرور در حال حاضر در دسترس نیست. لطفاً بعداً دوباره تلاش کنید.";
    struct Case {
        const char* what;
        Status status;
        std::string message;
        Codes errors;
        std::string title, shown;
    };
    // An empty {} in the errors column means no code list at all, while Codes({...}) passes one.
    // With codes, the rows show this order: the table's text for the first code it knows, then the
    // server's message, then the first non-empty code itself. So {"", "err_weird"} with no message
    // shows "err_weird" and not the text for status 400. Without codes the status decides, and the
    // caller's default message remains for statuses that have no text. A shortage code sets the
    // title even over a status that has its own, as the err_x_NotEnoughGems row with status 500
    // shows.
    const Case cases[] = {
        {"100", Status::INVALID_APP, "", {}, "برنامه نامعتبر", "نسخه برنامه نامعتبر است. لطفاً با پشتیبانی تماس بگیرید."},
        {"101", Status::INVALID_VERSION, "", {}, "بروزرسانی لازم",
         "برنامه شما قدیمی است. لطفاً به آخرین نسخه بروزرسانی کنید."},
        {"400 keeps the caller's title", Status::BAD_REQUEST, "", {}, "عنوان من",
         "درخواست نامعتبر است. لطفاً دوباره تلاش کنید."},
        {"401 whatever the caller's title", Status::NOT_AUTHENTICATED, "", {}, "خطای نشست",
         "نشست شما منقضی شده است. لطفاً دوباره وارد شوید."},
        {"403", Status::PERMISSION_DENIED, "", {}, "عدم دسترسی", "شما اجازه انجام این عملیات را ندارید."},
        {"415", Status::CONTENT_ERROR, "", {}, "خطای محتوا", "فرمت محتوا پشتیبانی نمیشود یا نامعتبر است."},
        {"424", Status::FAILED_DEPENDENCY, "", {}, "خطای وابستگی",
         "عملیات بهدلیل خطا در یک سرویس وابست ناموفق بود. لطفاً بعداً دوباره تلاش کنید."},
        {"429", Status::TOO_MANY_REQUESTS, "", {}, "درخواست بیش از حد",
         "تعداد درخواستهای شما بیش از حد مجاز است. لطفاً کمی صبر کنید و دوباره تلاش کنید."},
        {"499", Status::DataProcessingError, "", {}, "خطای داده", "دریافت داده از سرور ناموفق بود. لطفاً دوباره تلاش کنید."},
        {"500", Status::SERVER_ERROR, "", {}, "خطای سرور", server},
        {"700", Status::HTTP_ERROR, "", {}, "خطای سرور", server},
        {"600", Status::INTERNET_ERROR, "", {}, "خطای شبکه", network},
        {"200 and unknown statuses keep both defaults", Status::SUCCEED, "", {}, "عنوان من", "پیش‌فرض من"},
        {"a number without a name", static_cast<Status>(777), "", {}, "عنوان من", "پیش‌فرض من"},
        {"500 with a known code: the table, not the server's text", Status::SERVER_ERROR, "Item missing",
         Codes({"err_game_itemNotFound"}), "خطای سرور", "آیتم یافت نشد."},
        {"codes ignore case", Status::BAD_REQUEST, "", Codes({"ERR_AUTH_USERNOTFOUND"}), "عنوان من", "کاربر یافت نشد."},
        {"the first code the table knows", Status::BAD_REQUEST, "", Codes({"", "err_weird", "no_internet"}), "عنوان من",
         network},
        {"an unknown code: the server's message", Status::BAD_REQUEST, "پیام سرور", Codes({"err_weird"}), "عنوان من",
         "پیام سرور"},
        {"an unknown code and no message: the code", Status::BAD_REQUEST, "", Codes({"", "err_weird"}), "عنوان من",
         "err_weird"},
        {"a shortage without the shop", Status::BAD_REQUEST, "", Codes({"err_game_notEnoughCoins"}), "اعتبار کافی نیست",
         "سکه کافی نیست."},
        {"a shortage code the table lacks: the shortage fallback", Status::SERVER_ERROR, "",
         Codes({"err_x_NotEnoughGems"}), "اعتبار کافی نیست", "err_x_NotEnoughGems"},
        {"an own code: our message", Status::BAD_REQUEST, "", Codes({"err_game_freeCoinNotReady"}), "عنوان من",
         "سکه رایگان هنوز آماده نیست. لطفاً کمی بعد دوباره تلاش کنید."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The false means that the shop is not to be offered, so even the shortage rows must end
        // in an OkPopup. The last two arguments are the caller's title and default message, which
        // the expected columns repeat wherever the status doesn't replace them.
        ApiErrorHandler::Handle(c.status, c.message, c.errors, false, "عنوان من", "پیش‌فرض من");
        const Shown s = Current();
        EXPECT_EQ(s.page, "OkPopup");
        EXPECT_EQ(s.title, c.title);
        EXPECT_EQ(s.message, c.shown);
    }
    // A null response is accepted: it keeps the caller's title and says that the server did not
    // answer.
    ApiErrorHandler::Handle(nullptr, false, "عنوان من");
    const Shown none = Current();
    EXPECT_EQ(none.title, "عنوان من");
    EXPECT_EQ(none.message, "پاسخی از سرور دریافت نشد. لطفاً دوباره تلاش کنید.");
    ApiErrorHandler::Handle(Status::INTERNET_ERROR, "", std::nullopt);
    EXPECT_EQ(Current().title, "خطای شبکه") << "the default arguments";
}

TEST_F(ApiErrorHandlerTest, AShortageWithTheShopOffersItAndYesOpensTheShop) {
    std::vector<std::string> loads;
    // Records each page name as its loading starts, which gives the order of pages. The lambda
    // refers to the local vector, so the subscription has to end with this scope.
    engine::ScopedSubscription sub(ui::UIController::onPageLoadStart, ui::UIController::onPageLoadStart.Subscribe(
                                                                        [&](const std::string& n) { loads.push_back(n); }));
    // "insufficientLevel" contains "insufficient": it offers the coin shop too, with the level message.
    ApiErrorHandler::Handle(Status::BAD_REQUEST, "", Codes({"err_match_matchRequest_insufficientLevel"}), true);
    Run(0.5);
    // The window is read directly and not through Current, which would close the popup before a
    // button could be pressed.
    auto* yn = dynamic_cast<YesNoPopup*>(ui::UIController::CurrentWindow());
    ASSERT_TRUE(yn);
    EXPECT_EQ(UIExtension::GetText(yn->titleText.Get()), "اعتبار کافی نیست");
    // The text is the table's message for the code, a line break, and the question about going to
    // the shop.
    EXPECT_EQ(UIExtension::GetText(yn->messageText.Get()),
              "سطح شما برای درخواست این مسابقه خیلی پایین است.\nبرای خرید ارز به فروشگاه بروید؟");
    EXPECT_EQ(UIExtension::GetText(yn->yesButton.Get()), "برو به فروشگاه");
    EXPECT_EQ(UIExtension::GetText(yn->noButton.Get()), "خیر");
    yn->YesButtonClicked();
    Run(0.3);
    // The popup comes first and the shop second; the shop's load starts only after Yes.
    EXPECT_EQ(loads, (std::vector<std::string>{"YesNoPopup", "Shop"}));

    // Cleared so that the last check sees only what the second popup causes: its own load and
    // nothing after No.
    loads.clear();
    ApiErrorHandler::Handle(Status::BAD_REQUEST, "", Codes({"err_game_notEnoughCash"}), true);
    Run(0.5);
    auto* again = dynamic_cast<YesNoPopup*>(ui::UIController::CurrentWindow());
    ASSERT_TRUE(again);
    EXPECT_EQ(UIExtension::GetText(again->messageText.Get()), "وجه نقد کافی نیست.\nبرای خرید ارز به فروشگاه بروید؟");
    again->NoButtonClicked();
    Run(0.3);
    EXPECT_EQ(loads, std::vector<std::string>{"YesNoPopup"}) << "no shop on No";
}

TEST_F(ApiErrorHandlerTest, TheShortageTestLooksAtEveryNonEmptyCode) {
    struct Case {
        Codes errors;
        bool shortage;
    };
    // A shortage is a code with "notEnough" or "insufficient" anywhere inside it. One such code at
    // any place in the list is enough, as in the fourth row, where it comes second and with
    // NOTENOUGH in capitals. A missing list, an empty list and an empty code all count as no
    // shortage.
    const Case cases[] = {
        {std::nullopt, false},
        {Codes({}), false},
        {Codes({"", "err_game_itemNotFound"}), false},
        {Codes({"err_game_itemNotFound", "err_game_NOTENOUGHcurrency"}), true},
        {Codes({"x_insufficient_y"}), true},
        {Codes({"err_match_matchRequest_insufficientCoin"}), true},
    };
    for (const Case& c : cases) {
        const ApiErrorHandler::SimpleResponse r(Status::BAD_REQUEST, "", c.errors);
        EXPECT_EQ(ApiErrorHandler::IsNotEnoughCurrencyError(&r), c.shortage);
    }
    EXPECT_FALSE(ApiErrorHandler::IsNotEnoughCurrencyError(nullptr));
    // Built from plain values, as a caller without a real response would do. Code gives the
    // numeric value of the status, and Date is filled in although no date was passed.
    const ApiErrorHandler::SimpleResponse r(Status::SERVER_ERROR, "m", std::nullopt);
    EXPECT_EQ(r.Code(), 500);
    EXPECT_FALSE(r.Date().empty());
}

TEST(ApiErrorMessagesTest, EveryCodeHasOneShortSentenceAndTheQuotedOnesAreExact) {
    const auto& table = ApiErrorMessages::Messages();
    // A row added to or removed from the table has to be matched here, so that no code appears or
    // disappears unnoticed.
    EXPECT_EQ(table.size(), 93u);
    for (const auto& [code, message] : table) {
        SCOPED_TRACE(code);
        // An ASSERT and not an EXPECT, because back() on an empty string in the next check would
        // be undefined behaviour.
        ASSERT_FALSE(message.empty());
        EXPECT_EQ(message.back(), '.');
        // The two byte pairs are the UTF-8 forms of U+064A and U+0643. They look much like the
        // Persian letters U+06CC and U+06A9 but compare as different text, so they are searched
        // for as bytes.
        EXPECT_EQ(message.find("\xD9\x8A"), std::string::npos) << "Arabic yeh instead of the Persian one";
        EXPECT_EQ(message.find("\xD9\x83"), std::string::npos) << "Arabic kaf instead of the Persian one";
    }
    // The rows whose texts are given, byte for byte.
    const std::pair<const char*, const char*> given[] = {
        {"no_internet", "اتصال اینترنت برقرار نیست. لطفاً اتصال خود را بررسی کنید."},
        {"connection_timeout", "اتصال به سرور قطع شد (timeout). لطفاً اتصال خود را بررسی و دوباره تلاش کنید."},
        {"server_no_response", "پاسخی از سرور دریافت نشد. لطفاً دوباره تلاش کنید."},
        {"request_aborted", "درخواست ناموفق بود. لطفاً اتصال خود را بررسی و دوباره تلاش کنید."},
        {"failed_to_deserialize", "دریافت داده از سرور ناموفق بود. لطفاً دوباره تلاش کنید."},
        {"failed_to_deserialize_error", "خطای سرور. لطفاً بعداً دوباره تلاش کنید."},
        {"err_game_notEnoughCoins", "سکه کافی نیست."},
        {"err_game_notEnoughCash", "وجه نقد کافی نیست."},
        {"err_match_matchRequest_insufficientCoin", "سکه کافی برای این مسابقه وجود ندارد."},
        {"err_match_matchRequest_insufficientLevel", "سطح شما برای درخواست این مسابقه خیلی پایین است."},
        {"err_auth_sessionExpired", "نشست منقضی شده است، لطفا دوباره وارد شوید."},
        {"err_auth_unauthorized", "لطفاً وارد شوید."},
        {"err_socket_multiSessionNotAllowed", "استفاده همزمان از چند نشست مجاز نیست."},
        {"err_socket_match_notYourTurn", "نوبت شما نیست."},
        {"err_game_match_userIsBusy", "کاربر در حال حاضر در مسابقه دیگری مشغول است."},
        {"err_socket_making_makingIsExpired", "زمان لابی یافتن حریف به پایان رسیده است."},
        {"err_game_itemAlreadyOwned", "شما قبلاً مالک این آیتم هستید."},
        {"err_game_itemNotFound", "آیتم یافت نشد."},
        {"err_auth_userNotFound", "کاربر یافت نشد."},
        {"err_unhandled", "یک خطای غیرمنتظره رخ داده است."},
    };
    for (const auto& [code, text] : given) {
        SCOPED_TRACE(code);
        // The lookup returns a pointer that is null for an unknown code, so it is asserted before
        // being dereferenced.
        ASSERT_NE(ApiErrorMessages::TryGetMessage(code), nullptr);
        EXPECT_EQ(*ApiErrorMessages::TryGetMessage(code), text);
    }
    // Our own rows join the verb prefix and the plural suffix with a zero-width non-joiner, never a space.
    for (const auto& row : table) {
        // The lambda below captures row itself, since capturing the names of a structured binding
        // is not allowed before C++20.
        const auto& [code, message] = row;
        // Rows from the list above are skipped: their wording is fixed byte for byte, so the
        // spacing rule is applied to the remaining rows only.
        if (std::any_of(std::begin(given), std::end(given), [&row](const auto& g) { return row.first == g.first; })) {
            continue;
        }
        SCOPED_TRACE(code);
        // The added spaces let a prefix at the very start of a message match as well. Each pattern
        // has a space on both sides, so it finds the particle only as a separate word and not as a
        // part of a longer one.
        const std::string spaced = " " + message + " ";
        for (const char* loose : {" می ", " نمی ", " ها ", " های ", " هایی "}) {
            EXPECT_EQ(spaced.find(loose), std::string::npos) << "'" << loose << "' stands apart";
        }
    }
    // One row checked in full, with the zero-width non-joiner written as an escape because it
    // can't be seen in the source.
    EXPECT_EQ(*ApiErrorMessages::TryGetMessage("err_ms_actionNotFound"), "این درخواست پشتیبانی نمی\u200cشود.");
    // An empty code and an unknown one both give null and not an empty text, so a caller can tell
    // that it has to fall back to something else.
    EXPECT_EQ(ApiErrorMessages::TryGetMessage(""), nullptr);
    EXPECT_EQ(ApiErrorMessages::TryGetMessage("err_nothing"), nullptr);
}

namespace {

// A page that takes what the public-profile opener fills, as the real page does.
class ProfileTargetPage : public ui::UserInterface, public Sorvel::UI::IPublicProfileTarget {
public:
    // Only stores the id, so the test can see that the opener called it and with which player.
    void Configure(std::string userId) override { targetUserId = std::move(userId); }
    std::string targetUserId;
};

} // namespace

TEST_F(ApiErrorHandlerTest, ProfileOpenersFillTheirPageAndAWrongPageBlocksNothing) {
    // A page named "PublicProfile" that is not the profile page: nothing is shown and the loading overlay is free.
    OpenFixtureContent("", {{"PublicProfile.json", R"({"name": "P", "active": false, "components": [{"type": "Canvas"},
                              {"type": "UserInterface"}]})"}},
                       R"("PublicProfile": {"type": "template", "file": "PublicProfile.json"})");
    // The page loads under the right name, but its component is a plain UserInterface that can't
    // take a user id. The opener must then give the instance back and clear its pending load,
    // because an entry left behind would keep the loading overlay up.
    UIHelper::ShowPublicProfileDialog("u1");
    Run(0.3);
    EXPECT_EQ(ui::UIController::CurrentWindow(), nullptr);
    EXPECT_TRUE(ui::LoadingOverlay::_pendingLoads.empty());
    EXPECT_EQ(engine::ContentCatalogue::Shared().LiveInstances(), 0u) << "the unused page was given back";
    // This content has no entry for the report page, so here the load itself fails, unlike the
    // case above where only the type is wrong. The outcome for the user is the same: no window
    // opens.
    UIHelper::ShowReportUserDialog("u1", "m1"); // no such page ships yet
    Run(0.3);
    EXPECT_EQ(ui::UIController::CurrentWindow(), nullptr);

    // The real page type is configured with the player and shown over the current page.
    {
        // The registered name must equal the "type" in the page's JSON below, and it has to be
        // known before the page is built from that content. PageFields adds the fields shared by
        // pages to the new type.
        auto b = engine::ComponentRegistry::Shared().Register<ProfileTargetPage>("ProfileTargetPage");
        ui::PageFields(b);
    }
    OpenFixtureContent("", {{"PublicProfile.json", R"({"name": "P", "active": false, "components": [{"type": "Canvas"},
                              {"type": "ProfileTargetPage"}]})"}},
                       R"("PublicProfile": {"type": "template", "file": "PublicProfile.json"})");
    UIHelper::ShowPublicProfileDialog("player-7");
    Run(0.3);
    // The cast succeeds only if the window is the page type registered above, so a window of
    // another type fails at the next line and its fields are never read.
    auto* profile = dynamic_cast<ProfileTargetPage*>(ui::UIController::CurrentWindow());
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->targetUserId, "player-7");
    // The opener must ask for this show type, so that the page which was open stays underneath the
    // profile.
    EXPECT_EQ(profile->ShowType(), ui::UIShowType::OVER_CURRENT);
}
