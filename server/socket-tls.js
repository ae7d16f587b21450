'use strict';
// The socket half alone behind TLS, for the client's certificate checks: prints "LISTENING <port>", then
// "SESSION <cookie>" for a session of USER. Stops when standard input closes.
//   node socket-tls.js CERT_PEM KEY_PEM USER
const fs = require('fs');
const https = require('https');
const os = require('os');
const path = require('path');
const { performance } = require('perf_hooks');
const { Store } = require('./store');
const { attach } = require('./socket');

const [certFile, keyFile, user] = process.argv.slice(2);
const storeFile = path.join(os.tmpdir(), `pool-standin-tls-${process.pid}.json`);
const store = new Store(storeFile);
const server = https.createServer({ cert: fs.readFileSync(certFile), key: fs.readFileSync(keyFile) }, (req, res) => {
    res.writeHead(404);
    res.end();
});
attach(server, { store, now: () => performance.now(), hooks: {} });
server.listen(0, '127.0.0.1', () => {
    const sid = store.newSession(user);
    process.stdout.write(`LISTENING ${server.address().port}\nSESSION sid=${sid}\n`);
});
const stop = () => {
    fs.rmSync(storeFile, { force: true });
    process.exit(0);
};
process.stdin.on('end', stop);
process.stdin.on('error', stop);
process.stdin.resume();
