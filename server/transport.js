'use strict';
// Plain HTTP behaviours for the engine's web request tests, under "/__test/". Not part of the game's API.

function pattern(i) {
  return String.fromCharCode(97 + (i % 26));
}

function handle(req, res, url, body) {
  const parts = url.pathname.split('/').filter(Boolean); // ["__test", name, arg]
  const name = parts[1];
  const arg = parts[2];
  switch (name) {
    case 'echo': {
      const text = JSON.stringify({
        method: req.method,
        url: req.url,
        headers: req.rawHeaders,
        body: body.toString('base64'),
      });
      res.writeHead(200, { 'Content-Type': 'application/json', 'X-Echo': 'one', 'X-Multi': ['a', 'b'] });
      res.end(req.method === 'HEAD' ? undefined : text);
      return true;
    }
    case 'bytes': {
      // n bytes of a-z, sent in chunks with a pause between them so progress can be observed.
      const n = Math.max(0, Math.min(Number(arg) || 0, 64 * 1024 * 1024));
      const chunk = Math.max(1, Number(url.searchParams.get('chunk')) || 65536);
      const pause = Math.max(0, Number(url.searchParams.get('pause')) || 0);
      const data = Buffer.alloc(n);
      for (let i = 0; i < n; i++) data[i] = 97 + (i % 26);
      const headers = { 'Content-Type': 'application/octet-stream' };
      if (url.searchParams.get('length') !== 'none') headers['Content-Length'] = String(n);
      res.writeHead(200, headers);
      if (req.method === 'HEAD') { res.end(); return true; }
      let off = 0;
      const next = () => {
        if (res.destroyed) return;
        if (off >= n) { res.end(); return; }
        const end = Math.min(n, off + chunk);
        res.write(data.subarray(off, end));
        off = end;
        if (pause > 0) setTimeout(next, pause); else setImmediate(next);
      };
      next();
      return true;
    }
    case 'status': {
      const code = Number(arg) || 500;
      const reason = url.searchParams.get('reason');
      if (reason === '') {
        // node always fills in a reason phrase; write the status line by hand.
        const html = '<html><body>status ' + code + '</body></html>';
        req.socket.end('HTTP/1.1 ' + code + ' \r\nContent-Type: text/html\r\nContent-Length: ' + html.length +
          '\r\nConnection: close\r\n\r\n' + html);
        return true;
      }
      res.statusCode = code;
      if (reason !== null) res.statusMessage = reason;
      res.setHeader('Content-Type', 'text/html');
      res.end('<html><body>status ' + code + '</body></html>');
      return true;
    }
    case 'slow': {
      const ms = Math.max(0, Math.min(Number(arg) || 0, 60000));
      const timer = setTimeout(() => {
        if (!res.destroyed) {
          res.writeHead(200, { 'Content-Type': 'text/plain' });
          res.end('slow ' + ms);
        }
      }, ms);
      res.on('close', () => clearTimeout(timer));
      return true;
    }
    case 'drop': {
      req.socket.destroy();
      return true;
    }
    case 'cookie': {
      // Sets the cookies given as ?set=name=value;attrs (repeatable) and echoes the Cookie header it got.
      const sets = url.searchParams.getAll('set');
      res.writeHead(200, { 'Content-Type': 'application/json', 'Set-Cookie': sets });
      res.end(JSON.stringify({ cookie: req.headers.cookie || '' }));
      return true;
    }
    default:
      return false;
  }
}

module.exports = { handle, pattern };
