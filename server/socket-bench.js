'use strict';
// Emit-with-ack round trips of the reference client (npm socket.io-client) for the socket benchmark.
//   node socket-bench.js SOCKET_URL COOKIE COUNT   -> prints {"p50_ms":..,"p99_ms":..,"count":..}
//   node socket-bench.js SOCKET_URL COOKIE batches -> prints "LISTENING 0" once connected; then each line N on
//       its standard input runs N round trips and prints {"ms":[...]}; it ends when its standard input closes.
const { io } = require('socket.io-client');

const [url, cookie, countText] = process.argv.slice(2);
const target = new URL(url);
const socket = io(target.origin, { path: target.pathname, transports: ['websocket'], extraHeaders: { Cookie: cookie } });
const payload = { action: 'PLAY', data: { shotNumber: 12, cueBallX: 4294967296000, cueBallY: -12884901888 } };

async function roundTrips(n) {
    const ms = [];
    for (let i = 0; i < n; ++i) {
        const start = process.hrtime.bigint();
        await new Promise((resolve) => socket.emit('bench', payload, resolve));
        ms.push(Number(process.hrtime.bigint() - start) / 1e6);
    }
    return ms;
}

function batches() {
    let queue = Promise.resolve();
    let buffered = '';
    process.stdin.on('data', (chunk) => {
        buffered += chunk;
        let nl;
        while ((nl = buffered.indexOf('\n')) >= 0) {
            const n = Number(buffered.slice(0, nl));
            buffered = buffered.slice(nl + 1);
            queue = queue.then(async () => process.stdout.write(JSON.stringify({ ms: await roundTrips(n) }) + '\n'));
        }
    });
    process.stdin.on('end', () => queue.then(() => process.exit(0)));
    process.stdout.write('LISTENING 0\n');
}

socket.on('connect', async () => {
    if (countText === 'batches') {
        batches();
        return;
    }
    const count = Number(countText) || 1000;
    await roundTrips(50); // the first ones warm up
    const ms = await roundTrips(count);
    ms.sort((a, b) => a - b);
    const at = (q) => ms[Math.min(ms.length - 1, Math.floor(ms.length * q))];
    process.stdout.write(JSON.stringify({ p50_ms: at(0.5), p99_ms: at(0.99), count: ms.length }) + '\n');
    socket.disconnect();
    setTimeout(() => process.exit(0), 100);
});
socket.on('connect_error', (e) => {
    process.stderr.write('socket-bench: ' + e.message + '\n');
    process.exit(1);
});
