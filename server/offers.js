'use strict';
// The offer table of the game settings and the shop packs the offers are priced from: one coin pack for each coin
// tier of the special-offer page and one cash pack for each cash tier, and offer bundles made of tier amounts, so
// that every bundle has a value in the shop and a price point below that value.
const COIN_PACKS = [[4000, 16000], [8000, 29000], [15000, 49000], [30000, 100000], [60000, 179000], [125000, 349000]];
const CASH_PACKS = [[40, 25000], [80, 45000], [160, 85000], [320, 159000], [640, 299000], [1280, 549000]];

function offer(offerKey, title, coin, cash, vip, price, discountPercent, extra) {
  return Object.assign({
    offerKey, title, itemKey: '', coin, cash, vip, price, discountPercent, isDynamic: false, consumables: [],
    bonusAvatarCount: 0, bonusFrameCount: 0, cueEffectCount: 0,
  }, extra || {});
}

const OFFERS = [
  offer('OFFER_STARTER_01', 'بسته شروع', 8000, 40, 0, 29000, 55, { bonusAvatarCount: 1, bonusFrameCount: 1 }),
  offer('OFFER_BANKRUPTCY_PAID', 'نجات از ورشکستگی', 15000, 0, 0, 29000, 60),
  offer('OFFER_HIGH_STAKE_RECOVERY', 'جبران باخت سنگین', 15000, 80, 0, 49000, 65, { bonusAvatarCount: 1, bonusFrameCount: 1 }),
  offer('OFFER_FIRST_WIN', 'جایزه اولین برد', 8000, 40, 0, 29000, 65, { bonusAvatarCount: 1 }),
  offer('OFFER_OPPONENT_CUE_MATCH', '', 0, 0, 0, 99000, 30, { isDynamic: true, bonusAvatarCount: 1, bonusFrameCount: 1, cueEffectCount: 20 }),
  offer('OFFER_SOCIAL_REFILL_VIP', 'شارژ اموجی و چت', 0, 0, 7, 49000, 0, {
    consumables: [{ key: 'INVENTORY_EMOTE_001', amount: 10 }, { key: 'INVENTORY_SENTENCE_001', amount: 10 }],
  }),
  offer('OFFER_TABLE_UNLOCK_BUNDLE', 'بسته میز جدید', 8000, 80, 0, 49000, 40, { bonusAvatarCount: 1, bonusFrameCount: 1 }),
  offer('OFFER_LEVELUP_MILESTONE', 'جایزه ارتقا سطح', 8000, 40, 0, 29000, 55, { bonusAvatarCount: 1, bonusFrameCount: 1 }),
  offer('OFFER_FLASH_LEGENDARY', '', 0, 0, 0, 149000, 40, { isDynamic: true, bonusAvatarCount: 2, bonusFrameCount: 1, cueEffectCount: 20 }),
  offer('OFFER_ABANDONMENT_ALTERNATIVE', '', 0, 0, 0, 79000, 25, { isDynamic: true, bonusAvatarCount: 1, bonusFrameCount: 1, cueEffectCount: 20 }),
  offer('OFFER_VIP_UPSELL_BUYER', 'پیشنهاد VIP', 0, 0, 30, 99000, 20),
  offer('OFFER_VIP_HIGH_ENGAGEMENT', 'VIP برای بازیکنان فعال', 0, 0, 30, 99000, 20),
  offer('OFFER_WELCOME_BACK', 'خوش برگشتی!', 15000, 80, 3, 29000, 70, { bonusAvatarCount: 2, bonusFrameCount: 1 }),
  offer('OFFER_SECOND_PURCHASE_LADDER', 'بسته دومین خرید', 30000, 160, 0, 69000, 60, { bonusAvatarCount: 2, bonusFrameCount: 1 }),
  offer('OFFER_VIP_RENEWAL', 'تمدید VIP', 0, 0, 30, 89000, 10),
];

function pack(key, coin, cash, price, kind) {
  return { key, coin, cash, currency: 'TOMAN', price, isPeriodic: false, periodInDays: 0, name: key, tags: ['PACK', kind] };
}

// Puts the offers and the tier packs into the settings the server hands out (packs of an amount the shop already
// sells are not added twice).
function extend(settings) {
  settings.offers = OFFERS;
  const shop = settings.shop || (settings.shop = []);
  const has = (field, amount) => shop.some((r) => (r.tags || []).includes('PACK') && r[field] === amount);
  for (const [coin, price] of COIN_PACKS) if (!has('coin', coin)) shop.push(pack('coin_tier_' + coin, coin, 0, price, 'COIN'));
  for (const [cash, price] of CASH_PACKS) if (!has('cash', cash)) shop.push(pack('cash_tier_' + cash, 0, cash, price, 'CASH'));
  return settings;
}

module.exports = { extend, OFFERS };
