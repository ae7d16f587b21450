'use strict';
// The release entries of the settings-version reply. By default every channel is at the desktop client's own
// version, so a boot goes through without an update popup; a test sets others with POST /__test/releases
// (a JSON list of {type, current, min, voiceChat}; an empty body brings the defaults back).
const DESKTOP_VERSION = '1.0.0';

function defaults() {
  return [
    { type: 'MYKET', current: DESKTOP_VERSION, min: DESKTOP_VERSION, voiceChat: true },
    { type: 'CAFEBAZAAR', current: DESKTOP_VERSION, min: DESKTOP_VERSION, voiceChat: true },
    { type: 'FREE', current: DESKTOP_VERSION, min: DESKTOP_VERSION, voiceChat: false },
  ];
}

let releases = defaults();

function current() {
  return releases;
}

// The control route; true when it answered.
function handle(req, res, url, body) {
  if (url.pathname !== '/__test/releases') return false;
  if (req.method === 'POST') {
    const text = body.toString('utf8').trim();
    let list;
    try {
      list = text ? JSON.parse(text) : defaults();
    } catch (e) {
      list = null;
    }
    if (!Array.isArray(list)) {
      res.writeHead(400, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify({ error: 'a JSON list of release entries' }));
      return true;
    }
    releases = list;
  }
  res.writeHead(200, { 'Content-Type': 'application/json' });
  res.end(JSON.stringify({ releases }));
  return true;
}

module.exports = { current, handle, defaults };
