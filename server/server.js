'use strict';
// The local game server: the REST API under "/v1/api" on one HTTP server bound to 127.0.0.1 and, when ./socket
// exists, the match socket on the same server. scripts/play runs it for the game; the tests start it for theirs.
// Prints "LISTENING <port>" as its first line.
//
//   node server.js [--port N] [--data-dir DIR | --users FILE] [--quiet] [--exit-with-stdin] [--pooltool PATH]
//                  [--bot-after-ms N] [--turn-seconds N] [--extra-seconds N] [--test-control]
//
// --data-dir keeps users and matches in DIR (made when missing) across restarts; --users names the users file
// alone (the matches beside it). Match play (match.js) needs the pooltool binary: --pooltool PATH or $POOL_POOLTOOL.
//
// Test control routes live under "/__test/" (see README.md); they answer only with --test-control (or
// POOL_STANDIN_TEST_CONTROL=1), as the tests start it, and are not recorded.

const http = require('http');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { performance } = require('perf_hooks');

const { Store } = require('./store');
const rest = require('./rest');
const transport = require('./transport');

function parseArgs(argv) {
  const opts = {
    port: 0, users: null, quiet: false, exitWithStdin: false, pooltool: process.env.POOL_POOLTOOL || null,
    botAfterMs: undefined, turnSeconds: undefined, extraSeconds: undefined, janusUrl: null, janusAdminKey: null,
    dataDir: null, matches: null, testControl: process.env.POOL_STANDIN_TEST_CONTROL === '1',
  };
  for (let i = 2; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      const eq = a.indexOf('=');
      if (eq >= 0) return a.slice(eq + 1);
      return argv[++i];
    };
    if (a.startsWith('--port')) opts.port = Number(value());
    else if (a.startsWith('--users')) opts.users = value();
    else if (a.startsWith('--pooltool')) opts.pooltool = value();
    else if (a.startsWith('--bot-after-ms')) opts.botAfterMs = Number(value());
    else if (a.startsWith('--turn-seconds')) opts.turnSeconds = Number(value());
    else if (a.startsWith('--extra-seconds')) opts.extraSeconds = Number(value());
    else if (a.startsWith('--janus-url')) opts.janusUrl = value();
    else if (a.startsWith('--janus-admin-key')) opts.janusAdminKey = value();
    else if (a.startsWith('--data-dir')) opts.dataDir = value();
    else if (a === '--test-control') opts.testControl = true;
    else if (a === '--quiet') opts.quiet = true;
    else if (a === '--exit-with-stdin') opts.exitWithStdin = true;
    else {
      process.stderr.write('unknown option ' + a + '\n');
      process.exit(2);
    }
  }
  if (!Number.isInteger(opts.port) || opts.port < 0 || opts.port > 65535) {
    process.stderr.write('bad --port\n');
    process.exit(2);
  }
  for (const [name, v] of [['--bot-after-ms', opts.botAfterMs], ['--turn-seconds', opts.turnSeconds],
    ['--extra-seconds', opts.extraSeconds]]) {
    if (v !== undefined && !(Number.isFinite(v) && v >= 0)) {
      process.stderr.write('bad ' + name + '\n');
      process.exit(2);
    }
  }
  if (opts.dataDir) {
    try {
      fs.mkdirSync(opts.dataDir, { recursive: true });
    } catch (e) {
      process.stderr.write('cannot make the data folder ' + opts.dataDir + ': ' + e.message + '\n');
      process.exit(2);
    }
    if (!opts.users) opts.users = path.join(opts.dataDir, 'users.json');
    opts.matches = path.join(opts.dataDir, 'matches.json');
  }
  if (!opts.users) opts.users = path.join(os.tmpdir(), 'pool-standin-users-' + process.pid + '.json');
  if (!opts.matches) opts.matches = opts.users + '.matches';
  return opts;
}

function main() {
  const opts = parseArgs(process.argv);
  const ctx = {
    store: new Store(opts.users),
    requests: [],      // every recorded request, oldest first
    scripts: [],       // scripted answers, consumed in order of matching
    otps: [],          // one-time codes handed out: {mobile, code, purpose}
    now: () => performance.now(),
    log: (line) => { if (!opts.quiet) process.stdout.write(line + '\n'); },
    hooks: {},         // the socket module may add its own
  };

  const server = http.createServer((req, res) => {
    const chunks = [];
    req.on('data', (c) => chunks.push(c));
    req.on('end', () => {
      const body = Buffer.concat(chunks);
      let url;
      try {
        url = new URL(req.url, 'http://127.0.0.1');
      } catch (e) {
        res.writeHead(400);
        res.end();
        return;
      }
      if (url.pathname.startsWith('/__test/')) {
        if (control(ctx, req, res, url, body)) return;
        if (require('./releases').handle(req, res, url, body)) return;
        if (require('./lobby').handle(ctx, req, res, url, body)) return;
        if (require('./leaderboard').handle(ctx, req, res, url, body)) return;
        if (require('./profile').handle(ctx, req, res, url, body)) return;
        if (transport.handle(req, res, url, body)) return;
        res.writeHead(404);
        res.end();
        return;
      }
      ctx.requests.push({
        seq: ctx.requests.length,
        t: ctx.now(),
        method: req.method,
        path: req.url,
        headers: req.rawHeaders,
        body: body.toString('base64'),
      });
      const script = takeScript(ctx, req.method, url.pathname);
      if (script) {
        playScript(res, req, script, () => rest.handle(ctx, req, res, url, body));
        return;
      }
      rest.handle(ctx, req, res, url, body);
    });
  });

  let socketModule = null;
  try {
    socketModule = require('./socket');
  } catch (e) {
    if (e.code !== 'MODULE_NOT_FOUND' || !String(e.message).includes('./socket')) throw e;
  }
  if (socketModule && typeof socketModule.attach === 'function') {
    const socketHandle = socketModule.attach(server, ctx);
    require('./match').attach(socketHandle, ctx, {
      httpServer: server, pooltool: opts.pooltool, matchesFile: opts.matches,
      botAfterMs: opts.botAfterMs, turnDuration: opts.turnSeconds, extraTime: opts.extraSeconds,
      janusUrl: opts.janusUrl, janusAdminKey: opts.janusAdminKey,
    });
  }

  if (!opts.testControl) closeTestControl(server);

  server.listen(opts.port, '127.0.0.1', () => {
    process.stdout.write('LISTENING ' + server.address().port + '\n');
  });
  server.on('error', (e) => {
    process.stderr.write('stand-in server: ' + e.message + '\n');
    process.exit(1);
  });
  const stop = () => {
    ctx.store.save();
    process.exit(0);
  };
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
  if (opts.exitWithStdin) {
    // The test that started us went away: do not linger.
    process.stdin.on('end', stop);
    process.stdin.on('error', stop);
    process.stdin.resume();
  }
}

// Run for people, the control routes (every module's, under "/__test/") are not there at all.
function closeTestControl(server) {
  const earlier = server.listeners('request').slice(0);
  server.removeAllListeners('request');
  server.on('request', (req, res) => {
    if (req.url.startsWith('/__test/')) {
      res.writeHead(404);
      res.end();
      return;
    }
    for (const listener of earlier) listener.call(server, req, res);
  });
}

function takeScript(ctx, method, pathname) {
  const i = ctx.scripts.findIndex((s) =>
    (!s.method || s.method === method) && (!s.path || s.path === pathname || (s.prefix && pathname.startsWith(s.path))));
  if (i < 0) return null;
  const s = ctx.scripts[i];
  if (s.times !== undefined) {
    s.times -= 1;
    if (s.times <= 0) ctx.scripts.splice(i, 1);
  }
  return s;
}

// A scripted answer: wait delayMs, then drop the connection, pass on to the real route, or answer as given.
function playScript(res, req, s, passOn) {
  const act = () => {
    if (res.destroyed) return;
    if (s.drop) { req.socket.destroy(); return; }
    if (s.pass) { for (const [k, v] of Object.entries(s.headers || {})) res.setHeader(k, v); passOn(); return; }
    if (require('./hostile').play(res, req, s)) return;
    res.statusCode = s.status || 200;
    if (s.reason !== undefined) res.statusMessage = s.reason;
    for (const [k, v] of Object.entries(s.headers || {})) res.setHeader(k, v);
    const body = s.bodyBase64 !== undefined ? Buffer.from(s.bodyBase64, 'base64')
      : Buffer.from(s.body !== undefined ? (typeof s.body === 'string' ? s.body : JSON.stringify(s.body)) : '');
    res.end(body);
  };
  if (s.delayMs > 0) setTimeout(act, s.delayMs); else act();
}

function sendJson(res, status, value) {
  const text = JSON.stringify(value);
  res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

function control(ctx, req, res, url, body) {
  const name = url.pathname.slice('/__test/'.length);
  switch (name) {
    case 'requests':
      sendJson(res, 200, { now: ctx.now(), requests: ctx.requests });
      return true;
    case 'reset':
      ctx.requests.length = 0;
      ctx.scripts.length = 0;
      sendJson(res, 200, { ok: true });
      return true;
    case 'script': {
      let input;
      try { input = JSON.parse(body.toString('utf8')); } catch (e) { sendJson(res, 400, { error: 'bad json' }); return true; }
      ctx.scripts.push(input);
      sendJson(res, 200, { ok: true, pending: ctx.scripts.length });
      return true;
    }
    case 'otp': {
      const mobile = url.searchParams.get('mobile');
      const found = ctx.otps.filter((o) => !mobile || o.mobile === mobile);
      sendJson(res, 200, { otp: found.length ? found[found.length - 1].code : null });
      return true;
    }
    case 'users':
      sendJson(res, 200, ctx.store.snapshot());
      return true;
    default:
      return false;
  }
}

main();
