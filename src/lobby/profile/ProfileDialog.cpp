/*
 * Runs the own-profile page and its name change. Each enable reloads the model, pushes it to the
 * view and hooks the edit button; disabling unhooks the button and cancels a change in flight. A
 * click passes through up to three stages: a cost popup when the change is paid, the name popup
 * with its checks, then the server request, whose success refreshes the identity and price label.
 * The free flag and price are settled at the click and handed along, so later stages work with the
 * same values. Popup callbacks hold a Ref and test it, since the page may be gone by then.
 */
#include "lobby/profile/ProfileDialog.h"

#include "base/Format.h"
#include "base/StaticResets.h"
#include "engine/content/ComponentRegistry.h"
#include "engine/core/Errors.h"
#include "engine/task/TaskDelay.h"
#include "engine/ui/Selectable.h"
#include "foundation/currency/Economy.h"
#include "foundation/dialogs/DialogComponents.h"
#include "foundation/errors/ApiErrorHandler.h"
#include "foundation/errors/UIHelper.h"
#include "foundation/storage/LocalDBUser.h"
#include "foundation/ui/PageComponents.h"
#include "foundation/ui/UIController.h"
#include "foundation/widgets/WidgetComponents.h"
#include "lobby/profile/ProfileData.h"
#include "lobby/profile/ProfileView.h"
#include "lobby/profile/SignoutButton.h"
#include "net/api/APIHandler.h"

namespace lobby {

namespace {

constexpr const char* NoCoinsTitle = "اعتبار کافی نیست";
constexpr const char* NoCoinsText = "برای تغییر نام به {0} سکه نیاز دارید. کاربران VIP میتوانند نام خود را به صورت "
                                    "نامحدود تغییر دهند. آیا میخواهید VIP شوید؟";
constexpr const char* NoCoinsYes = "بله، VIP شو";
constexpr const char* No = "خیر";
constexpr const char* CostTitle = "تغییر نام";
constexpr const char* CostText = "تغییر نام {0} سکه هزینه دارد. ادامه میدهید؟";
constexpr const char* CostYes = "بله";
constexpr const char* NameTitle = "تغییر نام";
constexpr const char* NameText = "نام جدید خود را وارد کنید:";
constexpr const char* InvalidTitle = "نام نامعتبر";
constexpr const char* InvalidText = "نام باید حداقل ۳ کاراکتر باشد.";
constexpr const char* DoneTitle = "موفق";
constexpr const char* DoneText = "نام شما با موفقیت تغییر کرد.";
constexpr const char* FailedTitle = "تغییر نام ناموفق";
constexpr const char* FailedText = "تغییر نام ناموفق بود. لطفاً دوباره تلاش کنید.";

using Sorvel::UI::UIHelper;
using Zolt::UI::Controller::UIShowType;
using User = foundation::LocalDB::Queries::User;

// UTF-16 code units, as the length rule counts them.
size_t Utf16Length(const std::string& s) {
    size_t n = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        // Bytes of the form 10xxxxxx continue a character already counted at its lead byte.
        if ((c & 0xC0) == 0x80) {
            continue;
        }
        // A lead byte from 0xF0 up starts a character beyond U+FFFF, which takes a surrogate pair
        // in UTF-16. So a three-letter Persian name of 6 bytes counts as 3, and a single 4-byte
        // emoji counts as 2.
        n += c >= 0xF0 ? 2 : 1;
    }
    return n;
}

bool OnlyWhiteSpace(const std::string& s) {
    for (char c : s) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') {
            return false;
        }
    }
    return true;
}

} // namespace

ProfileDialog::ProfileDialog() = default;
ProfileDialog::~ProfileDialog() = default;

void ProfileDialog::OnEnable() {
    UserInterface::OnEnable();
    if (!data) {
        data = std::make_shared<ProfileData>();
    }
    // Fill writes only what the stored records supply, so without Load first a reused model would
    // keep values from the previous showing.
    data->Load();
    data->Fill();
    BindData();
    BindNameEditing();
}

void ProfileDialog::OnDisable() {
    UnbindNameEditing();
    UserInterface::OnDisable();
}

void ProfileDialog::OnDestroy() {
    UnbindNameEditing();
    // Ends a pending wait for the VIP offer. OnDisable leaves that wait running, so the offer can
    // still open while the page is merely disabled.
    lifetime_.Cancel();
    UserInterface::OnDestroy();
}

void ProfileDialog::BindData() {
    if (!view || !data) {
        return;
    }
    view->SetIdentity(*data);
    view->SetStats(*data);
    view->SetXP(*data);
    view->SetCollection(*data);
    view->SetBehavior(*data);
}

void ProfileDialog::BindNameEditing() {
    // The zero check keeps a repeated call from adding a second listener, which would handle each
    // click twice.
    if (view && view->editNameButton && editClick_ == 0) {
        engine::Ref<ProfileDialog> self(this);
        editClick_ = view->editNameButton->onClick.AddListener([self] {
            if (self) {
                self->OnEditNameClicked();
            }
        });
    }
    RefreshEditNamePriceLabel();
}

void ProfileDialog::UnbindNameEditing() {
    if (editClick_ != 0 && view && view->editNameButton) {
        view->editNameButton->onClick.RemoveListener(editClick_);
    }
    // Cleared even when the button is gone, or the next BindNameEditing would take the listener
    // for still attached.
    editClick_ = 0;
    if (_changeNameCts) {
        _changeNameCts->Cancel();
        _changeNameCts->Dispose();
        // With the source gone, a cancelled DoChangeNameAsync sees that no newer change replaced
        // it and clears changing_.
        _changeNameCts.reset();
    }
}

// Any one of three is enough: a VIP profile, no stored statistics, or a change count of 0. A
// missing profile alone doesn't make the change free.
bool ProfileDialog::IsNameChangeFree() {
    const auto profile = User::GetProfile();
    const auto stats = User::GetStats();
    return (profile && profile->isVip) || !stats || stats->userNameChangeCount == 0;
}

int ProfileDialog::NameChangePrice() {
    const auto status = User::GetStatus();
    return status ? status->changeNamePriceInCoin : 0;
}

void ProfileDialog::RefreshEditNamePriceLabel() {
    if (view) {
        view->SetEditNamePrice(NameChangePrice(), IsNameChangeFree());
    }
}

void ProfileDialog::OnEditNameClicked() {
    // Without statistics there is no change count to judge by, so the change is treated as free
    // and no price is shown.
    if (!User::GetStats()) {
        ShowNameInputDialog(true, 0);
        return;
    }
    const bool isFree = IsNameChangeFree();
    const int price = NameChangePrice();
    // The cost popup needs a known, positive price. A change that is not free but priced at 0 goes
    // straight to the name popup.
    if (!isFree && User::GetStatus() && price > 0) {
        ConfirmCostAndShowNameInput(false, price);
        return;
    }
    ShowNameInputDialog(isFree, price);
}

int ProfileDialog::GetCoinBalance() {
    if (auto balance = Qarn::Economy::Economy::GetCurrencyBalance("COIN")) {
        return static_cast<int>(balance->Balance);
    }
    if (auto stats = User::GetStats()) {
        return stats->coin;
    }
    return 0;
}

std::set<std::string> ProfileDialog::BuildVipOnlyKeySet(const Tavrin::Network::Api::Inventory& inventory) {
    return ProfileData::BuildVipOnlyKeySet(inventory);
}

void ProfileDialog::ConfirmCostAndShowNameInput(bool isFree, int price) {
    engine::Ref<ProfileDialog> self(this);
    // The balance only picks the popup; the server charges and checks the price.
    if (GetCoinBalance() < price) {
        // A balance equal to the price is enough: at a price of 100, 99 coins lead here and 100
        // coins lead to the cost popup.
        UIHelper::ShowYesNoDialog(
            NoCoinsTitle, base::Format(NoCoinsText, price), NoCoinsYes, No,
            [self](UIHelper::YesNoResult r) {
                if (self && r == UIHelper::YesNoResult::Yes) {
                    self->ShowVipOfferAfterDelayAsync(300).Forget();
                }
            },
            UIShowType::OVER_CURRENT);
        return;
    }
    UIHelper::ShowYesNoDialog(
        CostTitle, base::Format(CostText, price), CostYes, No,
        [self, isFree, price](UIHelper::YesNoResult r) {
            if (self && r == UIHelper::YesNoResult::Yes) {
                self->ShowNameInputDialog(isFree, price);
            }
        },
        UIShowType::OVER_CURRENT);
}

engine::Task<void> ProfileDialog::ShowVipOfferAfterDelayAsync(int delayMs) {
    try {
        co_await engine::Delay(delayMs, lifetime_.Token());
    } catch (const engine::OperationCanceledException&) {
        // Cancelled along with the page, so the offer must not open. After the wait no member is
        // used, which is why the coroutine holds no Ref to the page.
        co_return;
    }
    Zolt::UI::Controller::UIController::ShowDialogAsync("VIPOffer", UIShowType::STACK);
}

void ProfileDialog::ShowNameInputDialog(bool isFree, int price) {
    const std::string current = data ? data->playerName : std::string();
    engine::Ref<ProfileDialog> self(this);
    UIHelper::ShowChangeNameDialog(
        NameTitle, NameText,
        [self, current, isFree, price](std::optional<std::string> typed) {
            // No value or a blank entry ends the flow silently; a name that is too short gets a
            // message.
            if (!self || !typed || typed->empty() || OnlyWhiteSpace(*typed)) {
                return;
            }
            if (Utf16Length(*typed) < 3) {
                UIHelper::ShowOkDialog(InvalidTitle, InvalidText, nullptr, UIShowType::STACK);
                return;
            }
            if (*typed == current) {
                // An unchanged name is dropped before the request, so it can't use up a change or
                // coins.
                return;
            }
            self->DoChangeNameAsync(*typed, isFree, price).Forget();
        },
        UIShowType::OVER_CURRENT);
}

// newName is taken by value because the coroutine can outlive the caller's string across the
// await.
engine::Task<void> ProfileDialog::DoChangeNameAsync(std::string newName, bool isFree, int price) {
    if (_changeNameCts) {
        _changeNameCts->Cancel();
        _changeNameCts->Dispose();
    }
    _changeNameCts.emplace();
    // Kept as a local, because _changeNameCts may be reset or hold a newer source once the request
    // returns.
    const engine::CancellationToken token = _changeNameCts->Token();
    engine::Ref<ProfileDialog> self(this);
    changing_ = true;
    std::optional<Tavrin::Network::Api::Response<Tavrin::Network::Api::ChangeNameData>> reply;
    try {
        reply = co_await Tavrin::Network::Api::APIHandlerAsync::ChangeNameAsync(newName, token);
    } catch (const engine::OperationCanceledException&) {
    }
    // Must come before any member is touched, as the page may have been destroyed during the
    // request.
    if (!self) {
        co_return;
    }
    if (token.IsCancellationRequested()) {
        // A newer change runs, or the page went away: nothing is shown for this one.
        if (!_changeNameCts || _changeNameCts->Token() == token) {
            // If change B replaced change A, the stored token is B's, so A leaves the flag set for
            // B to clear.
            changing_ = false;
        }
        co_return;
    }
    changing_ = false;
    if (reply && reply->Status() == Kavo::Api::ResponseStatus::SUCCEED) {
        if (auto profile = User::GetProfile(); profile && data) {
            // The name comes from the stored profile, not from newName, and becomes the one that
            // the next popup compares against.
            data->playerName = profile->name;
            data->playerId = profile->username;
            data->isVIP = profile->isVip;
        }
        if (view && data) {
            view->SetIdentity(*data);
        }
        RefreshEditNamePriceLabel();
        // Listeners hear only of changes that cost coins; a free change, or one priced at 0,
        // raises nothing.
        if (!isFree && price > 0) {
            OnNameChangedWithCurrency.Raise("COIN", static_cast<float>(price));
        }
        UIHelper::ShowOkDialog(DoneTitle, DoneText, nullptr, UIShowType::STACK);
        co_return;
    }
    Sorvel::UI::ApiErrorHandler::Handle(reply ? &*reply : nullptr, false, FailedTitle, FailedText, UIShowType::STACK);
}

void RegisterProfilePage() {
    // A function-local static is initialised once, even with concurrent callers, so later calls
    // register nothing.
    static const bool once = [] {
        Zolt::UI::Controller::RegisterPageComponents();
        foundation::RegisterWidgetComponents();
        auto& r = engine::ComponentRegistry::Shared();
        {
            auto b = r.Register<ProfileDialog>("ProfileDialog");
            Zolt::UI::Controller::PageFields(b);
            b.Field("view", &ProfileDialog::view);
        }
        r.Register<ProfileView>("ProfileView")
            .Field("closeButton", &ProfileView::closeButton)
            .Field("addMobileButton", &ProfileView::addMobileButton)
            .Field("signoutButton", &ProfileView::signoutButton)
            .Field("playerNameInput", &ProfileView::playerNameInput)
            .Field("playerIdText", &ProfileView::playerIdText)
            .Field("editNameButton", &ProfileView::editNameButton)
            .Field("editNamePriceLabel", &ProfileView::editNamePriceLabel)
            .Field("vipBadge", &ProfileView::vipBadge)
            .Field("userStatusText", &ProfileView::userStatusText)
            .Field("winRateValue", &ProfileView::winRateValue)
            .Field("gamesPlayedValue", &ProfileView::gamesPlayedValue)
            .Field("winstreakValue", &ProfileView::winstreakValue)
            .Field("levelText", &ProfileView::levelText)
            .Field("xpText", &ProfileView::xpText)
            .Field("xpSlider", &ProfileView::xpSlider)
            .Field("collectionInfoText", &ProfileView::collectionInfoText)
            .Field("collectionSlider", &ProfileView::collectionSlider)
            .Field("behaviorText", &ProfileView::behaviorText)
            .Field("behaviorIcon", &ProfileView::behaviorIcon);
        {
            auto b = r.Register<SignoutButton>("SignoutButton");
            Zolt::UI::Controller::Example::ButtonFields(b);
        }
        return true;
    }();
    (void)once;
}

} // namespace lobby

// The event is static, so its listeners can outlive the page and would carry over from one test to
// the next unless cleared.
const bool resetAfterEachTest = base::StaticResets::Add("ProfileDialog", &lobby::ProfileDialog::ResetEvents);
