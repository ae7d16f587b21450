'use strict';
// What the server's modules share for their answers and test-control routes.

// A JSON answer; no value is an empty object.
function reply(res, status, value) {
  const text = JSON.stringify(value === undefined ? {} : value);
  res.writeHead(status, { 'Content-Type': 'application/json', 'Content-Length': Buffer.byteLength(text) });
  res.end(text);
}

// Takes the requests under `prefix` off the HTTP server ahead of its other listeners:
// handle(route, body, req, res), route being the path after the prefix and body the parsed JSON body.
function mountControlRoutes(server, prefix, handle) {
  const earlier = server.listeners('request').slice(0);
  server.removeAllListeners('request');
  server.on('request', (req, res) => {
    if (!req.url.startsWith(prefix)) {
      for (const listener of earlier) listener.call(server, req, res);
      return;
    }
    let text = '';
    req.setEncoding('utf8');
    req.on('data', (c) => { text += c; });
    req.on('end', () => {
      let body = {};
      try {
        body = text ? JSON.parse(text) : {};
      } catch (e) {
        return reply(res, 400, { error: 'unreadable body' });
      }
      handle(req.url.split('?')[0].slice(prefix.length), body, req, res);
    });
  });
}

module.exports = { reply, mountControlRoutes };
