'use strict';
// The scripted exchange of the interop test, played by the reference client (npm socket.io-client). The C++ test
// plays the same with our client against the same server; the server's records of the two must be the same.
//   node socket-interop.js SOCKET_URL COOKIE        (SOCKET_URL: http://127.0.0.1:PORT/v1/socket/)
// The steps: connect; "state" with ack; "match" with ack; a volatile "match_cast"; "stats" without ack; the
// server pushes "state", which is echoed back as "echo" with ack; the server drops the connection; after the
// reconnection "time" with ack, then "report" with every acknowledgement received; disconnect.
const http = require('http');
const { io } = require('socket.io-client');

const [url, cookie] = process.argv.slice(2);
const target = new URL(url);

function control(route, body) {
    return new Promise((resolve, reject) => {
        const text = JSON.stringify(body);
        const req = http.request({
            host: target.hostname, port: target.port, method: 'POST', path: `/__test/socket/${route}`,
            headers: { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) },
        }, (res) => {
            res.resume();
            res.on('end', resolve);
        });
        req.on('error', reject);
        req.end(text);
    });
}

const pushed = { status: 'FREE', n: 12345678901, text: 'سلام دنیا', list: [1, 2.5, null, true], nested: { a: { b: [] } } };
const socket = io(target.origin, {
    path: target.pathname, transports: ['websocket'], extraHeaders: { Cookie: cookie },
    reconnectionDelay: 100, reconnectionDelayMax: 100, randomizationFactor: 0,
});
const acks = [];
let connects = 0;
const ask = (event, ...args) => new Promise((resolve) => socket.emit(event, ...args, (...reply) => resolve(reply)));

socket.on('connect', async () => {
    connects += 1;
    if (connects === 1) {
        acks.push(await ask('state', { tag: '7', action: 'GET', data: { gameId: '', gameTypeId: '', gameTypeTableId: '' } }));
        acks.push(await ask('match', { action: 'PLAY', data: { shotNumber: 3, cueBallX: 4294967296000, label: 'سلام', spin: -0.25, list: [1, 2.5, null, true] } }));
        socket.volatile.emit('match_cast', { matchId: 'm1', userId: 'u1', data: { castType: 'AIM', spinX: 0.5 } });
        socket.emit('stats', { action: '', data: { userIds: '' } });
        await control('push', { sid: socket.id, event: 'state', args: [pushed] });
    } else {
        acks.push(await ask('time'));
        socket.emit('report', acks);
        socket.disconnect();
    }
});
socket.on('state', async (payload) => {
    acks.push(await ask('echo', payload));
    await control('close', { sid: socket.id, how: 'transport' });
});
socket.on('disconnect', (reason) => {
    if (reason === 'io client disconnect') {
        // The disconnect packet still has to leave.
        setTimeout(() => process.exit(0), 200);
    }
});
setTimeout(() => {
    process.stderr.write('socket-interop: the exchange did not finish\n');
    process.exit(1);
}, 10000);
