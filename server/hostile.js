'use strict';
// Scripted answers a broken or hostile server gives, beside the plain ones of server.js:
//   bodyBytes: N   a JSON-looking body of N bytes, sent in pieces (with its Content-Length unless chunked)
//   endless: true  a chunked body that never ends, until the client goes away
//   chunked: true  no Content-Length for bodyBytes
// Bytes are written as the client takes them, so a client that stops reading only stalls the stream.

const PIECE = Buffer.alloc(64 * 1024, 'x');

function stream(res, total) {
  const head = Buffer.from('{"code":200,"data":"');
  let sent = 0;
  const next = () => {
    while (!res.destroyed) {
      if (total !== Infinity && sent >= total) { res.end(); return; }
      let piece = sent === 0 ? head : PIECE;
      if (total !== Infinity && sent + piece.length > total) piece = piece.subarray(0, total - sent);
      sent += piece.length;
      if (!res.write(piece)) { res.once('drain', next); return; }
    }
  };
  res.on('close', () => res.removeAllListeners('drain'));
  next();
}

// True when the script was one of these and is being answered.
function play(res, req, s) {
  if (!s.endless && !(s.bodyBytes > 0)) return false;
  res.statusCode = s.status || 200;
  res.setHeader('Content-Type', 'application/json');
  if (!s.endless && !s.chunked) res.setHeader('Content-Length', String(s.bodyBytes));
  stream(res, s.endless ? Infinity : s.bodyBytes);
  return true;
}

module.exports = { play };
