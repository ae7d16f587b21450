'use strict';
// Test control for the lobby's tests (not part of the game's API):
//   POST /__test/lobby/stats {userId, coin, cash, xp, level}   sets those of a player's stats that are given
const { reply } = require('./control');


// The control route; true when it answered.
function handle(ctx, req, res, url, body) {
  if (url.pathname !== '/__test/lobby/stats' || req.method !== 'POST') return false;
  let input;
  try {
    input = JSON.parse(body.toString('utf8'));
  } catch (e) {
    reply(res, 400, { error: 'bad json' });
    return true;
  }
  const u = input && ctx.store.users[input.userId];
  if (!u) {
    reply(res, 404, { error: 'no such user' });
    return true;
  }
  for (const k of ['coin', 'cash', 'xp', 'level']) {
    if (input[k] === undefined) continue;
    if (!Number.isInteger(input[k]) || input[k] < 0) {
      reply(res, 400, { error: k + ' must be a whole number >= 0' });
      return true;
    }
    u.stats[k] = input[k];
  }
  ctx.store.save();
  reply(res, 200, { stats: u.stats });
  return true;
}

module.exports = { handle };
