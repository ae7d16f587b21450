/*
 * Keeps the timed offer cycle and builds the content and price of one opening. The cycle is static
 * state backed by preferences: EvaluateCycle derives the phase from the stored start time, and
 * GenerateNewOffer draws and saves new values when there is no start or the cycle has run out. An
 * opening starts in Load, which takes the offer named by OfferContext or falls back to a bundle
 * built from the cycle's values. Tier steps then change an amount and price it again, and the
 * caller refreshes the price text afterwards.
 */
#include "economy/specialoffer/SpecialOfferData.h"

#include "base/Format.h"
#include "base/StaticResets.h"
#include "economy/offers/LocalOfferCatalog.h"
#include "economy/offers/OfferPricing.h"
#include "engine/core/Log.h"
#include "engine/core/Prefs.h"
#include "engine/core/Random.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/util/StringExtensions.h"

#include <algorithm>

namespace economy {

namespace {

using Tavrin::OfferEngine::OfferContext;
using Tavrin::OfferEngine::OfferPricing;
using Pricing = OfferPricing;

constexpr const char* RandomBundleTitle = "بسته دلخواه";
// The bundle of an offer without an item: the word after the tag in yellow.
constexpr const char* CustomBundleTitle = "بسته <color=yellow>دلخواه</color>";
constexpr const char* ItemOfferTitle = "لجندری آیتم";
constexpr const char* FreeText = "رایگان";
constexpr const char* FrameFormat = "{0} فریم";
constexpr const char* AvatarFormat = "{0} آواتار";
constexpr const char* BonusSuffix = " اشانتیون!";
// Both bounds are inclusive, which is why the draws pass MaxDiscount + 1 as their upper end.
constexpr int MinDiscount = 10;
constexpr int MaxDiscount = 30;

// One tick is 100 nanoseconds: 10,000,000 ticks a second times 3600 seconds.
constexpr std::int64_t TicksPerHour = 36000000000LL;
constexpr int CoinTierCount = static_cast<int>(Pricing::CoinTiers.size());
constexpr int CashTierCount = static_cast<int>(Pricing::CashTiers.size());

// Gives fractional hours, so a start 90 minutes ago, 54,000,000,000 ticks, yields 1.5.
double HoursSince(engine::DateTime start) {
    return static_cast<double>(engine::DateTime::UtcNow().ticks - start.ticks) / static_cast<double>(TicksPerHour);
}

SpecialOfferData::Duration Hours(double h) {
    return std::chrono::duration_cast<SpecialOfferData::Duration>(std::chrono::duration<double, std::ratio<3600>>(h));
}

// The tier numbers are later used as array subscripts, so they have to pass this range check
// before they leave the stored values.
bool ValidCycleValues(int discount, int coinTier, int cashTier) {
    return discount >= MinDiscount && discount <= MaxDiscount && coinTier >= 0 && coinTier < CoinTierCount &&
           cashTier >= 0 && cashTier < CashTierCount;
}

// Only an exact match counts as a tier. An amount between two tiers gives CustomTier, and the
// caller keeps the amount itself.
int TierIndexOrCustom(const auto& tiers, int amount) {
    for (size_t i = 0; i < tiers.size(); ++i) {
        if (tiers[i] == amount) {
            return static_cast<int>(i);
        }
    }
    return SpecialOfferData::CustomTier;
}

std::string Money(int amount) {
    return foundation::StringExtensions::ReverseNumberWithSeparator(base::Format("{0:N0}", amount));
}

} // namespace

// ---------------------------------------------------------------- the cycle

bool SpecialOfferData::IsOfferActive() {
    if (!_cycleInitialized) {
        EvaluateCycle();
    }
    return _currentPhase == Phase::Active;
}

// Works out the phase from the stored start alone, so the cycle goes on while the program is
// closed. At 47.9 hours it is active, at exactly 48 it is in cooldown, and at 72 a new offer
// replaces it. A start that is absent or cannot be parsed also leads to a new offer.
void SpecialOfferData::EvaluateCycle() {
    const std::string stored = engine::Prefs::GetString(PrefsKeyPhaseStart);
    const std::optional<engine::DateTime> start = stored.empty() ? std::nullopt : engine::DateTime::Parse(stored);
    if (!start) {
        GenerateNewOffer();
        _cycleInitialized = true;
        return;
    }
    _phaseStartUtc = *start;
    const double elapsed = HoursSince(*start);
    if (elapsed >= TotalCycleHours) {
        GenerateNewOffer();
    } else if (elapsed >= ActiveDurationHours) {
        _currentPhase = Phase::Cooldown;
    } else {
        _currentPhase = Phase::Active;
    }
    // After GenerateNewOffer these reads return what it just stored. A missing key reads as 0, and
    // a discount of 0 lies below MinDiscount, so EnsureDailyValues will not accept such a set.
    _cachedDiscount = engine::Prefs::GetInt(PrefsKeyDiscount, 0);
    _cachedCoinTier = engine::Prefs::GetInt(PrefsKeyCoinTier, 0);
    _cachedCashTier = engine::Prefs::GetInt(PrefsKeyCashTier, 0);
    _cycleInitialized = true;
}

// The new cycle starts now, not at the end of the old one. Someone who returns after 100 hours
// still gets the full 48 active hours. All four values are written together, so the start time and
// the values it belongs to stay a set.
void SpecialOfferData::GenerateNewOffer() {
    _phaseStartUtc = engine::DateTime::UtcNow();
    _cachedDiscount = engine::Random::Range(MinDiscount, MaxDiscount + 1);
    _cachedCoinTier = engine::Random::Range(0, CoinTierCount);
    _cachedCashTier = engine::Random::Range(0, CashTierCount);
    _currentPhase = Phase::Active;
    engine::Prefs::SetString(PrefsKeyPhaseStart, _phaseStartUtc.ToRoundTrip());
    engine::Prefs::SetInt(PrefsKeyDiscount, _cachedDiscount);
    engine::Prefs::SetInt(PrefsKeyCoinTier, _cachedCoinTier);
    engine::Prefs::SetInt(PrefsKeyCashTier, _cachedCashTier);
    engine::Prefs::Save();
}

SpecialOfferData::Duration SpecialOfferData::GetRemainingTime() {
    if (!_cycleInitialized) {
        EvaluateCycle();
    }
    // The end depends on the phase: 50 hours in, the cooldown has 72 - 50 = 22 hours left. The
    // clamp to zero covers the moment when a boundary has passed but the cycle has not been
    // evaluated again.
    const double end = _currentPhase == Phase::Active ? ActiveDurationHours : TotalCycleHours;
    return Hours(std::max(0.0, end - HoursSince(_phaseStartUtc)));
}

// Ignores the phase and measures against the active part only, so it stays at zero through the
// cooldown. SpecialOfferDialog uses that zero to hide its timer.
SpecialOfferData::Duration SpecialOfferData::GetActiveRemainingTime() {
    if (!_cycleInitialized) {
        EvaluateCycle();
    }
    return Hours(std::max(0.0, ActiveDurationHours - HoursSince(_phaseStartUtc)));
}

// Removes the cycle from the preferences and from memory. Clearing only memory would let the next
// evaluation load the old cycle again. With _cycleInitialized false, the next query evaluates,
// finds no start time and draws a new offer.
void SpecialOfferData::ClearCycle() {
    for (const char* key : {PrefsKeyPhaseStart, PrefsKeyDiscount, PrefsKeyCoinTier, PrefsKeyCashTier}) {
        engine::Prefs::DeleteKey(key);
    }
    engine::Prefs::Save();
    _phaseStartUtc = engine::DateTime{};
    _currentPhase = Phase::Active;
    _cachedDiscount = _cachedCoinTier = _cachedCashTier = 0;
    _cycleInitialized = false;
}

// Fills the three daily values that SetupRandomBundle prices with and uses as subscripts. Values
// in range are copied on each call, so a new cycle is picked up as soon as it has been evaluated.
void SpecialOfferData::EnsureDailyValues() {
    if (!_cycleInitialized) {
        EvaluateCycle();
    }
    // The random bundle follows the cycle the lobby badge shows, cycle after cycle.
    if (ValidCycleValues(_cachedDiscount, _cachedCoinTier, _cachedCashTier)) {
        _dailyDiscountPercent = _cachedDiscount;
        _dailyCoinTierIndex = _cachedCoinTier;
        _dailyCashTierIndex = _cachedCashTier;
    } else if (!_cycleValuesLoaded || _dailyValuesCycle != _phaseStartUtc || _dailyDiscountPercent < 0) {
        // Stored values out of range: values of our own for this cycle, nothing written.
        _dailyDiscountPercent = engine::Random::Range(MinDiscount, MaxDiscount + 1);
        _dailyCoinTierIndex = engine::Random::Range(0, CoinTierCount);
        _dailyCashTierIndex = engine::Random::Range(0, CashTierCount);
    }
    // Remembering the cycle's start keeps values drawn here steady: a second call in the same
    // cycle finds the same start and skips the draw, so the price does not change between
    // openings.
    _dailyValuesCycle = _phaseStartUtc;
    _cycleValuesLoaded = true;
}

int SpecialOfferData::GetDailyDiscountPercent() {
    EnsureDailyValues();
    return _dailyDiscountPercent;
}

// Frames come before avatars, and a count of zero is left out. One frame and two avatars give "1
// فریم و 2 آواتار اشانتیون!". With no bonus the result is empty, and the dialog hides the text.
std::optional<std::string> SpecialOfferData::BuildBonusInfoText(int avatarCount, int frameCount) {
    if (avatarCount + frameCount == 0) {
        return std::nullopt;
    }
    std::vector<std::string> parts;
    if (frameCount > 0) {
        parts.push_back(base::Format(FrameFormat, frameCount));
    }
    if (avatarCount > 0) {
        parts.push_back(base::Format(AvatarFormat, avatarCount));
    }
    std::string text;
    for (size_t i = 0; i < parts.size(); ++i) {
        text += (i ? " و " : "") + parts[i];
    }
    return text + BonusSuffix;
}

// Resets the static fields only; stored preferences stay as they are. The -1 values mark the daily
// values as not yet drawn.
void SpecialOfferData::ResetForTests() {
    _phaseStartUtc = engine::DateTime{};
    _currentPhase = Phase::Active;
    _cachedDiscount = _cachedCoinTier = _cachedCashTier = 0;
    _cycleInitialized = false;
    _dailyDiscountPercent = _dailyCoinTierIndex = _dailyCashTierIndex = -1;
    _cycleValuesLoaded = false;
    _dailyValuesCycle = engine::DateTime{};
}

// ---------------------------------------------------------------- one opening

SpecialOfferData* SpecialOfferData::Load() {
    // A set context means a particular offer was asked for. Without one, the opening shows the
    // random bundle of the current cycle.
    if (OfferContext::IsSet()) {
        LoadFromOfferContext();
    } else {
        SetupRandomBundle();
    }
    return this;
}

void SpecialOfferData::LoadRandomBundle() { SetupRandomBundle(); }

// Also serves as the fallback of LoadFromOfferContext, which has by then set the view type and the
// bonuses, and it may run on an object that held another offer. It therefore clears everything
// that belongs to a specific offer before filling in the amounts.
void SpecialOfferData::SetupRandomBundle() {
    // Must come first: until it has run, the daily tier indexes can still be -1, which would be an
    // invalid subscript below.
    EnsureDailyValues();
    resolvedOffer.reset();
    resolvedItemKey.clear();
    resolvedInventoryItem.reset();
    resolvedCueEffect = nullptr;
    cueEffectCount = 0;
    bonusAvatars.reset();
    bonusFrames.reset();
    bonusInfoText.reset();
    viewType = ViewType::Economic;
    currentCoinTierIndex = _dailyCoinTierIndex;
    currentCashTierIndex = _dailyCashTierIndex;
    coinAmount = Pricing::CoinTiers[static_cast<size_t>(currentCoinTierIndex)];
    cashAmount = Pricing::CashTiers[static_cast<size_t>(currentCashTierIndex)];
    currentStandaloneValue = Pricing::GetStandaloneStoreValue(coinAmount, cashAmount);
    currentOfferPrice = Pricing::ComputeOfferPrice(coinAmount, cashAmount, _dailyDiscountPercent);
    // The percentage shown is worked out from the two final prices, not copied from the discount
    // that went into them.
    std::tie(currentDiscountAmount, currentDiscountPercent) =
        Pricing::ComputeDiscount(currentOfferPrice, currentStandaloneValue);
    title = RandomBundleTitle;
    UpdatePriceText();
}

void SpecialOfferData::LoadFromOfferContext() {
    const std::string key = OfferContext::OfferKey;
    viewType = OfferContext::ViewType;
    bonusAvatars = OfferContext::BonusAvatars;
    bonusFrames = OfferContext::BonusFrames;
    resolvedOffer = Tavrin::OfferEngine::LocalOfferCatalog::Resolve(key);
    // An unknown key still gives a usable opening. SetupRandomBundle overwrites the view type and
    // bonuses taken from the context above.
    if (!resolvedOffer) {
        engine::Log::Warning("[SpecialOfferData] No OfferDefinition found for '" + key +
                             "' — falling back to random bundle.");
        SetupRandomBundle();
        return;
    }
    const auto& def = *resolvedOffer;
    // An item key given with the context takes precedence over the one in the definition.
    resolvedItemKey = !OfferContext::PerItemKey.empty() ? OfferContext::PerItemKey : def.itemKey;
    if (!def.title.empty()) {
        title = def.title;
    } else if (resolvedItemKey.empty()) {
        title = CustomBundleTitle;
    } else {
        title = ItemOfferTitle;
        resolvedInventoryItem = GetInventoryItem(resolvedItemKey);
        resolvedCueEffect = match::CueShotEffectRegistry::GetByCueKey(resolvedItemKey);
        cueEffectCount = def.cueEffectCount;
    }
    // The definition's own amounts stand, also when they are none of the tiers.
    currentCoinTierIndex = TierIndexOrCustom(Pricing::CoinTiers, def.coin);
    currentCashTierIndex = TierIndexOrCustom(Pricing::CashTiers, def.cash);
    coinAmount = def.coin;
    cashAmount = def.cash;
    bonusInfoText = BuildBonusInfoText(bonusAvatars ? static_cast<int>(bonusAvatars->size()) : 0,
                                       bonusFrames ? static_cast<int>(bonusFrames->size()) : 0);
    // Pricing reads the view type, item key and amounts, so it waits until they are set. The price
    // text reads the computed price, so it comes last.
    RecalculatePricing();
    UpdatePriceText();
}

// A resolved offer brings its own discount, even if that is zero; the cycle's discount applies
// only to the random bundle.
int SpecialOfferData::DiscountForPricing() const {
    return resolvedOffer ? resolvedOffer->discountPercent : GetDailyDiscountPercent();
}

void SpecialOfferData::RecalculatePricing() {
    const int discount = DiscountForPricing();
    int standalone = 0;
    int offer = 0;
    // An item view is priced by its item and effects, and the amounts play no part. An item view
    // without a key is priced by its amounts like an economic one.
    if (viewType == ViewType::Item && !resolvedItemKey.empty()) {
        const std::string pack = resolvedCueEffect ? resolvedCueEffect->effectPackKey : std::string();
        standalone = Pricing::GetItemOfferStandaloneValue(resolvedItemKey, pack, cueEffectCount);
        offer = Pricing::ComputeItemOfferPrice(resolvedItemKey, pack, cueEffectCount, discount);
    } else {
        standalone = Pricing::GetStandaloneStoreValue(coinAmount, cashAmount);
        offer = Pricing::ComputeOfferPrice(coinAmount, cashAmount, discount);
    }
    currentStandaloneValue = standalone;
    currentOfferPrice = offer;
    std::tie(currentDiscountAmount, currentDiscountPercent) = Pricing::ComputeDiscount(offer, standalone);
}

bool SpecialOfferData::HasPrice() const {
    return currentOfferPrice > 0 || (resolvedOffer && resolvedOffer->price > 0);
}

// The computed price wins, then the definition's own price, and only when neither is positive does
// the text say the offer is free. It must be called again after each pricing change, because
// neither RecalculatePricing nor StepTier does so.
void SpecialOfferData::UpdatePriceText() {
    int amount = 0;
    if (currentOfferPrice > 0) {
        amount = currentOfferPrice;
    } else if (resolvedOffer && resolvedOffer->price > 0) {
        amount = resolvedOffer->price;
    }
    price = amount > 0 ? "<size=1.5em>" + Money(amount) + " تومان</size><br>دریافت فوری" : std::string(FreeText);
}

// Searches from the current tier in one direction for the next amount that has a price. From index
// 1 going forward it tries 2, and if that has no price, 3. At the last tier the loop does not run
// and the result is false. A custom amount has index -1, so its first try is -1 + 1 = 0.
bool SpecialOfferData::StepTier(bool coin, int direction) {
    int& index = coin ? currentCoinTierIndex : currentCashTierIndex;
    int& amount = coin ? coinAmount : cashAmount;
    const int count = coin ? CoinTierCount : CashTierCount;
    const auto tierAt = [coin](int i) {
        return coin ? Pricing::CoinTiers[static_cast<size_t>(i)] : Pricing::CashTiers[static_cast<size_t>(i)];
    };
    // A custom amount steps forward onto the first tier and cannot step back.
    for (int next = index + direction; next >= 0 && next < count; next += direction) {
        const int saved = amount;
        // The amount is a reference to the member, so RecalculatePricing sees the trial value. The
        // index changes only once a price is found.
        amount = tierAt(next);
        RecalculatePricing();
        if (HasPrice()) {
            index = next;
            return true;
        }
        // A tier the shop table cannot price is passed over.
        amount = saved;
        // Pricing the restored amount puts the price fields back too, so a search that finds
        // nothing leaves the offer as it was.
        RecalculatePricing();
    }
    return false;
}

bool SpecialOfferData::CycleCoinTierForward() { return StepTier(true, 1); }
// The check stops both the first tier, 0, and a custom amount, -1, before any step is tried.
bool SpecialOfferData::CycleCoinTierBackward() { return currentCoinTierIndex > 0 && StepTier(true, -1); }
bool SpecialOfferData::CycleCashTierForward() { return StepTier(false, 1); }
bool SpecialOfferData::CycleCashTierBackward() { return currentCashTierIndex > 0 && StepTier(false, -1); }

bool SpecialOfferData::IsCoinAtFirstTier() const { return Pricing::IsAtFirstTier(currentCoinTierIndex); }
bool SpecialOfferData::IsCoinAtLastTier() const { return Pricing::IsAtLastTier(currentCoinTierIndex, CoinTierCount); }
bool SpecialOfferData::IsCashAtFirstTier() const { return Pricing::IsAtFirstTier(currentCashTierIndex); }
bool SpecialOfferData::IsCashAtLastTier() const { return Pricing::IsAtLastTier(currentCashTierIndex, CashTierCount); }

int SpecialOfferData::GetCurrentCoinAmount() const {
    // A custom amount has no entry in the tier table, so the negative index selects the stored
    // amount and is never used as a subscript.
    return currentCoinTierIndex >= 0 ? Pricing::CoinTiers[static_cast<size_t>(currentCoinTierIndex)] : coinAmount;
}

int SpecialOfferData::GetCurrentCashAmount() const {
    return currentCashTierIndex >= 0 ? Pricing::CashTiers[static_cast<size_t>(currentCashTierIndex)] : cashAmount;
}

// Looks through the lists in the order below and returns a copy of the first row with this key, so
// the result outlives the settings it came from. No settings, an empty key or no match all give an
// empty result.
std::optional<Tavrin::Network::Api::InventoryItemAPI> SpecialOfferData::GetInventoryItem(const std::string& itemKey) {
    const auto inventory = foundation::LocalDB::Queries::Settings::GetInventorySettings();
    if (!inventory || itemKey.empty()) {
        return std::nullopt;
    }
    for (const auto* list : {&inventory->cue, &inventory->avatar, &inventory->frame, &inventory->emote,
                             &inventory->sentence, &inventory->cueEffect}) {
        for (const auto& row : *list) {
            if (row.key == itemKey) {
                return row;
            }
        }
    }
    return std::nullopt;
}

} // namespace economy

// Registered while the program's static objects are initialized, so tests need no call of their
// own to have the cycle reset.
const bool resetSpecialOfferAfterEachTest =
    base::StaticResets::Add("SpecialOfferData", &economy::SpecialOfferData::ResetForTests);
