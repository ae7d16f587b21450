#pragma once

#include "economy/inventory/InventoryDialog.h"
#include "economy/inventory/InventoryItemStateResolver.h"
#include "engine/core/Event.h"
#include "engine/task/CancellationToken.h"
#include "engine/task/Task.h"

#include <functional>
#include <memory>
#include <string>

namespace economy {

struct InventoryItemData;
struct PlayerLoadout;

// The inventory page's buy and equip roads, apart from its views: the local balance check and its shop prompt, the
// requests, and what their replies change in the page's loadout and in the app-wide one. One request at a time.
class InventoryActions {
public:
    enum class Outcome { Nothing, Busy, NotEnough, Bought, Equipped, AlreadyEquipped, Failed };
    // What the page's preview shows after a road.
    struct Result {
        Outcome outcome = Outcome::Nothing;
        ItemEquipeState state = ItemEquipeState::Buy;
        std::string lockedLevelText;
        int amount = 0;
        std::string effectPriceText; // for Replenish with an effect pack
    };

    explicit InventoryActions(std::shared_ptr<PlayerLoadout> loadout);

    // Resolves against the page's loadout.
    ItemEquipeState Resolve(const InventoryItemData& item, std::string& lockedLevelText) const;
    // Effect charges of an effect cue, else the loadout's consumable amount.
    int AmountOf(const InventoryItemData& item) const;

    engine::Task<Result> Buy(InventoryItemData& item, engine::CancellationToken token = {});
    engine::Task<Result> Equip(InventoryItemData& item, engine::CancellationToken token = {});
    // A buy or equip request is on its way: the page keeps its action button off until it ends.
    bool InFlight() const { return *inFlight_; }

    static bool HasEnoughCurrencyFor(const InventoryItemData& item, bool isReplenish);
    static void PromptGoToShopForCurrency(const InventoryItemData& item, bool isReplenish);
    // "{amount} افکت {price} {currency}" of the pack's settings row; empty when the row or its price is unknown.
    static std::string EffectPackPriceText(const std::string& effectPackKey);

    // The yes/no popup (title, text, yes, no, yes pressed); the app's popup unless a test puts its own.
    using YesNo = std::function<void(const std::string&, const std::string&, const std::string&, const std::string&,
                                     std::function<void()>)>;
    static YesNo showYesNo;

    // The page's events, under their old names for callers that know them from here.
    static inline auto& OnInventoryItemPurchased = InventoryDialog::OnInventoryItemPurchased;
    static inline auto& OnItemEquipped = InventoryDialog::OnItemEquipped;
    static inline auto& OnItemPreviewExited = InventoryDialog::OnItemPreviewExited;

private:
    Result Shown(Outcome outcome, const InventoryItemData& item) const;
    void MirrorAppLoadout() const;

    std::shared_ptr<PlayerLoadout> loadout_;
    std::shared_ptr<bool> inFlight_ = std::make_shared<bool>(false);
};

} // namespace economy
