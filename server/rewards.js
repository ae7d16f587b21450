'use strict';
// What the player earns beside the match prize: the inbox's claimables (wallet keys for coins and cash, catalogue
// keys for items), level-ups with the level table's rewards, achievement tiers, and the rewards of claimed tasks
// as the task settings give them.

const WALLET = { COIN: 'WALLET_COIN', CASH: 'WALLET_CASH' };

function isoNow() {
  return new Date().toISOString();
}

function walletClaimable(store, u, currency, amount) {
  return { id: store.newId(), userId: u.user.id, itemCategoryKey: 'WALLET', itemKey: 'WALLET', key: WALLET[currency],
    amount, createdAt: isoNow(), updatedAt: isoNow() };
}

// A level-table reward as a claimable: "COIN" and "CASH" become wallet keys, anything else is a catalogue item.
function rewardClaimable(store, u, reward, findItem) {
  if (WALLET[reward.key]) return reward.amount > 0 ? walletClaimable(store, u, reward.key, reward.amount) : null;
  const item = findItem(reward.key);
  if (!item) return null;
  return { id: store.newId(), userId: u.user.id, itemCategoryKey: item.categoryKey, itemKey: item.categoryKey,
    key: item.key, amount: reward.amount || null, createdAt: isoNow(), updatedAt: isoNow() };
}

function levelOf(settings, xp) {
  let level = 1;
  for (const row of settings.levels) if (xp >= row.minXP && row.level > level) level = row.level;
  return level;
}

function notice(store, u, type, item, from, to) {
  return { id: store.newId(), userId: u.user.id, type, item, from, to };
}

// Levels reached since `xpBefore`: one notice each, and the level's rewards waiting in the inbox.
function levelUps(ctx, u, xpBefore) {
  const { settings, store, findItem } = ctx;
  const out = { claimables: [], progressNotifs: [] };
  const from = levelOf(settings, xpBefore);
  const to = levelOf(settings, u.stats.xp);
  for (let l = from + 1; l <= to; l++) {
    const row = settings.levels.find((r) => r.level === l);
    for (const reward of (row && row.rewards) || []) {
      const c = rewardClaimable(store, u, reward, findItem);
      if (c) out.claimables.push(c);
    }
  }
  if (to > from) out.progressNotifs.push(notice(store, u, 'LEVEL', 'level' + to, from, to));
  u.stats.level = Math.max(u.stats.level || 1, to);
  u.claimables.push(...out.claimables);
  u.progressNotifs.push(...out.progressNotifs);
  return out;
}

function tierRow(settings, itemId) {
  return settings.tasksAchievements.find((r) => r.id === itemId) || null;
}

// An achievement item whose progress reached its tier's target is passed, with a notice of the tier.
function passAchievements(ctx, u, progressOf) {
  const out = [];
  for (const task of u.tasks.filter((t) => t.type === 'ACHIEVEMENT')) {
    for (const item of task.items) {
      const p = progressOf(item.id);
      if (p === undefined) continue;
      item.progress = p;
      if (!item.isPassed && !item.isClaimed && item.progress >= item.target) {
        item.isPassed = true;
        out.push(notice(ctx.store, u, 'ACHIEVEMENT', item.id, item.level - 1, item.level));
      }
    }
  }
  u.progressNotifs.push(...out);
  return out;
}

// The updates a finished match adds for one player: level-ups, achievement tiers, and the tasks as they stand.
function afterMatch(ctx, u, xpBefore) {
  const lv = levelUps(ctx, u, xpBefore);
  const tiers = passAchievements(ctx, u, (id) => (id === 'ach_wins' ? u.stats.matchWinCount || 0 : undefined));
  return { claimables: lv.claimables, progressNotifs: lv.progressNotifs.concat(tiers), tasks: u.tasks };
}

// The reward a task item pays, from the settings of its group.
function taskReward(settings, task, item) {
  const none = { xp: 0, coins: 0, cash: 0 };
  if (task.type === 'DAILY' || task.type === 'WEEKLY') {
    const rows = task.type === 'DAILY' ? settings.tasksDaily : settings.tasksWeekly;
    const row = rows.find((r) => r.id === item.id);
    return Object.assign({}, none, row && row.rewards);
  }
  const row = tierRow(settings, item.id);
  const tier = row && row.tiers && row.tiers['tier' + item.level];
  return Object.assign({}, none, tier && tier.rewards);
}

// A claimed achievement moves on to its next tier when there is one.
function nextTier(settings, item) {
  const row = tierRow(settings, item.id);
  const next = row && row.tiers && row.tiers['tier' + (item.level + 1)];
  if (!next) return;
  item.start = item.target;
  item.target = next.target;
  item.level += 1;
  item.isClaimed = false;
  item.isPassed = item.progress >= item.target;
}

function routes(ctx) {
  const { ok, Reply, requireUser, findItem, addCurrency, grantItem, store, settings } = ctx;
  return [
    ['POST', /^\/app\/game\/claim$/, (req, m, body) => {
      const { u } = requireUser(req);
      const b = ctx.parseBody(body);
      if (!Array.isArray(b.ids)) throw new Reply(400, 104, ['err_game_invalidIds'], 'ids must be a list');
      for (const c of u.claimables.filter((x) => b.ids.includes(x.id))) {
        const currency = Object.keys(WALLET).find((k) => c.key === WALLET[k]);
        if (currency) addCurrency(u, currency, c.amount || 0);
        else {
          const item = findItem(c.key);
          if (item) grantItem(u, item, c.amount || 1, store);
        }
      }
      u.claimables = u.claimables.filter((c) => !b.ids.includes(c.id));
      return ok({ equippables: u.equippables, consumables: u.consumables, stats: u.stats });
    }],
    ['POST', /^\/app\/game\/claim-task$/, (req, m, body) => {
      const { u } = requireUser(req);
      const b = ctx.parseBody(body);
      const task = u.tasks.find((t) => t.id === b.taskId);
      const item = task && task.items.find((i) => i.id === b.itemId);
      if (!item) throw new Reply(404, 104, ['err_game_taskNotFound'], 'Task not found');
      if (!item.isPassed) throw new Reply(400, 2, ['err_game_taskNotPassed'], 'Task not passed');
      if (item.isClaimed) throw new Reply(400, 2, ['err_game_taskAlreadyClaimed'], 'Task already claimed');
      const reward = taskReward(settings, task, item);
      item.isClaimed = true;
      if (task.type === 'ACHIEVEMENT') nextTier(settings, item);
      const xpBefore = u.stats.xp;
      u.stats.coin += reward.coins;
      u.stats.cash += reward.cash;
      u.stats.xp += reward.xp;
      const lv = levelUps({ settings, store, findItem }, u, xpBefore);
      return ok({ success: true, reward, stats: u.stats, tasks: u.tasks, progressNotifs: u.progressNotifs,
        claimables: lv.claimables });
    }],
    ['POST', /^\/app\/game\/progress-notifs\/delete$/, (req, m, body) => {
      const { u } = requireUser(req);
      const b = ctx.parseBody(body);
      const ids = Array.isArray(b.ids) ? b.ids : [];
      u.progressNotifs = u.progressNotifs.filter((p) => !ids.includes(p.id));
      return ok({ success: true });
    }],
  ];
}

module.exports = { routes, afterMatch, walletClaimable, WALLET };
