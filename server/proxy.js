'use strict';
// A fault-injecting TCP proxy for the client's tests: a dumb, byte-faithful pipe from 127.0.0.1 to one target
// (normally the stand-in server) that never reads what it carries. Prints "LISTENING <port>" as its first line.
//
//   node proxy.js --target-port N [--target-host H] [--port N] [--exit-with-stdin]
//
// Faults are commands on standard input, one a line; each is answered with one line on standard output that
// starts with "OK " (or "ERR " for a command it does not know):
//   cut                 closes every live connection at once, both halves; later connections are accepted again
//   stall MS            holds every byte, both ways, and new connections for MS ms, then lets them through in order
//   delay MS FOR_MS     for the next FOR_MS ms, bytes from the target reach the client MS ms late (order kept)
//   clear               ends the stall and the delay now; what they held goes out in order
//   status              "OK status accepted=A live=L cut=C up=U down=D" (connections and bytes so far)
// An empty line or a comment ("#...") is ignored.
const net = require('net');
const readline = require('readline');

function parseArgs(argv) {
  const opts = { port: 0, targetHost: '127.0.0.1', targetPort: null, exitWithStdin: false };
  for (let i = 2; i < argv.length; i++) {
    const a = argv[i];
    const value = () => {
      const eq = a.indexOf('=');
      if (eq >= 0) return a.slice(eq + 1);
      return argv[++i];
    };
    if (a.startsWith('--target-port')) opts.targetPort = Number(value());
    else if (a.startsWith('--target-host')) opts.targetHost = value();
    else if (a.startsWith('--port')) opts.port = Number(value());
    else if (a === '--exit-with-stdin') opts.exitWithStdin = true;
    else {
      process.stderr.write('unknown option ' + a + '\n');
      process.exit(2);
    }
  }
  const goodPort = (p, min) => Number.isInteger(p) && p >= min && p <= 65535;
  if (!goodPort(opts.port, 0)) {
    process.stderr.write('bad --port\n');
    process.exit(2);
  }
  if (!goodPort(opts.targetPort, 1)) {
    process.stderr.write('give --target-port N\n');
    process.exit(2);
  }
  return opts;
}

const opts = parseArgs(process.argv);
const now = () => Number(process.hrtime.bigint() / 1000000n);

let stallUntil = 0;   // nothing moves before this time
let delayMs = 0;      // extra wait of target-to-client bytes that arrive before delayUntil
let delayUntil = 0;
const live = new Set();
const counts = { accepted: 0, cut: 0, up: 0, down: 0 };

// One direction of one connection: chunks (or the end) waiting for their time, written strictly in order.
class Lane {
  constructor(pair, name) {
    this.pair = pair;
    this.name = name;
    this.queue = [];
    this.last = 0;
    this.timer = null;
  }

  push(item, extraMs) {
    const t = now();
    // Never earlier than what is already waiting: the order of the bytes is the stream.
    const at = Math.max(t + extraMs, this.last);
    this.last = at;
    this.queue.push({ at, item });
    this.pump();
  }

  pump() {
    if (this.timer) {
      clearTimeout(this.timer);
      this.timer = null;
    }
    const sink = this.name === 'up' ? this.pair.server : this.pair.client;
    while (this.queue.length > 0 && !this.pair.closed) {
      const t = now();
      const due = Math.max(this.queue[0].at, stallUntil);
      if (due > t || !sink || !this.pair.ready()) {
        if (due > t) this.timer = setTimeout(() => this.pump(), due - t);
        return;
      }
      const { item } = this.queue.shift();
      if (item === null) {
        sink.end();
      } else {
        counts[this.name] += item.length;
        sink.write(item);
      }
    }
  }

  clear() {
    if (this.timer) clearTimeout(this.timer);
    this.timer = null;
    this.queue = [];
  }
}

class Pair {
  constructor(client) {
    this.client = client;
    this.server = null;
    this.connected = false;
    this.closed = false;
    this.up = new Lane(this, 'up');
    this.down = new Lane(this, 'down');
    client.setNoDelay(true);
    client.on('data', (chunk) => this.up.push(chunk, 0));
    client.on('end', () => this.up.push(null, 0));
    client.on('error', () => this.close());
    client.on('close', () => this.close());
    this.dial();
  }

  ready() {
    return this.connected;
  }

  // A connection made during a stall reaches the target only when the stall ends.
  dial() {
    if (this.closed || this.server) return;
    if (this.dialTimer) clearTimeout(this.dialTimer);
    this.dialTimer = null;
    const wait = stallUntil - now();
    if (wait > 0) {
      this.dialTimer = setTimeout(() => this.dial(), wait);
      return;
    }
    const server = net.connect({ host: opts.targetHost, port: opts.targetPort });
    this.server = server;
    server.setNoDelay(true);
    server.on('connect', () => {
      this.connected = true;
      this.up.pump();
      this.down.pump();
    });
    server.on('data', (chunk) => this.down.push(chunk, now() < delayUntil ? delayMs : 0));
    server.on('end', () => this.down.push(null, now() < delayUntil ? delayMs : 0));
    server.on('error', () => this.close());
    server.on('close', () => {
      // What the target sent before it closed still reaches the client, late if it must.
      if (this.down.queue.length === 0) this.close();
      else this.closeAfterDown();
    });
  }

  closeAfterDown() {
    const check = () => {
      if (this.closed) return;
      if (this.down.queue.length === 0) this.close();
      else setTimeout(check, 5);
    };
    check();
  }

  close() {
    if (this.closed) return;
    this.closed = true;
    live.delete(this);
    if (this.dialTimer) clearTimeout(this.dialTimer);
    this.up.clear();
    this.down.clear();
    this.client.destroy();
    if (this.server) this.server.destroy();
  }
}

function pumpAll() {
  for (const p of live) {
    if (!p.server) p.dial();
    p.up.pump();
    p.down.pump();
  }
}

function command(line) {
  const words = line.trim().split(/\s+/);
  const ms = (w) => {
    const v = Number(w);
    return Number.isInteger(v) && v >= 0 ? v : null;
  };
  switch (words[0]) {
    case 'cut': {
      const n = live.size;
      for (const p of [...live]) p.close();
      counts.cut += n;
      return 'OK cut ' + n;
    }
    case 'stall': {
      const d = ms(words[1]);
      if (d === null) return 'ERR stall MS';
      stallUntil = Math.max(stallUntil, now() + d);
      // Wakes every lane when the stall ends.
      setTimeout(pumpAll, d);
      return 'OK stall ' + d;
    }
    case 'delay': {
      const d = ms(words[1]);
      const span = ms(words[2]);
      if (d === null || span === null) return 'ERR delay MS FOR_MS';
      delayMs = d;
      delayUntil = now() + span;
      return 'OK delay ' + d + ' ' + span;
    }
    case 'clear': {
      stallUntil = 0;
      delayUntil = 0;
      for (const p of live) {
        // Held chunks go now, still in order.
        for (const lane of [p.up, p.down]) {
          for (const q of lane.queue) q.at = 0;
          lane.last = 0;
        }
      }
      pumpAll();
      return 'OK clear';
    }
    case 'status':
      return 'OK status accepted=' + counts.accepted + ' live=' + live.size + ' cut=' + counts.cut +
        ' up=' + counts.up + ' down=' + counts.down;
    default:
      return 'ERR unknown command ' + words[0];
  }
}

const server = net.createServer((client) => {
  counts.accepted++;
  live.add(new Pair(client));
});
server.on('error', (e) => {
  process.stderr.write('proxy: ' + e.message + '\n');
  process.exit(1);
});
server.listen(opts.port, '127.0.0.1', () => {
  process.stdout.write('LISTENING ' + server.address().port + '\n');
  const input = readline.createInterface({ input: process.stdin });
  input.on('line', (line) => {
    if (line.trim() === '' || line.trim().startsWith('#')) return;
    process.stdout.write(command(line) + '\n');
  });
  input.on('close', () => {
    if (opts.exitWithStdin) process.exit(0);
  });
});
process.on('SIGTERM', () => process.exit(0));
process.on('SIGINT', () => process.exit(0));
