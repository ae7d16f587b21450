'use strict';
// Test controls for the lobby's pages: players that fill the leaderboard, leaderboard requests that fail the way a
// test asks (401, 429, 500 as the server's own replies, 600 as a dropped connection), and an achievement's progress.

const LEADERBOARD = '/v1/api/app/game/leaderboard';
const STATUS_NAMES = { 401: 'NOT_AUTHENTICATED', 429: 'TOO_MANY_REQUESTS', 500: 'SERVER_ERROR' };
const NAMES = ['آرش', 'بهار', 'کاوه', 'دنا', 'سارا', 'رضا', 'نیما', 'مینا', 'پویا', 'لیلا'];

function sendJson(res, status, value) {
  const text = JSON.stringify(value);
  res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

function failure(input) {
  const status = Number(input.status);
  const times = input.times || 1;
  // The HTTP client sends a request again once when a reused connection drops, so a drop covers two tries.
  if (status === 600) return { method: 'GET', path: LEADERBOARD, times: input.times || 2, drop: true };
  const body = { date: new Date().toISOString(), code: status, status: STATUS_NAMES[status] || String(status),
    message: input.message || '', error: [] };
  return { method: 'GET', path: LEADERBOARD, times, status, body };
}

// `count` players with falling XP, named in turn from NAMES (or `names`), every fourth VIP.
function addPlayers(ctx, input) {
  const { newUser } = require('./rest');
  const names = input.names || NAMES;
  const ids = [];
  for (let i = 0; i < (input.count || 0); i++) {
    const u = newUser(ctx.store, names[i % names.length], '');
    u.stats.xp = (input.topXp || 100000) - i * (input.step || 1500);
    u.stats.level = Math.max(1, Math.floor(u.stats.xp / 3000));
    u.user.isVip = i % 4 === 0;
    // Pictures the shipped packs hold: an avatar each, a frame for the first three.
    for (const e of u.equippables) {
      if (e.itemCategoryKey === 'INVENTORY_AVATAR') e.key = 'INVENTORY_AVATAR_00' + (1 + (i % 8));
      if (e.itemCategoryKey === 'INVENTORY_FRAME') e.key = i < 3 ? 'INVENTORY_FRAME_00' + (i + 1) : '';
    }
    ctx.store.users[u.user.id] = u;
    ids.push(u.user.id);
  }
  return ids;
}

function setAchievement(ctx, input) {
  const u = ctx.store.users[input.userId];
  if (!u) return null;
  for (const task of u.tasks.filter((t) => t.type === 'ACHIEVEMENT')) {
    const item = task.items.find((i) => i.id === input.itemId);
    if (!item) continue;
    item.progress = input.progress;
    item.isPassed = item.progress >= item.target;
    return item;
  }
  return null;
}

function handle(ctx, req, res, url, body) {
  if (!url.pathname.startsWith('/__test/lobby/') || req.method !== 'POST') return false;
  let input;
  try { input = JSON.parse(body.toString('utf8') || '{}'); } catch (e) { sendJson(res, 400, { error: 'bad json' }); return true; }
  switch (url.pathname.slice('/__test/lobby/'.length)) {
    case 'leaderboard-failure':
      ctx.scripts.push(failure(input));
      sendJson(res, 200, { ok: true });
      return true;
    case 'players':
      sendJson(res, 200, { ids: addPlayers(ctx, input) });
      return true;
    case 'achievement': {
      const item = setAchievement(ctx, input);
      sendJson(res, item ? 200 : 404, item ? { item } : { error: 'no such achievement' });
      return true;
    }
    default:
      return false;
  }
}

module.exports = { handle };
