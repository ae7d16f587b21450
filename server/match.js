'use strict';
// The stand-in's match play on the match socket, as the game server plays it: matchmaking per table, pairing two
// players or, after a wait, a player and a computer opponent (whose turns the player's client plays with
// PLAY_AS_BOT), readiness, every shot applied with the project's own simulation (a long-running `pooltool --serve`
// child, never a physics of our own here) to make the next MatchRoot, "PLAYED" pushes to both players, turn
// clocks with extra time, and the end with a winner and the rewards in the players' updates.
//
// Matches and the players' standing are kept in a file beside the users, so a restarted server goes on with them.
//
// Test control (JSON bodies):
//   GET  /__test/match/log        every shot received: [{seq, t, matchId, shotNumber, user, action, result, error,
//                                 hash, nowPlaying, winner, declaredPocket}], result "applied" or "refused"; each
//                                 applied shot number appears once
//   GET  /__test/match/matches    the matches {matchId: MatchRoot}
//   POST /__test/match/config     {botAfterMs, turnDuration, extraTime}: for matchmakings and matches made from now on
//   POST /__test/match/reset      forgets the log
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');
const readline = require('readline');
const { spawn } = require('child_process');
const { reply, mountControlRoutes } = require('./control');

const SETTINGS = JSON.parse(fs.readFileSync(path.join(__dirname, 'content', 'settings.json'), 'utf8'));
const BASELINE = JSON.parse(
  fs.readFileSync(path.join(__dirname, '..', 'content', 'text', 'samplematchresponse.json'), 'utf8'));
const RUNNING = new Set(['STARTED', 'PLAYED', 'TIMEDOUT']);
const BOT_NAMES = ['Arash', 'Sara', 'Kian', 'Mina', 'Dara', 'Nika'];

// The referee: one pooltool child answering one JSON line per request, in order.
class Referee {
  constructor(binary, log) {
    this.binary = binary;
    this.log = log;
    this.child = null;
    this.waiting = [];
    this.nextId = 1;
  }

  start() {
    if (!this.binary) throw new Error('no pooltool binary (--pooltool PATH)');
    const child = spawn(this.binary, ['--serve'], { stdio: ['pipe', 'pipe', 'inherit'] });
    this.child = child;
    readline.createInterface({ input: child.stdout }).on('line', (line) => {
      const w = this.waiting.shift();
      if (!w) return;
      try {
        w.resolve(JSON.parse(line));
      } catch (e) {
        w.reject(new Error('unreadable referee answer'));
      }
    });
    child.on('exit', (code) => {
      if (this.child === child) this.child = null;
      for (const w of this.waiting.splice(0)) w.reject(new Error('referee exited with ' + code));
    });
    child.on('error', (e) => this.log('referee: ' + e.message));
    child.stdin.on('error', () => {});
  }

  play(state, shot) {
    if (!this.child) this.start();
    return new Promise((resolve, reject) => {
      this.waiting.push({ resolve, reject });
      this.child.stdin.write(JSON.stringify({ id: this.nextId++, state, shot }) + '\n');
    });
  }

  stop() {
    if (this.child) this.child.kill();
  }
}

function clone(v) {
  return JSON.parse(JSON.stringify(v));
}

function newId() {
  return crypto.randomBytes(12).toString('hex');
}

function attach(socket, ctx, options) {
  const opts = options || {};
  const now = () => Date.now();
  const started = now();
  const config = {
    botAfterMs: opts.botAfterMs !== undefined ? opts.botAfterMs : 10000,
    turnDuration: opts.turnDuration !== undefined ? opts.turnDuration : 30,
    extraTime: opts.extraTime !== undefined ? opts.extraTime : 60,
  };
  const referee = new Referee(opts.pooltool, ctx.log);
  const voice = require('./voice').attach(ctx, opts, { currentMatch: (id) => currentMatch(id) });
  const progressRules = opts.httpServer
    ? require('./progress').attach(ctx, { settings: SETTINGS, httpServer: opts.httpServer,
      emitTo: (u, e, p) => emitTo(u, e, p) })
    : null;
  const interact = require('./interact').attach(ctx, SETTINGS);
  const file = opts.matchesFile;
  let log = [];
  let seq = 0;
  // Kept across restarts.
  let matches = {};  // matchId -> MatchRoot
  let players = {};  // userId -> {matchId, lastMatchId}
  const queues = {}; // tableKey -> [{userId, makingId, timer}]
  const timers = {}; // matchId -> [timeout]
  const busy = {};   // matchId -> promise chain: one shot at a time per match

  function load() {
    if (!file) return;
    try {
      const data = JSON.parse(fs.readFileSync(file, 'utf8'));
      matches = data.matches || {};
      players = data.players || {};
    } catch (e) {
      if (e.code !== 'ENOENT') process.stderr.write('stand-in matches: ' + file + ' unreadable, starting empty\n');
    }
  }

  function save() {
    if (!file) return;
    const tmp = file + '.tmp';
    fs.writeFileSync(tmp, JSON.stringify({ matches, players }), { mode: 0o600 });
    fs.renameSync(tmp, file);
  }

  function sockets(userId) {
    return [...socket.io.of('/').sockets.values()].filter((s) => s.data.user.id === userId);
  }

  function emitTo(userId, event, payload) {
    for (const s of sockets(userId)) s.emit(event, payload);
  }

  function humans(m) {
    return m.players.filter((p) => !p.isBot);
  }

  function pushMatch(m, payload) {
    for (const p of humans(m)) emitTo(p.id, 'match', payload || m);
  }

  function currentMatch(userId) {
    const entry = players[userId];
    const m = entry && entry.matchId && matches[entry.matchId];
    return m && m.status !== 'FINISHED' ? m : null;
  }

  function table(key) {
    return (SETTINGS.tables || []).find((t) => t.key === key) || null;
  }

  function storedUser(id) {
    return ctx.store && ctx.store.users[id];
  }

  function skills() {
    const s = {};
    for (const k of ['skillTargetSelection', 'skillPocketSelection', 'skillAiming', 'skillSpin', 'skillPower',
      'skillPatternPlay', 'skillSafetyPlay', 'skillBankShot', 'skillKickShot', 'skillComboShot']) s[k] = 2.0;
    return s;
  }

  function player(id, index, bot) {
    const u = bot ? null : storedUser(id);
    const equipped = (kind) => {
      const e = u && (u.equippables || []).find((x) => x.itemCategoryKey === kind && x.isEquipped);
      return e ? e.key : null;
    };
    return {
      id, sid: '', index, usedExtraTime: 0, score: 0, isReady: !!bot, isBot: !!bot,
      profile: {
        name: bot ? BOT_NAMES[crypto.randomInt(BOT_NAMES.length)] : (u ? u.user.name : id),
        avatar: equipped('INVENTORY_AVATAR') || 'INVENTORY_AVATAR_001', frame: equipped('INVENTORY_FRAME'),
        cue: equipped('INVENTORY_CUE') || 'INVENTORY_CUE_001', level: u ? u.stats.level : 1,
        isVip: !!(u && u.user.isVip), cueEffect: null,
      },
      skills: skills(), updates: null, voiceChatToken: null, matchObjectives: bot ? null : interact.objectivesFor(),
    };
  }

  function newMatch(t, ids, withBot) {
    const at = now();
    const list = ids.map((id, i) => player(id, i + 1, false));
    if (withBot) list.push(player('bot-' + newId().slice(0, 8), 2, true));
    const m = {
      isValid: true, forceRetry: false, tournamentId: '', tournamentMatchId: '', matchId: newId(), game: 'POOL',
      gameType: 'EIGHT_BALL', amount: t.winnerPrize, gameTypeTable: t.key, whoIsOnBonus: null, friendId: '',
      status: 'PENDING', statusRecall: 'PENDING', players: list, firstPlayer: 1, whoPlayed: null, nowPlaying: 1,
      setFormationDuration: 0, warmUpDuration: null, turnDuration: config.turnDuration,
      extraTime: config.extraTime, createdAt: at, moveTime: null, updatedAt: at, turnStartedAt: null,
      startedAt: null, allPlayersAreReady: false, winner: null,
      jitter: withBot ? { aimJitterDegrees: 0.5, powerJitter: 0.1, spinJitter: 0.15 } : null, endCause: 'WINNER',
      state: clone(BASELINE.state),
    };
    matches[m.matchId] = m;
    for (const id of ids) players[id] = { matchId: m.matchId, lastMatchId: m.matchId };
    save();
    pushMatch(m);
    return m;
  }

  // ---- matchmaking

  function making(userId, makingId, status, t) {
    return {
      tournamentId: '', makingId, status, amount: t ? t.entryFee : 0, index: 0, game: 'POOL',
      gameType: 'EIGHT_BALL', userId, sessionId: '', players: null,
    };
  }

  function leaveQueues(userId) {
    for (const key of Object.keys(queues)) {
      const q = queues[key];
      for (let i = q.length - 1; i >= 0; i--) {
        if (q[i].userId === userId) {
          clearTimeout(q[i].timer);
          q.splice(i, 1);
        }
      }
    }
  }

  function queued(userId) {
    for (const q of Object.values(queues)) {
      const entry = q.find((e) => e.userId === userId);
      if (entry) return entry;
    }
    return null;
  }

  function onMaking(s, args) {
    const userId = s.data.user.id;
    const request = args[0] || {};
    const data = request.data || {};
    if (request.action === 'CANCEL') {
      const entry = queued(userId);
      leaveQueues(userId);
      const out = making(userId, entry ? entry.makingId : '', 'CANCELED', null);
      setImmediate(() => emitTo(userId, 'making', out));
      return [out];
    }
    if (request.action !== 'MAKE') return [{ error: 'err_socket_making_unknownAction' }];
    const t = table(data.tableKey);
    if (!t || !t.isOnline) return [{ error: 'err_match_matchRequest_tableNotFound' }];
    if (currentMatch(userId)) return [{ error: 'err_match_matchRequest_userIsOnMatch' }];
    const u = storedUser(userId);
    if (u && u.stats.coin < t.entryFee) return [{ error: 'err_match_matchRequest_insufficientCoin' }];
    leaveQueues(userId);
    const q = (queues[t.key] = queues[t.key] || []);
    const entry = { userId, makingId: newId(), timer: null };
    const out = making(userId, entry.makingId, 'WAITING', t);
    const waiting = q.shift();
    setImmediate(() => {
      emitTo(userId, 'making', out);
      if (waiting) {
        clearTimeout(waiting.timer);
        newMatch(t, [waiting.userId, userId], false);
      }
    });
    if (!waiting) {
      q.push(entry);
      entry.timer = setTimeout(() => {
        const i = q.indexOf(entry);
        if (i < 0) return;
        q.splice(i, 1);
        newMatch(t, [userId], true);
      }, config.botAfterMs);
    }
    return [out];
  }

  // ---- the match

  function refuse(m, userId, action, shotNumber, error) {
    log.push({ seq: ++seq, t: now() - started, matchId: m ? m.matchId : null, shotNumber, user: userId, action,
      result: 'refused', error });
    return [{ ack: true, error, data: m }];
  }

  function clearTimers(m) {
    for (const t of timers[m.matchId] || []) clearTimeout(t);
    delete timers[m.matchId];
  }

  function onTurn(m) {
    return m.players.find((p) => p.index === m.nowPlaying) || null;
  }

  // The green time of the turn ends with a TIMEDOUT push; when the player's extra time is gone too, the turn is
  // lost and with it the match.
  function armTurnClock(m) {
    clearTimers(m);
    const p = onTurn(m);
    if (!p || m.turnStartedAt == null) return;
    const greenEnd = m.turnStartedAt + m.turnDuration * 1000;
    const end = greenEnd + Math.max(0, m.extraTime - p.usedExtraTime) * 1000;
    const list = [];
    const shot = m.state.shotNumber;
    const sameTurn = () => matches[m.matchId] === m && RUNNING.has(m.status) && m.state.shotNumber === shot;
    if (m.status !== 'TIMEDOUT') {
      list.push(setTimeout(() => {
        if (!sameTurn()) return;
        m.status = 'TIMEDOUT';
        m.updatedAt = now();
        save();
        pushMatch(m, Object.assign(clone(m), { statusRecall: 'TIMEDOUT' }));
      }, Math.max(0, greenEnd - now())));
    }
    list.push(setTimeout(() => {
      if (!sameTurn()) return;
      p.usedExtraTime = m.extraTime;
      const other = m.players.find((x) => x.index !== p.index);
      finish(m, other ? other.index : null, 'TURN_TIMEOUT');
    }, Math.max(0, end - now())));
    timers[m.matchId] = list;
  }

  function rewards(m) {
    const t = table(m.gameTypeTable) || { winnerPrize: 0, winnerXP: 0, loserXP: 0 };
    const withBot = m.players.some((p) => p.isBot);
    for (const p of humans(m)) {
      const u = storedUser(p.id);
      if (!u) continue;
      const won = m.winner === p.index;
      const s = u.stats;
      const xpBefore = s.xp;
      s.matchTotalCount = (s.matchTotalCount || 0) + 1;
      if (won) {
        s.coin += t.winnerPrize;
        s.xp += t.winnerXP;
        s.matchWinCount = (s.matchWinCount || 0) + 1;
      } else {
        s.xp += t.loserXP;
        s.matchLossCount = (s.matchLossCount || 0) + 1;
      }
      if (m.endCause === 'LEAVED' && !won) s.matchLeaveCount = (s.matchLeaveCount || 0) + 1;
      if (progressRules) progressRules.atMatchEnd(p, u, won);
      if (withBot) {
        s.matchWithBotCount = (s.matchWithBotCount || 0) + 1;
        if (won) s.matchWithBotWinCount = (s.matchWithBotWinCount || 0) + 1;
      }
      const progress = require('./rewards').afterMatch(require('./rest').progressContext(ctx.store), u, xpBefore);
      p.updates = Object.assign({ stats: clone(s), consumables: [] }, clone(progress));
    }
    if (ctx.store) ctx.store.save();
  }

  function finish(m, winner, cause) {
    clearTimers(m);
    m.status = 'FINISHED';
    m.statusRecall = 'FINISHED';
    m.winner = winner;
    m.endCause = cause;
    m.updatedAt = now();
    rewards(m);
    voice.close(m);
    for (const p of humans(m)) {
      if (players[p.id] && players[p.id].matchId === m.matchId) players[p.id].matchId = null;
    }
    save();
    pushMatch(m);
  }

  function start(m) {
    const at = now();
    const t = table(m.gameTypeTable);
    for (const p of humans(m)) {
      const u = storedUser(p.id);
      if (u && t) u.stats.coin -= t.entryFee;
    }
    if (ctx.store) ctx.store.save();
    m.status = 'STARTED';
    m.statusRecall = 'STARTED';
    m.allPlayersAreReady = true;
    m.startedAt = at;
    m.turnStartedAt = at;
    m.updatedAt = at;
    voice.open(m).finally(() => {
      save();
      pushMatch(m);
      armTurnClock(m);
    });
  }

  function onReady(userId, m) {
    if (!m || m.status !== 'PENDING') return [{ ack: true, error: 'err_socket_match_userIsNotOnMatch', data: m }];
    const p = m.players.find((x) => x.id === userId);
    p.isReady = true;
    save();
    if (m.players.every((x) => x.isReady)) setImmediate(() => start(m));
    return [{ ack: true, error: '', data: m }];
  }

  async function onShot(userId, action, m, shot) {
    const number = shot && Number.isInteger(shot.shotNumber) ? shot.shotNumber : null;
    if (!m) return refuse(null, userId, action, number, 'err_socket_match_userIsNotOnMatch');
    if (!RUNNING.has(m.status)) return refuse(m, userId, action, number, 'err_game_match_moveIsNotValid');
    const p = onTurn(m);
    const mine = action === 'PLAY' ? p && p.id === userId && !p.isBot
      : p && p.isBot && m.players.some((x) => x.id === userId && !x.isBot);
    if (!mine) return refuse(m, userId, action, number, 'err_game_match_notYourTurn');
    if (number !== m.state.shotNumber + 1) return refuse(m, userId, action, number, 'err_game_match_moveIsNotValid');
    let answer;
    try {
      // The shooter's table played the shot with the pocket it called; the referee reads it from the state.
      const before = clone(m);
      if (Number.isInteger(shot.declaredPocket)) before.state.declaredPocket = shot.declaredPocket;
      answer = await referee.play(before, shot);
    } catch (e) {
      ctx.log('referee failed: ' + e.message);
      return refuse(m, userId, action, number, 'err_game_match_moveIsNotValid');
    }
    // The turn clock may have ended the match while the shot was played.
    if (!RUNNING.has(m.status) || m.state.shotNumber + 1 !== number) {
      return refuse(m, userId, action, number, 'err_game_match_moveIsNotValid');
    }
    if (!answer.ok || !answer.rested) {
      ctx.log('referee refused shot ' + number + ': ' + (answer.error || 'no rest'));
      return refuse(m, userId, action, number, 'err_game_match_moveIsNotValid');
    }
    if (!answer.valid) {
      // The eight ball on the break: the break is played again.
      refuse(m, userId, action, number, 'err_game_match_moveIsNotValid');
      return [{ ack: true, error: 'err_game_match_moveIsNotValid', data: Object.assign(clone(m),
        { isValid: false, forceRetry: true }) }];
    }
    const at = now();
    const over = Math.floor((at - m.turnStartedAt) / 1000) - Math.floor(m.turnDuration);
    if (over > 0) p.usedExtraTime = Math.min(m.extraTime, p.usedExtraTime + over);
    interact.played(m, p, m.state, answer.state);
    m.state = answer.state;
    m.state.lastPerformedMove = shot;
    m.state.firstShot = false;
    m.whoPlayed = p.index;
    m.nowPlaying = answer.nowPlaying;
    m.moveTime = (at - m.turnStartedAt) / 1000;
    m.turnStartedAt = at;
    m.updatedAt = at;
    m.status = 'PLAYED';
    m.statusRecall = 'PLAYED';
    m.isValid = true;
    m.forceRetry = false;
    m.winner = answer.winner;
    log.push({ seq: ++seq, t: at - started, matchId: m.matchId, shotNumber: number, user: userId, action,
      result: 'applied', hash: answer.hash, nowPlaying: m.nowPlaying, winner: m.winner,
      declaredPocket: Number.isInteger(shot.declaredPocket) ? shot.declaredPocket : -1 });
    voice.played(m);
    save();
    const played = clone(m);
    setImmediate(() => {
      pushMatch(m, played);
      if (m.winner != null) finish(m, m.winner, 'WINNER');
      else armTurnClock(m);
    });
    return [{ ack: true, error: '', data: played }];
  }

  function onLeave(userId, m) {
    if (!m) return [{ ack: true, error: 'err_socket_match_userIsNotOnMatch', data: null }];
    const other = m.players.find((x) => x.id !== userId);
    setImmediate(() => finish(m, other ? other.index : null, 'LEAVED'));
    return [{ ack: true, error: '', data: m }];
  }

  function onMatch(s, args) {
    const userId = s.data.user.id;
    const request = args[0] || {};
    const data = request.data || {};
    const m = currentMatch(userId);
    switch (request.action) {
      case 'READY':
        return onReady(userId, m);
      case 'PLAY':
      case 'PLAY_AS_BOT': {
        const id = m ? m.matchId : '';
        const run = () => onShot(userId, request.action, matches[id] === m ? m : null, data);
        const next = (busy[id] || Promise.resolve()).then(run, run);
        busy[id] = next.catch(() => {});
        return next;
      }
      case 'RECALL': {
        const entry = players[userId];
        const found = m || (entry && matches[entry.lastMatchId]) || null;
        return [{ ack: true, error: found ? '' : 'err_socket_match_userIsNotOnMatch', data: found }];
      }
      case 'RECALL_VIEW': {
        const found = matches[data.matchId] || null;
        return [{ ack: true, error: found ? '' : 'err_socket_match_notFound', data: found }];
      }
      case 'LEAVE':
        return onLeave(userId, m);
      case 'INTERACT':
        return interact.onInteract(userId, m, data, emitTo, humans);
      default:
        return [{ ack: true, error: 'err_socket_match_unknownAction', data: null }];
    }
  }

  function onState(s, args) {
    const userId = s.data.user.id;
    const request = args[0] || {};
    const m = currentMatch(userId);
    const entry = queued(userId);
    let status = 'FREE';
    if (m) status = 'PLAYING';
    else if (entry) status = 'MAKING';
    const forced = progressRules && progressRules.takeState(userId);
    if (forced) {
      return [{ event: 'state', tag: request.tag || '', code: 200, status: 'SUCCEED', message: '', error: '',
        data: { userId, sessionId: '', socketId: s.id, rooms: [], status: 'BUSY', match: forced.match,
          making: forced.making } }];
    }
    return [{
      event: 'state', tag: request.tag || '', code: 200, status: 'SUCCEED', message: '', error: '',
      data: {
        userId, sessionId: '', socketId: s.id, rooms: m ? [m.matchId] : [], status, match: m || null,
        making: entry ? making(userId, entry.makingId, 'WAITING', null) : null,
      },
    }];
  }

  function onCast(s, args) {
    const userId = s.data.user.id;
    const m = currentMatch(userId);
    if (!m) return;
    for (const p of humans(m)) {
      if (p.id !== userId) emitTo(p.id, 'match_cast', args[0]);
    }
  }

  socket.setHandler('state', onState);
  socket.setHandler('making', onMaking);
  socket.setHandler('match', onMatch);
  socket.setHandler('match_cast', onCast);

  load();
  for (const m of Object.values(matches)) {
    if (RUNNING.has(m.status)) armTurnClock(m);
  }


  function control(route, req, res, body) {
    if (req.method === 'GET' && route === 'log') return reply(res, 200, log);
    if (req.method === 'GET' && route === 'matches') return reply(res, 200, matches);
    if (req.method === 'POST' && route === 'reset') {
      log = [];
      return reply(res, 200, {});
    }
    if (req.method === 'POST' && route === 'consumables') {
      const list = interact.setConsumable(body);
      return list ? reply(res, 200, list) : reply(res, 404, { error: 'unknown user' });
    }
    if (req.method === 'POST' && route === 'config') {
      for (const k of Object.keys(config)) {
        if (typeof body[k] === 'number') config[k] = body[k];
      }
      return reply(res, 200, config);
    }
    return reply(res, 404, { error: 'unknown control route' });
  }

  mountControlRoutes(opts.httpServer, '/__test/match/', (route, body, req, res) => control(route, req, res, body));

  process.on('exit', () => referee.stop());
  return { matches: () => matches, log: () => log, config };
}

module.exports = { attach };
