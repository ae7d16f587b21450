/*
 * Runs the popup for a newly opened table, from the pending payload to the table's entry. Enabling
 * moves the static PendingPayload into the dialog, then fills the view and hooks up the button, so
 * the payload has to be set before the popup opens. The texts follow from the required level
 * alone, while the picture is loaded by table key and arrives later. A click rebuilds a table item
 * from the payload and goes through the same entry guards and entry call as GameTableItem.
 */
#include "lobby/tableunlocked/TableUnlockedPopupDialog.h"

#include "base/Format.h"
#include "base/StaticResets.h"
#include "engine/core/Log.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "foundation/assets/AssetLoader.h"
#include "foundation/currency/Configuration.h"
#include "foundation/currency/Economy.h"
#include "foundation/storage/LocalDBUser.h"
#include "lobby/gametable/GameTableItem.h"

namespace lobby {

namespace {

// One row per level in ascending order, row 0 for level 1. The strings fill title, text1, text2,
// text3 and buttonLabel in that order, and GetLevelContent relies on there being five rows.
const TableUnlockedPopupDialog::LevelContent Contents[] = {
    {"اولین میزت باز شد!", "به دنیای تیکسار خوش اومدی!",
     "حالا میتونی وارد زمین بشی، با حریفهای واقعی رقابت کنی و با هر بازی، مهارتت رو بالاتر ببری.",
     "چوبت رو بردار و اولین ضربه رو بزن؛ قهرمانی از همینجا شروع میشه!", "ورود به زمین"},
    {"میز جدیدت آزاد شد!", "داری پیشرفت میکنی!",
     "حالا که به سطح ۲ رسیدی، یه زمین جدید برای رقابت در انتظارت هست. حریفهای تازه، رقابتهای هیجانانگیز و فرصتهای "
     "بیشتر برای نشون دادن مهارتت!",
     "آمادهای ثابت کنی که فقط یه بازیکن معمولی نیستی؟", "بزن بریم!"},
    {"به میز سطح ۳ خوش اومدی!", "تا اینجا خوب پیش اومدی، اما هنوز کلی رقابت در پیش داری!",
     "این میز فرصت تازهایه تا دقت ضربههات، قدرت تصمیمگیری و تسلطت روی بازی رو به رخ حریفهات بکشی.",
     "تمرکز کن، بهترین ضربههات رو بزن و نشون بده چند مرده حلاجی!", "شروع رقابت"},
    {"میز سطح ۴ باز شد!", "حالا دیگه وقتشه جدیتر بازی کنی!",
     "به یه میز جدید دسترسی پیدا کردی که میتونه چالش هیجانانگیزتری برات باشه. اینجا هر ضربه اهمیت داره و یه "
     "اشتباه کوچیک ممکنه نتیجه بازی رو عوض کنه.",
     "با اعتمادبهنفس وارد شو و ثابت کن لیاقت حضورت توی این زمین رو داری!", "پذیرش چالش"},
    {"میز سطح ۵ در انتظارته!", "به این مرحله رسیدی چون برای پیشرفت تلاش کردی؛ اما این تازه شروع ماجراست!",
     "حالا میتونی وارد یکی از زمینهای پیشرفتهتر تیکسار بشی و مهارتت رو در رقابتهایی جدیتر محک بزنی.",
     "حریفهات رو دستکم نگیر، فرصتهات رو هوشمندانه استفاده کن و کاری کن همه اسم یه بازیکن رو به خاطر بسپارن: تو!",
     "ورود به زمین حرفهایها"},
};

// A label that is absent from the view is skipped, so a template may leave some out.
void SetText(engine::Text* text, const std::string& value) {
    if (text) {
        text->SetText(value);
    }
}

// Wraps a plain amount as a coin exchange item, the form in which GameTableItemData holds its
// price and prize.
Qarn::Economy::CurrencyExchangeItem Coins(int amount) {
    return Qarn::Economy::Economy::CreateCurrencyExchange(
        Qarn::Economy::Configuration::Load().GetCurrency(Qarn::Economy::CURRENCY::COIN), amount);
}

} // namespace

TableUnlockedPopupDialog::TableUnlockedPayload
TableUnlockedPopupDialog::TableUnlockedPayload::From(const Tavrin::Network::Api::TableItem& table) {
    return {table.key, table.name, table.entryFee, table.winnerPrize, table.requiredLevel, table.description};
}

TableUnlockedPopupDialog::LevelContent TableUnlockedPopupDialog::GetLevelContent(int requiredLevel) {
    // Level 3 gives index 2. A level outside 1 to 5, such as 0 or 7, gives index 4 and so the
    // level 5 texts, which keeps the lookup inside the array.
    const int index = requiredLevel >= 1 && requiredLevel <= 5 ? requiredLevel - 1 : 4;
    return Contents[index];
}

void TableUnlockedPopupDialog::OnEnable() {
    UserInterface::OnEnable();
    // Copy first, then reset: the static slot is emptied so that a later opening can't pick up
    // this table again.
    _payload = PendingPayload;
    PendingPayload.reset();
    if (_payload) {
        // The stored unlock is cleared only when a payload arrived; an opening without one leaves
        // it in storage.
        foundation::LocalDB::Queries::User::ClearPendingTableUnlock();
        engine::Log::Info(base::Format("[TableUnlockedPopup] Payload captured — table '{0}' (name='{1}', level {2}).",
                                       _payload->tableKey, _payload->tableName, _payload->requiredLevel));
    } else {
        engine::Log::Warning("[TableUnlockedPopup] No pending payload was set before the popup opened.");
    }
    data.Load();
    BindData();
    BindEvents();
}

void TableUnlockedPopupDialog::OnDisable() {
    UnbindEvents();
    UserInterface::OnDisable();
}

// The event is raised on destruction, not on disabling, so merely hiding the popup doesn't tell
// listeners that it closed.
void TableUnlockedPopupDialog::OnDestroy() {
    UserInterface::OnDestroy();
    OnPopupClosed.Raise();
}

void TableUnlockedPopupDialog::BindData() {
    if (!_payload) {
        engine::Log::Warning("[TableUnlockedPopup] No pending payload — closing.");
        Close();
        return;
    }
    const LevelContent content = GetLevelContent(_payload->requiredLevel);
    engine::Log::Info(base::Format("[TableUnlockedPopup] BindData — table '{0}' (level {1}) → title='{2}', button='{3}'.",
                                   _payload->tableKey, _payload->requiredLevel, content.title, content.buttonLabel));
    if (view) {
        SetText(view->TitleText(), content.title);
        SetText(view->Text1(), content.text1);
        SetText(view->Text2(), content.text2);
        SetText(view->Text3(), content.text3);
        SetText(view->CtaButtonText(), content.buttonLabel);
    }
    // Nobody waits for the picture: the texts show at once and the sprite is set when its load
    // ends.
    LoadTableImageAsync().Forget();
}

engine::Task<void> TableUnlockedPopupDialog::LoadTableImageAsync() {
    if (!view || !view->TableImage() || !_payload || _payload->tableKey.empty()) {
        co_return;
    }
    // The image is held in a Ref and tested again after the wait, because the popup may be gone by
    // then. Past the co_await only locals are used, not the dialog's members.
    engine::Ref<engine::Image> image(view->TableImage());
    auto sprite = co_await ::AssetLoader::LoadIconAsync(_payload->tableKey, GameTableItem::IconCategory);
    if (sprite && image) {
        image->sprite = sprite;
    }
}

void TableUnlockedPopupDialog::BindEvents() {
    if (!view || !view->CtaButton()) {
        return;
    }
    // Clearing the list first keeps repeated enabling from stacking handlers, which would enter
    // the table several times on one click. It also drops listeners added elsewhere.
    view->CtaButton()->onClick.RemoveAllListeners();
    cta_ = view->CtaButton()->onClick.AddListener([this] { OnCtaClicked(); });
}

void TableUnlockedPopupDialog::UnbindEvents() {
    if (cta_ != 0 && view && view->CtaButton()) {
        view->CtaButton()->onClick.RemoveListener(cta_);
    }
    // Zero means that no handler is registered, so a second call removes nothing.
    cta_ = 0;
}

void TableUnlockedPopupDialog::OnCtaClicked() {
    if (!_payload) {
        engine::Log::Warning("[TableUnlockedPopup] CTA clicked but payload is null — closing without entering a table.");
        Close();
        return;
    }
    engine::Log::Info(base::Format("[TableUnlockedPopup] CTA clicked — entering table '{0}' (name='{1}', level {2}).",
                                   _payload->tableKey, _payload->tableName, _payload->requiredLevel));
    GameTableItemData item;
    item.id = _payload->tableKey;
    item.title = _payload->tableName;
    item.price = Coins(_payload->entryFee);
    item.prize = Coins(_payload->winnerPrize);
    item.requiredLevel = _payload->requiredLevel;
    // Set outright, since this popup is about a table that has just been opened.
    item.isUnlocked = true;
    // The guards run while the popup is still open; if they refuse, neither the closing nor the
    // entry below takes place.
    if (!GameTableItem::TryPassEntryGuards(&item, Zolt::UI::Controller::UIShowType::REPLACE_CURRENT)) {
        return;
    }
    Close();
    GameTableItem::EnterTable(&item);
}

// Drops listeners and any waiting payload, as both are static and outlive a single dialog.
void TableUnlockedPopupDialog::ResetStatics() {
    OnPopupClosed.Clear();
    PendingPayload.reset();
}

} // namespace lobby

// Initialising this constant registers the reset, so no other code has to call it.
const bool resetAfterEachTest =
    base::StaticResets::Add("TableUnlockedPopupDialog", &lobby::TableUnlockedPopupDialog::ResetStatics);
