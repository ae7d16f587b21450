#pragma once

#include "economy/offers/OfferContext.h"
#include "engine/core/DateTime.h"
#include "foundation/models/Inventory.h"
#include "foundation/models/OfferDefinition.h"
#include "foundation/ui/PageModel.h"
#include "match/cueeffects/CueShotEffectRegistry.h"

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace economy {

// The special offer: a 72-hour cycle (48 hours active, then 24 of cooldown) kept in stored preferences, which the
// lobby button shows and which gives the random bundle its discount and starting tiers; and the content of one
// opening, from the offer context or as a random bundle.
class SpecialOfferData : public Zolt::UI::Controller::PageModel<SpecialOfferData*> {
public:
    enum class Phase { Active = 0, Cooldown = 1 };
    using Duration = std::chrono::nanoseconds;
    using ViewType = Tavrin::OfferEngine::SpecialOfferViewType;

    static constexpr int ActiveDurationHours = 48;
    static constexpr int TotalCycleHours = 72;
    static constexpr const char* PrefsKeyPhaseStart = "offer_button_phase_start_ts";
    static constexpr const char* PrefsKeyDiscount = "offer_button_discount";
    static constexpr const char* PrefsKeyCoinTier = "offer_button_coin_tier";
    static constexpr const char* PrefsKeyCashTier = "offer_button_cash_tier";
    // An amount of the offer's own that is none of the tiers.
    static constexpr int CustomTier = -1;

    // ---- the cycle
    static bool IsOfferActive();
    static engine::DateTime PhaseStartUtc() { return _phaseStartUtc; }
    static Phase CurrentPhase() { return _currentPhase; }
    static int DiscountPercent() { return _cachedDiscount; }
    static int CoinTierIndex() { return _cachedCoinTier; }
    static int CashTierIndex() { return _cachedCashTier; }
    static void EvaluateCycle();
    static void GenerateNewOffer();
    static Duration GetRemainingTime();
    static Duration GetActiveRemainingTime();
    static void ClearCycle();
    static void EnsureDailyValues();
    static int GetDailyDiscountPercent();
    static std::optional<std::string> BuildBonusInfoText(int avatarCount, int frameCount);
    static void ResetForTests();

    // ---- one opening
    std::string title;
    int cashAmount = 0;
    int coinAmount = 0;
    std::string price;
    std::optional<Tavrin::Network::Api::OfferDefinition> resolvedOffer;
    std::string resolvedItemKey;
    std::optional<Tavrin::Network::Api::InventoryItemAPI> resolvedInventoryItem;
    const match::CueShotEffectRegistry::CueShotEffectDefinition* resolvedCueEffect = nullptr;
    int cueEffectCount = 0;
    ViewType viewType = ViewType::Economic;
    std::optional<std::vector<std::string>> bonusAvatars;
    std::optional<std::vector<std::string>> bonusFrames;
    int currentCoinTierIndex = 0;
    int currentCashTierIndex = 0;
    int currentStandaloneValue = 0;
    int currentOfferPrice = 0;
    int currentDiscountAmount = 0;
    int currentDiscountPercent = 0;
    std::optional<std::string> bonusInfoText;

    SpecialOfferData* Load() override;
    void LoadRandomBundle();
    bool CycleCoinTierForward();
    bool CycleCoinTierBackward();
    bool CycleCashTierForward();
    bool CycleCashTierBackward();
    bool IsCoinAtFirstTier() const;
    bool IsCoinAtLastTier() const;
    bool IsCashAtFirstTier() const;
    bool IsCashAtLastTier() const;
    int GetCurrentCoinAmount() const;
    int GetCurrentCashAmount() const;
    void RecalculatePricing();
    void UpdatePriceText();
    // Some price can be shown: a computed one or the definition's own.
    bool HasPrice() const;
    static std::optional<Tavrin::Network::Api::InventoryItemAPI> GetInventoryItem(const std::string& itemKey);

private:
    void LoadFromOfferContext();
    void SetupRandomBundle();
    bool StepTier(bool coin, int direction);
    int DiscountForPricing() const;

    static inline engine::DateTime _phaseStartUtc{};
    static inline Phase _currentPhase = Phase::Active;
    static inline int _cachedDiscount = 0;
    static inline int _cachedCoinTier = 0;
    static inline int _cachedCashTier = 0;
    static inline bool _cycleInitialized = false;
    static inline int _dailyDiscountPercent = -1;
    static inline int _dailyCoinTierIndex = -1;
    static inline int _dailyCashTierIndex = -1;
    static inline bool _cycleValuesLoaded = false;
    static inline engine::DateTime _dailyValuesCycle{}; // the cycle the random bundle's values belong to
};

} // namespace economy
