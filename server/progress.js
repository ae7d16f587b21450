'use strict';
const { reply, mountControlRoutes } = require('./control');
// What a finished match adds to a player's progress beside the prize: the match objectives of the settings
// (scored from the match), the daily and weekly task items it advances, and test controls for the lobby's
// matchmaking tests.
//
// Test control (JSON bodies):
//   POST /__test/progress/stats     {userId, coin, xp, level}: sets the given stats of a stored player
//   POST /__test/progress/timedout  {userId}: pushes a matchmaking "TIMEDOUT" to the player's sockets
//   POST /__test/progress/busy      {userId, makingId, matchId, matchStatus}: the player's next state answer is BUSY
//                                   with that making and match (either may be null)

const XP_BY_DIFFICULTY = { EASY: 5, MEDIUM: 10, HARD: 15 };

function attach(ctx, options) {
  const settings = options.settings;
  const forcedStates = {}; // userId -> state data for the next "state" answer

  // The objectives of the settings as one player scored them: the winner passes the first one, nobody the rest.
  function objectives(won) {
    return {
      matchObjectives: (settings.matchObjectives || []).map((o, i) => {
        const passed = won && i === 0;
        return { id: o.id, progress: passed ? 1 : 0, isPassed: passed, xp: XP_BY_DIFFICULTY[o.difficultyKey] || 5,
          progressPassed: passed ? 1 : 0, progressTotal: 1 };
      }),
    };
  }

  // Every match counts for "daily_play", every win for "weekly_win"; an item that reaches its target is passed.
  function advanceTasks(u, won) {
    for (const task of u.tasks || []) {
      if (task.type !== 'DAILY' && task.type !== 'WEEKLY') continue;
      for (const item of task.items) {
        const step = item.id === 'daily_play' ? 1 : item.id === 'weekly_win' && won ? 1 : 0;
        if (!step || item.isClaimed) continue;
        item.progress = Math.min(item.target, item.progress + step);
        if (item.progress >= item.target) item.isPassed = true;
      }
    }
  }

  // At the match end, before the level-ups: the player's objectives and their XP, and the tasks.
  function atMatchEnd(p, u, won) {
    p.matchObjectives = objectives(won);
    for (const o of p.matchObjectives.matchObjectives) if (o.isPassed) u.stats.xp += o.xp;
    advanceTasks(u, won);
  }

  function takeState(userId) {
    const forced = forcedStates[userId];
    delete forcedStates[userId];
    return forced || null;
  }


  function control(route, body, res) {
    const u = ctx.store && ctx.store.users[body.userId];
    if (route === 'stats') {
      if (!u) return reply(res, 404, { error: 'unknown user' });
      for (const k of ['coin', 'xp', 'level']) if (typeof body[k] === 'number') u.stats[k] = body[k];
      ctx.store.save();
      return reply(res, 200, u.stats);
    }
    if (route === 'timedout') {
      options.emitTo(body.userId, 'making', { tournamentId: '', makingId: '', status: 'TIMEDOUT', amount: 0,
        index: 0, game: 'POOL', gameType: 'EIGHT_BALL', userId: body.userId, sessionId: '', players: null });
      return reply(res, 200, {});
    }
    if (route === 'busy') {
      forcedStates[body.userId] = {
        making: body.makingId ? { makingId: body.makingId } : null,
        match: body.matchId ? { matchId: body.matchId, status: body.matchStatus || '' } : null,
      };
      return reply(res, 200, {});
    }
    return reply(res, 404, { error: 'unknown control route' });
  }

  mountControlRoutes(options.httpServer, '/__test/progress/', (route, body, req, res) => control(route, body, res));

  return { atMatchEnd, takeState };
}

module.exports = { attach };
