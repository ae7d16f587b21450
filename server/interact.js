'use strict';
// Emotes, quick sentences and the match objectives of the stand-in's matches.
//
// "INTERACT" spends one of the sender's pack (VIP players send without limit), refuses an empty or unknown pack,
// answers with the sender's consumables and objectives, and pushes "interact" {pack, item, userId} to both players;
// the voice item ("INVENTORY_VOICE") is acknowledged but not relayed. Every human player gets the settings'
// objectives when a match is made; the "pot" objective follows the player's run of own balls potted in a row.
const VOICE_PACK = 'INVENTORY_VOICE';
const XP = { EASY: 25, MEDIUM: 40, HARD: 60 };

function attach(ctx, settings) {
  const streaks = {}; // matchId + ' ' + userId -> balls of the player's group potted in a row

  function definitions() {
    return settings.matchObjectives || [];
  }

  // A new player's objectives: every definition, undecided at 0 %.
  function objectivesFor() {
    return {
      matchObjectives: definitions().map((d) => ({
        id: d.id, progress: 0, isPassed: null, xp: XP[d.difficultyKey] || 30, progressPassed: 0,
        progressTotal: Math.max(1, Number(d.requirement) || 1),
      })),
    };
  }

  function user(id) {
    return ctx.store && ctx.store.users[id];
  }

  function ack(error, u, p) {
    return [{ ack: true, error, data: { action: 'INTERACT', consumables: u ? u.consumables : [],
      matchObjectives: p ? p.matchObjectives : null } }];
  }

  function onInteract(userId, m, data, emitTo, humans) {
    if (!m) return [{ ack: true, error: 'err_socket_match_userIsNotOnMatch', data: { action: 'INTERACT',
      consumables: [], matchObjectives: null } }];
    const pack = typeof data.pack === 'string' ? data.pack : '';
    const item = typeof data.item === 'string' ? data.item : '';
    const u = user(userId);
    const p = m.players.find((x) => x.id === userId);
    if (!pack || !item) return ack('err_socket_match_invalidInteraction', u, p);
    if (pack === VOICE_PACK) return ack('', u, p);
    if (u && !u.user.isVip) {
      const c = (u.consumables || []).find((x) => x.key === pack);
      if (!c || !(c.amount > 0)) return ack('err_game_consumableNotEnough', u, p);
      c.amount -= 1;
      ctx.store.save();
    }
    for (const h of humans(m)) emitTo(h.id, 'interact', { pack, item, userId });
    return ack('', u, p);
  }

  // After a shot of `shooter`: the pot objectives move with the run of own balls potted.
  function played(m, shooter, before, after) {
    if (!shooter || shooter.isBot || !shooter.matchObjectives) return;
    const was = new Set((before && before.pocketedBalls) || []);
    const group = shooter.index === 1 ? after.p1Color : after.p2Color;
    const solids = group === 3;
    const stripes = group === 4;
    const mine = ((after && after.pocketedBalls) || []).filter((b) => !was.has(b) &&
      ((solids && b >= 1 && b <= 7) || (stripes && b >= 9 && b <= 15)));
    const key = m.matchId + ' ' + shooter.id;
    streaks[key] = mine.length > 0 ? (streaks[key] || 0) + mine.length : 0;
    for (const o of shooter.matchObjectives.matchObjectives || []) {
      const d = definitions().find((x) => x.id === o.id);
      if (!d || d.categoryKey !== 'POT' || o.isPassed != null) continue;
      o.progressPassed = Math.min(o.progressTotal, Math.max(o.progressPassed, streaks[key]));
      o.progress = Math.round((100 * o.progressPassed) / o.progressTotal);
      if (o.progressPassed >= o.progressTotal) o.isPassed = true;
    }
  }

  // Test control: sets a player's amount of a consumable pack, and their VIP flag when given.
  function setConsumable(body) {
    const u = user(body.userId);
    if (!u) return null;
    if (typeof body.isVip === 'boolean') u.user.isVip = body.isVip;
    if (typeof body.key !== 'string') {
      ctx.store.save();
      return u.consumables;
    }
    let c = u.consumables.find((x) => x.key === body.key);
    if (!c) {
      c = { id: ctx.store.newId(), userId: u.user.id, itemCategoryKey: body.itemKey || '', itemKey: body.itemKey || '',
        key: body.key, amount: 0 };
      u.consumables.push(c);
    }
    c.amount = Number(body.amount) || 0;
    ctx.store.save();
    return u.consumables;
  }

  return { objectivesFor, onInteract, played, setConsumable };
}

module.exports = { attach };
