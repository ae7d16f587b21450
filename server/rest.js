'use strict';
// The game server's REST API as the client speaks it: every reply is the envelope
// {date, code, status, message, error, data}; the player is known by the session cookie "sid".
const fs = require('fs');
const path = require('path');
const crypto = require('crypto');

const SETTINGS = JSON.parse(fs.readFileSync(path.join(__dirname, 'content', 'settings.json'), 'utf8'));
require('./offers').extend(SETTINGS);
const rewards = require('./rewards');
const releases = require('./releases');
const VERSIONS = {
  versions: Object.keys(SETTINGS).map((key) => ({ key, version: 3 })),
};
const STATUS_NAMES = {
  0: 'UNKNOWN_ERROR', 200: 'SUCCEED', 2: 'FAILED', 103: 'INVALID_OTP', 104: 'INVALID_INPUT', 106: 'USER_EXIST',
  107: 'USER_DOES_NOT_EXIST', 125: 'OTP_LIMIT_TIME', 400: 'BAD_REQUEST', 401: 'NOT_AUTHENTICATED',
  403: 'PERMISSION_DENIED', 404: 'DEVICE_NOT_FOUND', 500: 'SERVER_ERROR',
};
const SESSION_MAX_AGE = 30 * 24 * 3600;
const CHANGE_NAME_PRICE = 1000;
const FREE_COIN_INTERVAL = 24 * 3600 * 1000;
const VIDEO_COIN_INTERVAL = 3600 * 1000;

class Reply extends Error {
  constructor(http, code, error, message) {
    super(message);
    this.http = http;
    this.code = code;
    this.error = error;
  }
}

function envelope(code, message, error, data) {
  const e = { date: new Date().toISOString(), code, status: STATUS_NAMES[code] || String(code), message, error };
  if (data !== undefined) e.data = data;
  return e;
}

function send(res, http, value, cookies) {
  const text = JSON.stringify(value);
  const headers = { 'Content-Type': 'application/json; charset=utf-8', 'Content-Length': Buffer.byteLength(text) };
  if (cookies && cookies.length) headers['Set-Cookie'] = cookies;
  res.writeHead(http, headers);
  res.end(text);
}

function readCookies(req) {
  const out = {};
  for (const part of String(req.headers.cookie || '').split(';')) {
    const eq = part.indexOf('=');
    if (eq > 0) out[part.slice(0, eq).trim()] = part.slice(eq + 1).trim();
  }
  return out;
}

function sessionCookie(sid) {
  return 'sid=' + sid + '; Path=/; Max-Age=' + SESSION_MAX_AGE + '; HttpOnly; SameSite=Lax';
}
const CLEAR_COOKIE = 'sid=; Path=/; Max-Age=0; HttpOnly; SameSite=Lax';

function allItems() {
  const inv = SETTINGS.inventory;
  return [].concat(inv.cue, inv.avatar, inv.frame, inv.emote, inv.sentence, inv.cueEffect);
}

function isoNow() {
  return new Date().toISOString();
}

function newUser(store, name, mobile) {
  const id = store.newId();
  const n = store.nextNumber++;
  // `itemKey` names the item's family, `key` the item itself.
  const own = (key, cat) => ({
    id: store.newId(), userId: id, itemCategoryKey: cat, itemKey: cat, key, isEquipped: true,
  });
  const stats = { id: store.newId(), userId: id, userNameChangeCount: 0, coin: 5000, cash: 10, xp: 0, level: 1 };
  for (const k of ['skillTargetSelection', 'skillPocketSelection', 'skillAiming', 'skillSpin', 'skillPower',
    'skillPatternPlay', 'skillSafetyPlay', 'skillBankShot', 'skillKickShot', 'skillComboShot']) stats[k] = 0;
  return {
    restrictions: [],
    rewards: {
      id: store.newId(), userId: id, lastFreeCoinsDate: '', freeCoinsClaimed: 0, freeCoinsCount: 0,
      lastVideoAdsDate: '', lastVideoAdsSecondDate: '', lastVideoAdsThirdDate: '', videoAdsClaimed: 0, videoAdsCount: 0,
    },
    claimables: [rewards.walletClaimable(store, { user: { id } }, 'COIN', 500)],
    settings: { id: store.newId(), userId: id, pushNotifications: true, music: true, sound: true, haptic: true },
    equippables: [own('INVENTORY_CUE_001', 'INVENTORY_CUE'), own('INVENTORY_AVATAR_001', 'INVENTORY_AVATAR'),
      own('INVENTORY_FRAME_001', 'INVENTORY_FRAME')],
    stats,
    streaks: { id: store.newId(), userId: id, visitStreakCount: 1, bestVisitStreakCount: 1, lastVisitDate: isoNow(),
      winStreakCount: 0, bestWinStreakCount: 0 },
    tutorials: { id: store.newId(), userId: id, step_01_score: 0, step_02_score: 0, step_03_score: 0, step_04_score: 0,
      step_05_score: 0, isStarted: false, isCompleted: false, isSkipped: false },
    date: Date.now(),
    user: { id, name, username: 'player' + (100000 + n), mobile: mobile || '', isActive: true, isBot: false,
      isVip: false, vipExpiryDate: '' },
    consumables: [],
    status: { key: 'default', restrictions: [], xpRatio: 1, coinRatio: 1, cashRatio: 1, consumableRatio: 1,
      changeNamePriceInCoin: CHANGE_NAME_PRICE, freeCoinInterval: FREE_COIN_INTERVAL, freeCoinAmount: 200,
      videoAdCoinInterval: VIDEO_COIN_INTERVAL, videoAdCoinAmount: 100, defaultVoiceChat: true, myketVoiceChat: true,
      cafeBazaarVoiceChat: true },
    session: null,
    tasks: [
      { id: 'daily_' + id, userId: id, type: 'DAILY', endsAt: new Date(Date.now() + 86400000).toISOString(), items: [
        { id: 'daily_play', level: 1, start: 0, target: 3, progress: 3, isPassed: true, isClaimed: false },
      ] },
      { id: 'weekly_' + id, userId: id, type: 'WEEKLY', endsAt: new Date(Date.now() + 7 * 86400000).toISOString(), items: [
        { id: 'weekly_win', level: 0, start: 0, target: 10, progress: 10, isPassed: true, isClaimed: false },
      ] },
      { id: 'ach_' + id, userId: id, type: 'ACHIEVEMENT', endsAt: '', items: [
        { id: 'ach_wins', level: 1, start: 0, target: 10, progress: 2, isPassed: false, isClaimed: false },
      ] },
    ],
    progressNotifs: [],
  };
}

// The account payload as sent: the stored user with its session record.
function payload(u, sid) {
  const out = Object.assign({}, u);
  out.session = {
    id: crypto.createHash('sha256').update(sid || '').digest('hex').slice(0, 24), userType: u.user.mobile ? 'MOBILE' : 'GUEST',
    refId: u.user.id, refreshExpiresAt: new Date(Date.now() + SESSION_MAX_AGE * 1000).toISOString(),
    firebaseToken: '', appVersion: '', os: 'android', platform: 'android', ip: '127.0.0.1',
  };
  return out;
}

function parseBody(body) {
  if (!body.length) return {};
  let v;
  try {
    v = JSON.parse(body.toString('utf8'));
  } catch (e) {
    throw new Reply(400, 400, ['err_invalidJson'], 'Request body is not JSON');
  }
  if (v === null || typeof v !== 'object' || Array.isArray(v)) throw new Reply(400, 400, ['err_invalidJson'], 'Request body must be an object');
  return v;
}

function requireUser(ctx, req) {
  const sid = readCookies(req).sid;
  const s = sid && ctx.store.sessions[sid];
  const u = s && s.userId && ctx.store.users[s.userId];
  if (!u) throw new Reply(401, 401, ['err_auth_notAuthenticated'], 'Not authenticated');
  return { u, sid };
}

// The session of this request, made when there is none; its cookie goes out with the reply.
function ensureSession(ctx, req, cookies) {
  let sid = readCookies(req).sid;
  if (!sid || !ctx.store.sessions[sid]) {
    sid = ctx.store.newSession(null);
    cookies.push(sessionCookie(sid));
  }
  return sid;
}

function validMobile(m) {
  return typeof m === 'string' && /^09\d{9}$/.test(m);
}

function validName(n) {
  return typeof n === 'string' && n.trim().length >= 1 && n.length <= 32;
}

function issueOtp(ctx, sid, mobile, name, purpose) {
  const code = String(crypto.randomInt(1000, 10000)); // the client's pad takes 4 digits
  ctx.store.sessions[sid].pending = { mobile, name, code, purpose, at: Date.now() };
  ctx.otps.push({ mobile, code, purpose });
  ctx.log('OTP ' + purpose + ' ' + mobile + ' ' + code);
}

function checkOtp(ctx, sid, body, purpose) {
  const s = sid && ctx.store.sessions[sid];
  const p = s && s.pending;
  if (!p || p.purpose !== purpose) throw new Reply(400, 103, ['err_auth_noPendingOtp'], 'No code was requested');
  if (String(body.otpCode) !== p.code) throw new Reply(400, 103, ['err_auth_invalidOtp'], 'Invalid code');
  s.pending = null;
  return p;
}

function findItem(key) {
  return allItems().find((i) => i.key === key) || null;
}

function addCurrency(u, currency, amount) {
  if (currency === 'COIN') u.stats.coin += amount;
  else if (currency === 'CASH') u.stats.cash += amount;
}

function grantItem(u, item, amount, store) {
  if ((item.tags || []).includes('CONSUMABLE')) {
    let c = u.consumables.find((x) => x.key === item.key);
    if (!c) {
      c = { id: store.newId(), userId: u.user.id, itemCategoryKey: item.categoryKey, itemKey: item.categoryKey, key: item.key,
        amount: 0 };
      u.consumables.push(c);
    }
    c.amount = (c.amount || 0) + amount;
    return;
  }
  if (!u.equippables.find((x) => x.key === item.key)) {
    u.equippables.push({ id: store.newId(), userId: u.user.id, itemCategoryKey: item.categoryKey,
      itemKey: item.categoryKey, key: item.key, isEquipped: false });
  }
}

function routes(ctx) {
  const store = ctx.store;
  const ok = (data, cookies) => ({ http: 200, body: envelope(200, 'OK', [], data), cookies });
  return [
    ['POST', /^\/app\/auth\/signup$/, (req, m, body) => {
      const b = parseBody(body);
      if (!validName(b.name)) throw new Reply(400, 104, ['err_auth_invalidName'], 'Invalid name');
      const u = newUser(store, b.name.trim(), '');
      store.users[u.user.id] = u;
      const sid = store.newSession(u.user.id);
      return ok(payload(u, sid), [sessionCookie(sid)]);
    }],
    ['POST', /^\/app\/auth\/signin\/mobile$/, (req, m, body) => {
      const b = parseBody(body);
      if (!validMobile(b.mobile)) throw new Reply(400, 104, ['err_auth_invalidMobile'], 'Invalid mobile number');
      const cookies = [];
      const sid = ensureSession(ctx, req, cookies);
      issueOtp(ctx, sid, b.mobile, typeof b.name === 'string' ? b.name : '', 'signin');
      return ok(undefined, cookies);
    }],
    ['PUT', /^\/app\/auth\/signin\/mobile$/, (req, m, body) => {
      const b = parseBody(body);
      const sid = readCookies(req).sid;
      const p = checkOtp(ctx, sid, b, 'signin');
      let u = store.byMobile(p.mobile);
      if (!u) {
        u = newUser(store, validName(p.name) ? p.name.trim() : 'Player', p.mobile);
        store.users[u.user.id] = u;
      }
      delete store.sessions[sid];
      const fresh = store.newSession(u.user.id);
      return ok(payload(u, fresh), [sessionCookie(fresh)]);
    }],
    ['DELETE', /^\/app\/auth$/, (req) => {
      const { sid } = requireUser(ctx, req);
      delete store.sessions[sid];
      return ok(undefined, [CLEAR_COOKIE]);
    }],
    ['GET', /^\/app\/auth$/, (req) => {
      const { u, sid } = requireUser(ctx, req);
      return ok(payload(u, sid));
    }],
    ['POST', /^\/app\/auth\/profile\/mobile$/, (req, m, body) => {
      const { u, sid } = requireUser(ctx, req);
      const b = parseBody(body);
      if (!validMobile(b.mobile)) throw new Reply(400, 104, ['err_auth_invalidMobile'], 'Invalid mobile number');
      if (u.user.mobile) throw new Reply(400, 106, ['err_auth_alreadyHasMobile'], 'Account already has a mobile number');
      const other = store.byMobile(b.mobile);
      if (other) throw new Reply(400, 106, ['err_auth_mobileNotAvailable'], 'Mobile number already in use');
      issueOtp(ctx, sid, b.mobile, typeof b.name === 'string' ? b.name : '', 'addmobile');
      return ok();
    }],
    ['PUT', /^\/app\/auth\/profile\/mobile$/, (req, m, body) => {
      const { u, sid } = requireUser(ctx, req);
      const p = checkOtp(ctx, sid, parseBody(body), 'addmobile');
      u.user.mobile = p.mobile;
      if (validName(p.name)) u.user.name = p.name.trim();
      return ok(payload(u, sid));
    }],
    ['DELETE', /^\/app\/auth\/account$/, (req) => {
      const { u, sid } = requireUser(ctx, req);
      issueOtp(ctx, sid, u.user.mobile || '', '', 'delete');
      return ok();
    }],
    ['PUT', /^\/app\/auth\/account$/, (req, m, body) => {
      const { u, sid } = requireUser(ctx, req);
      checkOtp(ctx, sid, parseBody(body), 'delete');
      delete store.users[u.user.id];
      for (const [k, s] of Object.entries(store.sessions)) if (s.userId === u.user.id) delete store.sessions[k];
      return ok(undefined, [CLEAR_COOKIE]);
    }],
    ['GET', /^\/app\/user\/([^/]+)$/, (req, m) => {
      requireUser(ctx, req);
      const id = decodeURIComponent(m[1]);
      const t = store.users[id];
      if (!t) throw new Reply(404, 107, ['err_user_notFound'], 'User does not exist');
      const eq = (cat) => (t.equippables.find((e) => e.isEquipped && e.itemCategoryKey === cat) || {}).key || '';
      return ok({ publicProfile: {
        id: t.user.id, name: t.user.name, username: t.user.username, avatar: eq('INVENTORY_AVATAR'),
        cue: eq('INVENTORY_CUE'), frame: eq('INVENTORY_FRAME'), level: String(t.stats.level),
        itemsCount: String(t.equippables.length + t.consumables.length), isVip: t.user.isVip, stats: t.stats,
        streaks: t.streaks } });
    }],
    ['POST', /^\/app\/user\/([^/]+)\/report$/, (req, m, body) => {
      const { u } = requireUser(ctx, req);
      const b = parseBody(body);
      const id = decodeURIComponent(m[1]);
      const t = store.users[id];
      if (!t) throw new Reply(404, 107, ['err_user_notFound'], 'User does not exist');
      if (!Array.isArray(b.issues) || b.issues.some((i) => !['REPORT_NAME', 'REPORT_PLAY', 'REPORT_VOICECHAT'].includes(i))) {
        throw new Reply(400, 104, ['err_report_invalidIssues'], 'Invalid issues');
      }
      require('./profile').recordReport(ctx, { reporter: u.user.id, target: id, matchId: b.matchId, issues: b.issues,
        body: Buffer.isBuffer(body) ? body.toString('utf8') : String(body || '') });
      u.stats.reportCountAsReporter = (u.stats.reportCountAsReporter || 0) + 1;
      t.stats.reportCountAsReported = (t.stats.reportCountAsReported || 0) + 1;
      return ok({ success: true });
    }],
    ['POST', /^\/app\/game\/change-name$/, (req, m, body) => {
      const { u } = requireUser(ctx, req);
      const b = parseBody(body);
      if (!validName(b.name)) throw new Reply(400, 104, ['err_game_invalidName'], 'Invalid name');
      if (u.stats.userNameChangeCount > 0) {
        if (u.stats.coin < CHANGE_NAME_PRICE) throw new Reply(400, 2, ['err_game_notEnoughCoins'], 'Not enough coins');
        u.stats.coin -= CHANGE_NAME_PRICE;
      }
      u.stats.userNameChangeCount += 1;
      u.user.name = b.name.trim();
      return ok({ user: u.user, stats: u.stats });
    }],
    ...require('./inventory').routes({ ok, Reply, requireUser: (req) => requireUser(ctx, req), findItem, addCurrency, grantItem, store }),
    ...require('./rewards').routes({ ok, Reply, requireUser: (req) => requireUser(ctx, req), findItem, addCurrency,
      grantItem, store, settings: SETTINGS, parseBody }),
    ['POST', /^\/app\/game\/free-coin$/, (req) => {
      const { u } = requireUser(ctx, req);
      const last = Date.parse(u.rewards.lastFreeCoinsDate || '') || 0;
      if (Date.now() - last < u.status.freeCoinInterval) throw new Reply(400, 2, ['err_game_freeCoinNotReady'], 'Free coins not ready yet');
      u.stats.coin += u.status.freeCoinAmount;
      u.rewards.lastFreeCoinsDate = isoNow();
      u.rewards.freeCoinsClaimed += 1;
      u.rewards.freeCoinsCount += u.status.freeCoinAmount;
      return ok({ stats: u.stats, rewards: u.rewards, tasks: u.tasks, progressNotifs: u.progressNotifs });
    }],
    ['POST', /^\/app\/game\/video-ads-coin$/, (req) => {
      const { u } = requireUser(ctx, req);
      const slots = ['lastVideoAdsDate', 'lastVideoAdsSecondDate', 'lastVideoAdsThirdDate'];
      const slot = slots.find((s) => Date.now() - (Date.parse(u.rewards[s] || '') || 0) >= u.status.videoAdCoinInterval);
      if (!slot) throw new Reply(400, 2, ['err_game_videoCoinNotReady'], 'No video reward available');
      u.stats.coin += u.status.videoAdCoinAmount;
      u.rewards[slot] = isoNow();
      u.rewards.videoAdsClaimed += 1;
      u.rewards.videoAdsCount += u.status.videoAdCoinAmount;
      return ok({ stats: u.stats, rewards: u.rewards, tasks: u.tasks, progressNotifs: u.progressNotifs });
    }],
    ['GET', /^\/app\/game\/leaderboard$/, (req) => {
      const { u } = requireUser(ctx, req);
      const eq = (t, cat) => (t.equippables.find((e) => e.isEquipped && e.itemCategoryKey === cat) || {}).key || '';
      const sorted = Object.values(store.users).sort((a, b) => b.stats.xp - a.stats.xp || (a.user.id < b.user.id ? -1 : 1));
      const entry = (t, i) => ({ id: t.user.id, name: t.user.name, xp: t.stats.xp, level: t.stats.level, rank: i + 1,
        avatar: eq(t, 'INVENTORY_AVATAR'), frame: eq(t, 'INVENTORY_FRAME'), isVip: t.user.isVip });
      const top = sorted.slice(0, 50).map(entry);
      const me = entry(u, sorted.findIndex((t) => t.user.id === u.user.id));
      return ok({ top, me });
    }],
    ['GET', /^\/public\/settings$/, () => ok({ items: SETTINGS })],
    ['GET', /^\/public\/settings\/keys\/([^/]+)$/, (req, m) => {
      const key = decodeURIComponent(m[1]);
      const member = { tables: 'tables', shop: 'shop', freecoin: 'freeCoin', levels: 'levels', inventory: 'inventory' }[key];
      if (!member) throw new Reply(404, 104, ['err_settings_unknownKey'], 'Unknown settings key');
      return ok({ [member]: SETTINGS[member] });
    }],
    ['GET', /^\/public\/settings\/versions$/, () => ok({ ...VERSIONS, releases: releases.current() })],
  ];
}

function handle(ctx, req, res, url) {
  const chunks = arguments[4];
  const prefix = '/v1/api';
  if (!url.pathname.startsWith(prefix + '/')) {
    send(res, 404, envelope(404, 'Not found', ['err_notFound']));
    return;
  }
  const route = url.pathname.slice(prefix.length);
  ctx.routes = ctx.routes || routes(ctx);
  for (const [method, re, fn] of ctx.routes) {
    const m = route.match(re);
    if (!m || method !== req.method) continue;
    try {
      const r = fn(req, m, chunks);
      ctx.store.save();
      send(res, r.http, r.body, r.cookies);
    } catch (e) {
      if (e instanceof Reply) send(res, e.http, envelope(e.code, e.message, e.error));
      else {
        process.stderr.write('stand-in route failed: ' + (e && e.stack) + '\n');
        send(res, 500, envelope(500, 'Server error', ['err_server']));
      }
    }
    return;
  }
  send(res, 404, envelope(404, 'Not found', ['err_notFound']));
}

// What the progress rules of a finished match read: the settings tables and the catalogue.
function progressContext(store) {
  return { settings: SETTINGS, store, findItem };
}

module.exports = { handle, envelope, readCookies, progressContext, newUser };
