'use strict';
// The stand-in's voice rooms, as the game server keeps them: every human player with a mobile account in a match
// between two humans gets a voiceChatToken (none in a match against the computer, none for a guest); at the
// match's start a Janus AudioBridge room named after the match is created through Janus's own API with the
// tokens as its allowed list, and it is destroyed at the end. A token can be rotated on request: the new one is
// allowed in the room at once and travels in the match's next "PLAYED" payload.
//
// Options: --janus-url ws://127.0.0.1:PORT/ and --janus-admin-key KEY (or $POOL_JANUS_URL, $POOL_JANUS_ADMIN_KEY);
// without a URL no match gets voice.
//
// Test control (JSON bodies):
//   POST /__test/voice/rotate   {userId}: the player's next "PLAYED" payload carries a new token
//   GET  /__test/voice/rooms    {matchId: {tokens: {userId: token}, created, destroyed}}
const crypto = require('crypto');
const WebSocket = require('ws');
const { reply } = require('./control');

// One Janus session with an AudioBridge handle, opened on first use and again after the server went away.
class Janus {
  constructor(url, log, onReopened) {
    this.url = url;
    this.log = log;
    this.onReopened = onReopened;
    this.opening = null;
    this.pending = new Map();
    this.next = 1;
    this.lost = false;
  }

  // A Janus that went away (restarted) is reached again once a second; its rooms are gone with it.
  reconnectSoon() {
    if (this.retry) return;
    this.retry = setTimeout(() => {
      this.retry = null;
      this.open().then(() => {
        if (this.lost) {
          this.lost = false;
          this.onReopened();
        }
      }, () => this.reconnectSoon());
    }, 1000);
    this.retry.unref();
  }

  open() {
    if (this.opening) return this.opening;
    this.opening = new Promise((resolve, reject) => {
      const ws = new WebSocket(this.url, 'janus-protocol', { handshakeTimeout: 5000 });
      let session = 0;
      let handle = 0;
      let timer = null;
      let opened = false;
      const fail = (e) => {
        clearInterval(timer);
        if (this.opening && opened) {
          this.lost = true;
          this.reconnectSoon();
        }
        this.opening = null;
        for (const p of this.pending.values()) p.reject(e);
        this.pending.clear();
        reject(e);
      };
      ws.on('error', (e) => fail(e));
      ws.on('close', () => fail(new Error('janus connection closed')));
      ws.on('message', (data) => {
        let m;
        try { m = JSON.parse(data.toString()); } catch (e) { return; }
        if (m.janus === 'ack') return;
        const p = this.pending.get(m.transaction);
        if (p) {
          this.pending.delete(m.transaction);
          p.resolve(m);
        }
      });
      ws.on('open', async () => {
        try {
          const send = (msg) => this.raw(ws, msg);
          const s = await send({ janus: 'create' });
          session = s.data.id;
          const h = await send({ janus: 'attach', session_id: session, plugin: 'janus.plugin.audiobridge' });
          handle = h.data.id;
          timer = setInterval(() => ws.send(JSON.stringify({ janus: 'keepalive', session_id: session,
            transaction: 'k' + this.next++ })), 25000);
          timer.unref();
          opened = true;
          resolve({ ws, session, handle });
        } catch (e) {
          ws.terminate();
          fail(e);
        }
      });
    });
    return this.opening;
  }

  // A request Janus does not answer within 5 s fails: a match must not wait on its voice room forever.
  raw(ws, msg) {
    return new Promise((resolve, reject) => {
      const transaction = 't' + this.next++;
      const timer = setTimeout(() => {
        this.pending.delete(transaction);
        reject(new Error('janus did not answer ' + (msg.body ? msg.body.request : msg.janus)));
      }, 5000);
      const done = (f) => (v) => { clearTimeout(timer); f(v); };
      this.pending.set(transaction, { resolve: done(resolve), reject: done(reject) });
      ws.send(JSON.stringify(Object.assign({ transaction }, msg)));
    });
  }

  async request(body) {
    const { ws, session, handle } = await this.open();
    const reply = await this.raw(ws, { janus: 'message', session_id: session, handle_id: handle, body });
    const data = reply.plugindata && reply.plugindata.data;
    if (!data) throw new Error('janus: ' + JSON.stringify(reply.error || reply));
    if (data.error_code) throw new Error('janus ' + data.error_code + ': ' + data.error);
    return data;
  }
}

function attach(ctx, opts, match) {
  const url = opts.janusUrl || process.env.POOL_JANUS_URL || '';
  const adminKey = opts.janusAdminKey || process.env.POOL_JANUS_ADMIN_KEY || '';
  const rooms = {};        // matchId -> {tokens, created, destroyed}
  // After a restart of Janus the rooms of the matches still running are made again, with their current tokens.
  const remake = () => {
    for (const [matchId, room] of Object.entries(rooms)) {
      if (room.created && !room.destroyed) create(matchId, Object.values(room.tokens));
    }
  };
  const janus = url ? new Janus(url, ctx.log, remake) : null;
  const rotations = new Map(); // userId -> the token waiting for the next PLAYED payload

  const newToken = () => crypto.randomBytes(18).toString('base64url');
  const hasMobile = (id) => {
    const u = ctx.store && ctx.store.users[id];
    return !!(u && u.user.mobile);
  };

  // Tokens for the match's players and its room; resolves once the room exists (or voice is off for it).
  async function open(m) {
    if (!janus || m.players.some((p) => p.isBot)) return;
    const tokens = {};
    for (const p of m.players) {
      p.voiceChatToken = hasMobile(p.id) ? newToken() : null;
      if (p.voiceChatToken) tokens[p.id] = p.voiceChatToken;
    }
    if (!Object.keys(tokens).length) return;
    rooms[m.matchId] = { tokens, created: false, destroyed: false };
    await create(m.matchId, Object.values(tokens));
  }

  async function create(matchId, allowed) {
    try {
      await janus.request({ request: 'create', room: matchId, admin_key: adminKey, permanent: false,
        sampling_rate: 48000, allow_rtp_participants: true, audiolevel_ext: false, default_prebuffering: 2, allowed });
      rooms[matchId].created = true;
    } catch (e) {
      ctx.log('voice room ' + matchId + ' not created: ' + e.message);
    }
  }

  function close(m) {
    const room = rooms[m.matchId];
    if (!janus || !room || room.destroyed) return;
    room.destroyed = true;
    janus.request({ request: 'destroy', room: m.matchId }).catch((e) =>
      ctx.log('voice room ' + m.matchId + ' not destroyed: ' + e.message));
  }

  // Before a "PLAYED" push: rotated tokens take their place in the payload.
  function played(m) {
    for (const p of m.players) {
      const token = rotations.get(p.id);
      if (token && rooms[m.matchId]) {
        rotations.delete(p.id);
        p.voiceChatToken = token;
        rooms[m.matchId].tokens[p.id] = token;
      }
    }
  }

  async function rotate(userId, matchId) {
    if (!janus || !rooms[matchId]) throw new Error('no voice room for the player');
    const token = newToken();
    await janus.request({ request: 'allowed', room: matchId, action: 'add', allowed: [token] });
    rotations.set(userId, token);
    return token;
  }


  const server = opts.httpServer;
  if (server) {
    const earlier = server.listeners('request').slice(0);
    server.removeAllListeners('request');
    server.on('request', (req, res) => {
      if (!req.url.startsWith('/__test/voice/')) {
        for (const listener of earlier) listener.call(server, req, res);
        return;
      }
      let text = '';
      req.setEncoding('utf8');
      req.on('data', (c) => { text += c; });
      req.on('end', async () => {
        const route = req.url.split('?')[0].slice('/__test/voice/'.length);
        if (req.method === 'GET' && route === 'rooms') return reply(res, 200, rooms);
        if (req.method === 'POST' && route === 'rotate') {
          let body = {};
          try { body = text ? JSON.parse(text) : {}; } catch (e) { return reply(res, 400, { error: 'unreadable body' }); }
          const m = match.currentMatch(body.userId);
          try {
            await rotate(body.userId, m ? m.matchId : '');
            return reply(res, 200, { ok: true });
          } catch (e) {
            return reply(res, 409, { error: e.message });
          }
        }
        return reply(res, 404, { error: 'unknown control route' });
      });
    });
  }

  return { open, close, played, rotate, rooms };
}

module.exports = { attach };
