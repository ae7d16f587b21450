'use strict';
// The profile pages' side of the stand-in: every report as the report route took it, and a control that sets
// parts of a player's record (counters, coins, VIP, streaks) so that a page opens on a known player.
//
//   GET  /__test/profile/reports   {reports: [{reporter, target, matchId, issues, body}]}, oldest first
//   POST /__test/profile/reports   forgets them
//   POST /__test/profile/user      {id, user, stats, streaks, status}: each given part merged into the stored one
const { reply } = require('./control');

function recordReport(ctx, entry) {
  (ctx.reports = ctx.reports || []).push(entry);
}


function handle(ctx, req, res, url, body) {
  if (url.pathname === '/__test/profile/reports') {
    if (req.method === 'POST') ctx.reports = [];
    reply(res, 200, { reports: ctx.reports || [] });
    return true;
  }
  if (url.pathname === '/__test/profile/user' && req.method === 'POST') {
    let input;
    try { input = JSON.parse(body.toString('utf8')); } catch (e) { reply(res, 400, { error: 'bad json' }); return true; }
    const u = ctx.store.users[input.id];
    if (!u) { reply(res, 404, { error: 'no such user' }); return true; }
    for (const part of ['user', 'stats', 'streaks', 'status']) {
      if (input[part]) Object.assign(u[part], input[part]);
    }
    ctx.store.save();
    reply(res, 200, { ok: true });
    return true;
  }
  return false;
}

module.exports = { recordReport, handle };
