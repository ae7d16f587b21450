'use strict';
// Emit-with-ack round trips of the reference client (npm socket.io-client) for the socket benchmark.
//   node socket-bench.js SOCKET_URL COOKIE COUNT   -> prints {"p50_ms":..,"p99_ms":..,"count":..}
const { io } = require('socket.io-client');

const [url, cookie, countText] = process.argv.slice(2);
const target = new URL(url);
const count = Number(countText) || 1000;
const socket = io(target.origin, { path: target.pathname, transports: ['websocket'], extraHeaders: { Cookie: cookie } });
const payload = { action: 'PLAY', data: { shotNumber: 12, cueBallX: 4294967296000, cueBallY: -12884901888 } };

socket.on('connect', async () => {
    const ms = [];
    for (let i = 0; i < count + 50; ++i) {
        const start = process.hrtime.bigint();
        await new Promise((resolve) => socket.emit('bench', payload, resolve));
        if (i >= 50) { // the first ones warm up
            ms.push(Number(process.hrtime.bigint() - start) / 1e6);
        }
    }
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
