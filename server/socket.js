'use strict';
// The stand-in's match socket: Socket.IO 4 on the REST server's port at path "/v1/socket/", the player known by the
// session cookie "sid" of the handshake (ctx.store.sessions). A handshake without a known session is refused with
// the connect error "unauthorized".
//
// Everything the socket half receives is recorded (GET /__test/socket/log: {seq, t, type, sid, user, event, args,
// ack, reason}, t in ms on ctx.now()); tests script it over HTTP, all bodies JSON:
//   POST /__test/socket/reset                     forget the record and every rule
//   POST /__test/socket/session {userId}          a new session for that user id -> {cookie: "sid=..."}
//   POST /__test/socket/config {pingInterval, pingTimeout}   heartbeat of the connections made from now on (ms)
//   POST /__test/socket/rule {event, mode, delayMs, reply, count}
//        how the next acknowledgements of `event` go: mode "reply" (at once), "delay" (after delayMs), "drop"
//        (never), "default" (the built-in answer again); `reply` replaces the answer's arguments; `count` limits
//        the rule to that many acknowledgements
//   POST /__test/socket/push {user | sid, event, args}   emit an event to the sockets of a user, one socket, or all
//   POST /__test/socket/close {user | sid, how}   "transport" drops the connection, "disconnect" disconnects the
//        socket (as the server's socket.disconnect()), "mute" stops every packet to the client (pings too),
//        "pause" stops reading from the client until "resume"
//   POST /__test/socket/raw {user | sid, frames, binary}   send raw WebSocket frames (text, or binary when set)
//   GET  /__test/socket/sockets                   the connected sockets {sid, user, engine}
// The match flow adds its answers through ctx.hooks.socket.setHandler(event, (socket, args) -> ack arguments, or a
// promise of them).
const { Server } = require('socket.io');
const { reply } = require('./control');

function readBody(req) {
    return new Promise((resolve, reject) => {
        let body = '';
        req.setEncoding('utf8');
        req.on('data', (chunk) => { body += chunk; });
        req.on('end', () => {
            try {
                resolve(body ? JSON.parse(body) : {});
            } catch (e) {
                reject(e);
            }
        });
        req.on('error', reject);
    });
}


function readCookies(header) {
    const out = {};
    for (const part of String(header || '').split(';')) {
        const eq = part.indexOf('=');
        if (eq > 0) {
            out[part.slice(0, eq).trim()] = part.slice(eq + 1).trim();
        }
    }
    return out;
}

function attach(httpServer, ctx) {
    const io = new Server(httpServer, { path: '/v1/socket/', serveClient: false });
    const now = ctx.now || (() => Date.now());
    const started = now();
    let records = [];
    let seq = 0;
    const rules = new Map();
    // Built-in answers by event; the match flow adds its own through setHandler.
    const handlers = new Map();

    function record(entry) {
        entry.seq = ++seq;
        entry.t = now() - started;
        records.push(entry);
        return entry;
    }

    function setHandler(event, handler) {
        handlers.set(event, handler);
    }

    setHandler('time', () => [{ ack: true, error: '', data: new Date().toISOString() }]);
    setHandler('state', (socket, args) => {
        const request = args[0] || {};
        return [{
            event: 'state', tag: request.tag || '', code: 200, status: 'SUCCEED', message: '', error: '',
            data: {
                userId: socket.data.user.id, sessionId: '', socketId: socket.id, rooms: [], status: 'FREE',
                match: null, making: null,
            },
        }];
    });
    setHandler('stats', () => [{ ack: true, error: '', data: [] }]);
    setHandler('users', (socket, args) => [{ ack: true, error: '', data: { action: (args[0] || {}).action || '' } }]);
    setHandler('view', () => [{ update: true }]);

    function answer(socket, event, args) {
        const handler = handlers.get(event);
        if (handler) {
            return handler(socket, args);
        }
        return [{ ack: true, error: '', data: null }];
    }

    function acknowledge(socket, event, args, ack) {
        const rule = rules.get(event);
        let mode = 'default';
        let delayMs = 0;
        let replyArgs = null;
        if (rule) {
            mode = rule.mode || 'reply';
            delayMs = rule.delayMs || 0;
            replyArgs = rule.reply || null;
            if (rule.count !== undefined && --rule.count <= 0) {
                rules.delete(event);
            }
        }
        if (mode === 'drop') {
            record({ type: 'ack-dropped', sid: socket.id, user: socket.data.user.id, event });
            return;
        }
        const deliver = (out) => {
            record({ type: 'ack', sid: socket.id, user: socket.data.user.id, event, args: out });
            ack(...out);
        };
        // A handler may answer later (a promise of the arguments): the match flow plays shots in a child process.
        const send = () => {
            const out = replyArgs || answer(socket, event, args);
            if (out && typeof out.then === 'function') {
                out.then(deliver, (e) => deliver([{ ack: false, error: String(e && e.message || e), data: null }]));
            } else {
                deliver(out);
            }
        };
        if (mode === 'delay') {
            setTimeout(send, delayMs);
        } else {
            send();
        }
    }

    function userFromCookie(header) {
        const sid = readCookies(header).sid;
        const session = sid && ctx.store && ctx.store.sessions[sid];
        return session && session.userId ? { id: session.userId } : null;
    }

    io.use((socket, next) => {
        const user = userFromCookie(socket.handshake.headers.cookie);
        if (!user) {
            record({ type: 'refused', reason: 'unauthorized' });
            next(new Error('unauthorized'));
            return;
        }
        socket.data.user = user;
        next();
    });

    io.on('connection', (socket) => {
        const user = socket.data.user.id;
        record({ type: 'connection', sid: socket.id, user });
        socket.onAny((event, ...args) => {
            const ack = typeof args[args.length - 1] === 'function' ? args.pop() : null;
            const entry = { type: 'event', sid: socket.id, user, event, args, ack: ack !== null };
            if (JSON.stringify(args).length > 65536) {
                entry.args = '(large)';
            }
            record(entry);
            if (ack) {
                acknowledge(socket, event, args, ack);
            } else {
                const handler = handlers.get(event);
                if (handler) {
                    handler(socket, args);
                }
            }
        });
        socket.on('disconnect', (reason) => record({ type: 'disconnect', sid: socket.id, user, reason }));
    });

    function targets(body) {
        const all = [...io.of('/').sockets.values()];
        if (body.sid) {
            return all.filter((s) => s.id === body.sid);
        }
        if (body.user) {
            return all.filter((s) => s.data.user.id === body.user);
        }
        return all;
    }

    function mute(socket) {
        const conn = socket.conn;
        clearTimeout(conn.pingIntervalTimer);
        clearTimeout(conn.pingTimeoutTimer);
        conn.schedulePing = () => {};
        conn.resetPingTimeout = () => {};
        conn.sendPacket = () => {};
    }

    async function control(req, res) {
        const path = req.url.split('?')[0];
        if (req.method === 'GET' && path === '/__test/socket/log') {
            return reply(res, 200, records);
        }
        if (req.method === 'GET' && path === '/__test/socket/sockets') {
            return reply(res, 200, targets({}).map((s) => ({ sid: s.id, user: s.data.user.id, engine: s.conn.id })));
        }
        if (req.method !== 'POST') {
            return reply(res, 404, { error: 'unknown control route' });
        }
        let body;
        try {
            body = await readBody(req);
        } catch (e) {
            return reply(res, 400, { error: 'unreadable body' });
        }
        switch (path) {
        case '/__test/socket/session': {
            if (!body.userId || !ctx.store) {
                return reply(res, 400, { error: 'userId missing' });
            }
            const sid = ctx.store.newSession(String(body.userId));
            ctx.store.save();
            return reply(res, 200, { cookie: `sid=${sid}` });
        }
        case '/__test/socket/config':
            if (body.pingInterval) {
                io.engine.opts.pingInterval = body.pingInterval;
            }
            if (body.pingTimeout) {
                io.engine.opts.pingTimeout = body.pingTimeout;
            }
            return reply(res, 200, {});
        case '/__test/socket/reset':
            records = [];
            rules.clear();
            return reply(res, 200, {});
        case '/__test/socket/rule':
            if (!body.event) {
                return reply(res, 400, { error: 'event missing' });
            }
            if (body.mode === 'default') {
                rules.delete(body.event);
            } else {
                rules.set(body.event, body);
            }
            return reply(res, 200, {});
        case '/__test/socket/push': {
            const sockets = targets(body);
            for (const s of sockets) {
                s.emit(body.event, ...(body.args || []));
            }
            return reply(res, 200, { sent: sockets.length });
        }
        case '/__test/socket/close': {
            const sockets = targets(body);
            for (const s of sockets) {
                if (body.how === 'disconnect') {
                    s.disconnect();
                } else if (body.how === 'pause') {
                    s.conn.transport.socket._socket.pause();
                } else if (body.how === 'resume') {
                    s.conn.transport.socket._socket.resume();
                } else if (body.how === 'mute') {
                    mute(s);
                } else {
                    s.conn.transport.socket.terminate();
                }
            }
            return reply(res, 200, { closed: sockets.length });
        }
        case '/__test/socket/raw': {
            const sockets = targets(body);
            for (const s of sockets) {
                for (const frame of body.frames || []) {
                    const data = body.binary ? Buffer.from(frame, 'utf8') : frame;
                    s.conn.transport.socket.send(data, { binary: !!body.binary });
                }
            }
            return reply(res, 200, { sent: sockets.length });
        }
        default:
            return reply(res, 404, { error: 'unknown control route' });
        }
    }

    // In front of whatever already answers requests on this server (engine.io does the same).
    const earlier = httpServer.listeners('request').slice(0);
    httpServer.removeAllListeners('request');
    httpServer.on('request', (req, res) => {
        if (req.url.startsWith('/__test/socket/')) {
            control(req, res).catch((e) => reply(res, 500, { error: String(e) }));
            return;
        }
        for (const listener of earlier) {
            listener.call(httpServer, req, res);
        }
    });

    const handle = { io, record, setHandler, records: () => records };
    if (ctx.hooks) {
        ctx.hooks.socket = handle;
    }
    return handle;
}

module.exports = { attach };
