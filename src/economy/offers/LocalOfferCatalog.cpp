/*
 * Finds the definition behind an offer key, asking the server's settings first and a built-in
 * table second. BuildCatalog turns the table into a map once, on first use, and Catalog hands out
 * that shared map. HasLocalDefinition looks at the built-in map alone, so it can answer false for
 * a key that Resolve finds on the server.
 */
#include "economy/offers/LocalOfferCatalog.h"

#include "engine/core/Log.h"
#include "foundation/storage/LocalDBSettings.h"

namespace Tavrin::OfferEngine {

using Network::Api::OfferDefinition;

std::map<std::string, OfferDefinition, std::less<>> LocalOfferCatalog::BuildCatalog() {
    // The table fills these members by position, so a member added or moved here must be followed
    // in every row.
    struct Row {
        const char* key;
        const char* title;
        int coin, cash, vip, price, discount;
        bool dynamic;
        int avatars, frames, effects;
    };
    // OFFER_FIRST_WIN, for example, reads as 4000 coin, 40 cash, no vip, price 19000, discount 65,
    // not dynamic, one avatar. Dynamic rows leave the title empty and coin, cash and vip at 0.
    static const Row rows[] = {
        {"OFFER_STARTER_01", "بسته شروع", 6000, 40, 0, 29000, 55, false, 1, 1, 0},
        {"OFFER_BANKRUPTCY_PAID", "نجات از ورشکستگی", 2000, 0, 0, 9000, 60, false, 0, 0, 0},
        {"OFFER_HIGH_STAKE_RECOVERY", "جبران باخت سنگین", 15000, 80, 0, 49000, 65, false, 1, 1, 0},
        {"OFFER_FIRST_WIN", "جایزه اولین برد", 4000, 40, 0, 19000, 65, false, 1, 0, 0},
        {"OFFER_OPPONENT_CUE_MATCH", "", 0, 0, 0, 99000, 30, true, 1, 1, 20},
        {"OFFER_SOCIAL_REFILL_VIP", "شارژ اموجی و چت", 0, 0, 7, 49000, 0, false, 0, 0, 0},
        {"OFFER_TABLE_UNLOCK_BUNDLE", "بسته میز جدید", 8000, 80, 0, 39000, 40, false, 1, 1, 0},
        {"OFFER_LEVELUP_MILESTONE", "جایزه ارتقا سطح", 6000, 40, 0, 29000, 55, false, 1, 1, 0},
        {"OFFER_FLASH_LEGENDARY", "", 0, 0, 0, 149000, 40, true, 2, 1, 20},
        {"OFFER_ABANDONMENT_ALTERNATIVE", "", 0, 0, 0, 79000, 25, true, 1, 1, 20},
        {"OFFER_VIP_UPSELL_BUYER", "پیشنهاد VIP", 0, 0, 30, 99000, 20, false, 0, 0, 0},
        {"OFFER_VIP_HIGH_ENGAGEMENT", "VIP برای بازیکنان فعال", 0, 0, 30, 99000, 20, false, 0, 0, 0},
        {"OFFER_WELCOME_BACK", "خوش برگشتی!", 15000, 80, 3, 49000, 70, false, 2, 1, 0},
        {"OFFER_SECOND_PURCHASE_LADDER", "بسته دومین خرید", 20000, 120, 0, 69000, 60, false, 2, 1, 0},
        {"OFFER_VIP_RENEWAL", "تمدید VIP", 0, 0, 30, 89000, 10, false, 0, 0, 0},
    };
    std::map<std::string, OfferDefinition, std::less<>> catalog;
    for (const Row& r : rows) {
        OfferDefinition d;
        d.offerKey = r.key;
        d.title = r.title;
        d.coin = r.coin;
        d.cash = r.cash;
        d.vip = r.vip;
        d.price = r.price;
        d.discountPercent = r.discount;
        d.isDynamic = r.dynamic;
        d.bonusAvatarCount = r.avatars;
        d.bonusFrameCount = r.frames;
        d.cueEffectCount = r.effects;
        // Of two rows with the same key, emplace would keep the first and ignore the second.
        catalog.emplace(d.offerKey, d);
    }
    return catalog;
}

const std::map<std::string, OfferDefinition, std::less<>>& LocalOfferCatalog::Catalog() {
    // A local static is initialized once, even with several threads calling, so the returned
    // reference stays valid.
    static const auto catalog = BuildCatalog();
    return catalog;
}

std::optional<OfferDefinition> LocalOfferCatalog::Resolve(std::string_view offerKey) {
    if (offerKey.empty()) {
        return std::nullopt;
    }
    const std::string key(offerKey);
    // A server definition replaces the built-in one whole; no fields are merged.
    if (auto server = foundation::LocalDB::Queries::Settings::GetOfferDefinition(offerKey)) {
        engine::Log::Info("[LocalOfferCatalog] Resolved '" + key + "' from server settings.");
        return server;
    }
    if (auto it = Catalog().find(offerKey); it != Catalog().end()) {
        engine::Log::Info("[LocalOfferCatalog] Resolved '" + key + "' from local catalog.");
        return it->second;
    }
    engine::Log::Warning("[LocalOfferCatalog] No definition found for '" + key + "' in server settings or local catalog.");
    return std::nullopt;
}

bool LocalOfferCatalog::HasLocalDefinition(std::string_view offerKey) {
    return !offerKey.empty() && Catalog().contains(offerKey);
}

} // namespace Tavrin::OfferEngine
