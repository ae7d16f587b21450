'use strict';
// Users and sessions, kept in one JSON file so that a restarted server still knows them.
const fs = require('fs');
const crypto = require('crypto');

class Store {
  constructor(file) {
    this.file = file;
    this.users = {};    // id -> user record (the parts of the account payload)
    this.sessions = {}; // session id -> { userId, pending }
    this.nextNumber = 1;
    try {
      const data = JSON.parse(fs.readFileSync(file, 'utf8'));
      this.users = data.users || {};
      this.sessions = data.sessions || {};
      this.nextNumber = data.nextNumber || 1;
    } catch (e) {
      if (e.code !== 'ENOENT') process.stderr.write('stand-in store: ' + file + ' unreadable, starting empty\n');
    }
  }

  save() {
    const tmp = this.file + '.tmp';
    const text = JSON.stringify({ users: this.users, sessions: this.sessions, nextNumber: this.nextNumber }, null, 1);
    fs.writeFileSync(tmp, text, { mode: 0o600 });
    fs.renameSync(tmp, this.file);
  }

  newId() {
    return crypto.randomBytes(12).toString('hex');
  }

  newSession(userId) {
    const sid = crypto.randomBytes(24).toString('base64url');
    this.sessions[sid] = { userId: userId || null, pending: null, createdAt: new Date().toISOString() };
    return sid;
  }

  byMobile(mobile) {
    return Object.values(this.users).find((u) => u.user.mobile === mobile) || null;
  }

  snapshot() {
    return { users: this.users, sessions: Object.keys(this.sessions).length };
  }
}

module.exports = { Store };
