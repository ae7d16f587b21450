'use strict';
// A stand-in with only the socket half, for the socket tests: sessions come from POST /__dev/session {userId},
// which answers {cookie}. Prints "LISTENING <port>" once it listens on 127.0.0.1.
//   node socket-dev.js [--port N] [--ping-interval MS] [--ping-timeout MS]
const http = require('http');
const crypto = require('crypto');
const { attach } = require('./socket');

const args = process.argv.slice(2);
function option(name, fallback) {
    const i = args.indexOf(name);
    return i >= 0 && i + 1 < args.length ? Number(args[i + 1]) : fallback;
}

const sessions = new Map();
const server = http.createServer((req, res) => {
    if (req.method === 'POST' && req.url === '/__dev/session') {
        let body = '';
        req.on('data', (c) => { body += c; });
        req.on('end', () => {
            let userId = '';
            try {
                userId = JSON.parse(body || '{}').userId || '';
            } catch (e) {
                userId = '';
            }
            if (!userId) {
                res.writeHead(400);
                res.end();
                return;
            }
            const token = crypto.randomBytes(16).toString('hex');
            sessions.set(token, { id: userId });
            const text = JSON.stringify({ cookie: `session=${token}` });
            res.writeHead(200, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) });
            res.end(text);
        });
        return;
    }
    res.writeHead(404);
    res.end();
});

function userFromCookie(header) {
    for (const part of header.split(';')) {
        const [name, value] = part.trim().split('=');
        if (name === 'session' && sessions.has(value)) {
            return sessions.get(value);
        }
    }
    return null;
}

attach(server, { userFromCookie }, {
    pingInterval: option('--ping-interval', undefined),
    pingTimeout: option('--ping-timeout', undefined),
});

server.listen(option('--port', 0), '127.0.0.1', () => {
    process.stdout.write(`LISTENING ${server.address().port}\n`);
});
process.on('SIGTERM', () => process.exit(0));
