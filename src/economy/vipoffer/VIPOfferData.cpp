/*
 * Fills the VIP page's model: title, days, prices and the keys of what VIP unlocks. Load takes one
 * of two paths: with an offer context it resolves and prices that offer, and without one, or when
 * the key resolves to nothing, it uses the tagged shop row. Both paths read the inventory and
 * build the price text last, because that text is made from currentOfferPrice. An amount of zero
 * means that there is nothing to show.
 */
#include "economy/vipoffer/VIPOfferData.h"

#include "base/Format.h"
#include "economy/offers/LocalOfferCatalog.h"
#include "economy/offers/OfferContext.h"
#include "economy/offers/OfferPricing.h"
#include "engine/core/Log.h"
#include "foundation/storage/LocalDBSettings.h"
#include "foundation/util/StringExtensions.h"

#include <algorithm>
#include <cmath>

namespace economy {

// The page is Persian: so are its defaults.
const char* const VIPOfferData::DefaultTitle = "پیشنهاد VIP";
const char* const VIPOfferData::DefaultDescription = "با اشتراک VIP جایزه‌ها و امکانات ویژه را باز کنید!";

namespace {

using Tavrin::OfferEngine::OfferContext;
using Tavrin::OfferEngine::OfferPricing;
using Settings = foundation::LocalDB::Queries::Settings;

bool HasTag(const std::vector<std::string>& tags, std::string_view tag) {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

// The first shop row tagged "VIP", in settings order.
std::optional<Tavrin::Network::Api::ShopItem> VipShopItem() {
    // The matching row is copied into the result, so it stays valid after the settings are
    // released. Missing settings and a missing tag both give an empty result.
    if (auto rows = Settings::GetShopItemsSettings()) {
        for (const auto& row : *rows) {
            if (HasTag(row.tags, "VIP")) {
                return row;
            }
        }
    }
    return std::nullopt;
}

} // namespace

VIPOfferData* VIPOfferData::Load() {
    // Reset first, because a path replaces the title only when the offer has one of its own;
    // otherwise an earlier offer's title would stay.
    title = DefaultTitle;
    if (OfferContext::IsSet()) {
        LoadFromOfferContext();
    } else {
        LoadVIPShopItems();
    }
    return this;
}

void VIPOfferData::ClearPrices() {
    currentStandaloneValue = currentOfferPrice = currentDiscountAmount = currentDiscountPercent = 0;
}

void VIPOfferData::LoadFromOfferContext() {
    isOpenedFromOffer = true;
    const std::string key = OfferContext::OfferKey;
    resolvedOffer = Tavrin::OfferEngine::LocalOfferCatalog::Resolve(key);
    if (!resolvedOffer) {
        engine::Log::Warning("[VIPOfferData] No OfferDefinition for '" + key +
                             "' — falling back to standalone shop item.");
        // The fallback also turns isOpenedFromOffer back to false and restores the default days.
        LoadVIPShopItems();
        return;
    }
    if (!resolvedOffer->title.empty()) {
        title = resolvedOffer->title;
    }
    vipDays = resolvedOffer->vip;
    // Needs resolvedOffer in place and has to run before UpdatePriceText.
    RecalculatePricing();
    LoadVIPInventoryItems();
    UpdatePriceText();
}

void VIPOfferData::LoadVIPShopItems() {
    isOpenedFromOffer = false;
    resolvedOffer.reset();
    vipDays = DefaultVipDays;
    // Each load prices afresh: a page shown again never keeps an earlier offer's price.
    ClearPrices();
    itemKey.clear();
    if (auto item = VipShopItem()) {
        // Both values are equal and the discount stays zero, so this path shows a plain price.
        currentStandaloneValue = currentOfferPrice = item->price;
        itemKey = item->key;
    }
    LoadVIPInventoryItems();
    UpdatePriceText();
}

void VIPOfferData::RecalculatePricing() {
    ClearPrices();
    if (!resolvedOffer) {
        return;
    }
    // Without a discount the offer's own price counts, and the standalone value stays zero from
    // ClearPrices.
    if (resolvedOffer->discountPercent <= 0) {
        currentOfferPrice = OfferPricing::SnapToNearestStorePrice(resolvedOffer->price);
        return;
    }
    const auto item = VipShopItem();
    // A discount is taken off the shop row's price, not off the offer's own price. With no shop
    // row the price becomes zero and the price text empty.
    currentStandaloneValue = item ? item->price : 0;
    currentOfferPrice = currentStandaloneValue == 0
                            ? 0
                            : OfferPricing::SnapToNearestStorePrice(
                                  OfferPricing::Discounted(currentStandaloneValue, resolvedOffer->discountPercent));
    // Computed again from the snapped price, so the percentage shown matches what is charged and
    // may differ from the offer's discountPercent.
    std::tie(currentDiscountAmount, currentDiscountPercent) =
        OfferPricing::ComputeDiscount(currentOfferPrice, currentStandaloneValue);
}

void VIPOfferData::LoadVIPInventoryItems() {
    // Emptied before the settings are checked, so a reload neither doubles the keys nor keeps old
    // ones when the settings are missing.
    vipEquippableKeys.clear();
    vipChatEmoteKeys.clear();
    const auto inventory = Settings::GetInventorySettings();
    if (!inventory) {
        return;
    }
    for (const auto* list : {&inventory->cue, &inventory->avatar, &inventory->frame}) {
        for (const auto& row : *list) {
            if (HasTag(row.tags, "VIP")) {
                vipEquippableKeys.push_back(row.key);
            }
        }
    }
    // Emotes and sentences need no tag here: each row with a key is listed.
    for (const auto* list : {&inventory->emote, &inventory->sentence}) {
        for (const auto& row : *list) {
            if (!row.key.empty()) {
                vipChatEmoteKeys.push_back(row.key);
            }
        }
    }
}

void VIPOfferData::UpdatePriceText() {
    price = currentOfferPrice <= 0
                ? std::string()
                : "<size=1.5em>" +
                      foundation::StringExtensions::ReverseNumberWithSeparator(base::Format("{0:N0}", currentOfferPrice)) +
                      " تومان</size><br><color=yellow>دریافت فوری</color>";
}

} // namespace economy
