'use strict';
// Buying and equipping catalogue items: the player's coins or cash pay for an item, and one item of a family
// (cue, avatar, frame) is equipped at a time.

function routes({ ok, Reply, requireUser, findItem, addCurrency, grantItem, store }) {
  return [
    ['POST', /^\/app\/game\/buy-item\/([^/]+)$/, (req, m) => {
      const { u } = requireUser(req);
      const item = findItem(decodeURIComponent(m[1]));
      if (!item) throw new Reply(404, 104, ['err_game_itemNotFound'], 'Item not found');
      const consumable = (item.tags || []).includes('CONSUMABLE');
      if (!consumable && u.equippables.find((e) => e.key === item.key)) {
        throw new Reply(400, 2, ['err_game_itemAlreadyOwned'], 'Item already owned');
      }
      if ((item.tags || []).includes('VIP') && !u.user.isVip) throw new Reply(403, 403, ['err_game_vipOnly'], 'VIP only');
      const balance = item.currency === 'CASH' ? u.stats.cash : u.stats.coin;
      if (balance < item.price) {
        throw new Reply(400, 2, [item.currency === 'CASH' ? 'err_game_notEnoughCash' : 'err_game_notEnoughCoins'], 'Not enough currency');
      }
      addCurrency(u, item.currency, -item.price);
      grantItem(u, item, item.amount || 1, store);
      const spent = (item.currency === 'CASH' ? 'cash' : 'coin') + 'SpentFor' +
        ({ INVENTORY_CUE: 'Cue', INVENTORY_AVATAR: 'Avatar', INVENTORY_FRAME: 'Frame', INVENTORY_EMOTE: 'Emote', INVENTORY_SENTENCE: 'Sentence' }[item.categoryKey] || 'Cue');
      u.stats[spent] = (u.stats[spent] || 0) + item.price;
      return ok({ equippables: u.equippables, consumables: u.consumables, stats: u.stats, tasks: u.tasks,
        progressNotifs: u.progressNotifs });
    }],
    ['POST', /^\/app\/game\/equip\/([^/]+)$/, (req, m) => {
      const { u } = requireUser(req);
      const key = decodeURIComponent(m[1]);
      const e = u.equippables.find((x) => x.key === key);
      if (!e) throw new Reply(400, 2, ['err_game_equippableNotOwned'], 'Item not owned');
      if (e.isEquipped) throw new Reply(400, 400, ['err_game_equippableAlreadyEquipped'], 'Item already equipped');
      for (const x of u.equippables) if (x.itemCategoryKey === e.itemCategoryKey) x.isEquipped = false;
      e.isEquipped = true;
      return ok({ equippables: u.equippables });
    }],
  ];
}

module.exports = { routes };
