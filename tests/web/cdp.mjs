// What the browser test and the browser benchmark share: a small static file server on
// 127.0.0.1, headless Chromium driven over its DevTools protocol (through a pipe, so no port
// is needed for it), key presses, the canvas's pixels and screenshots.
import {spawn} from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';

const MIME = {
  '.html': 'text/html',
  '.js': 'text/javascript',
  '.mjs': 'text/javascript',
  '.css': 'text/css',
  '.wasm': 'application/wasm',
  '.data': 'application/octet-stream',
  '.png': 'image/png',
  '.ico': 'image/x-icon',
  '.webmanifest': 'application/manifest+json',
};

// Serves dir on 127.0.0.1 (a free port unless given); resolves to {url, port, close}. close()
// drops the open connections too, as a server that stops does. The files named in missing
// (paths from the root, as "page.js") answer 404 as if the server had lost them.
export function serve(dir, {port = 0, missing = []} = {}) {
  const root = path.resolve(dir);
  const server = http.createServer((req, res) => {
    const rel = decodeURIComponent(new URL(req.url, 'http://x').pathname);
    const file = path.join(root, rel === '/' ? 'index.html' : rel);
    if (missing.includes(rel.slice(1))) {
      res.writeHead(404).end();
      return;
    }
    if (!file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    fs.readFile(file, (err, body) => {
      if (err) {
        res.writeHead(404).end();
        return;
      }
      res.writeHead(200, {'Content-Type': MIME[path.extname(file)] || 'application/octet-stream'});
      res.end(body);
    });
  });
  return new Promise((resolve) => {
    server.listen(port, '127.0.0.1', () => {
      const close = () => new Promise((done) => {
        server.close(done);
        server.closeAllConnections();
      });
      resolve({url: `http://127.0.0.1:${server.address().port}/`, port: server.address().port, close});
    });
  });
}

// Starts headless Chromium with a fresh profile; resolves to a browser with one page attached.
export async function launch({width = 1400, height = 1200} = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zorblets-chromium-'));
  const chromium = process.env.CHROMIUM || '/usr/bin/chromium';
  const child = spawn(chromium, [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--disable-extensions', '--force-color-profile=srgb', '--disable-background-timer-throttling', '--disable-renderer-backgrounding',
    `--user-data-dir=${profile}`, '--remote-debugging-pipe', `--window-size=${width},${height}`, 'about:blank',
  ], {stdio: ['ignore', 'ignore', 'pipe', 'pipe', 'pipe']});
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const toBrowser = child.stdio[3];
  const fromBrowser = child.stdio[4];

  let nextId = 1;
  const waiting = new Map();
  const listeners = [];
  let buffered = '';
  fromBrowser.on('data', (chunk) => {
    buffered += chunk.toString('utf8');
    let end;
    while ((end = buffered.indexOf('\0')) >= 0) {
      const message = JSON.parse(buffered.slice(0, end));
      buffered = buffered.slice(end + 1);
      if (message.id && waiting.has(message.id)) {
        const {resolve, reject, method} = waiting.get(message.id);
        waiting.delete(message.id);
        if (message.error) reject(new Error(`${method}: ${message.error.message}`));
        else resolve(message.result);
      } else if (message.method) {
        for (const l of listeners) l(message);
      }
    }
  });
  const exited = new Promise((resolve) => child.on('exit', resolve));

  const send = (method, params = {}, sessionId) => new Promise((resolve, reject) => {
    const id = nextId++;
    waiting.set(id, {resolve, reject, method});
    const message = {id, method, params};
    if (sessionId) message.sessionId = sessionId;
    toBrowser.write(JSON.stringify(message) + '\0');
  });

  const {targetId} = await send('Target.createTarget', {url: 'about:blank'});
  const {sessionId} = await send('Target.attachToTarget', {targetId, flatten: true});
  const page = (method, params) => send(method, params, sessionId);
  const problems = [];
  listeners.push((m) => {
    if (m.sessionId !== sessionId) return;
    if (m.method === 'Runtime.exceptionThrown') problems.push(m.params.exceptionDetails.exception?.description ||
                                                             m.params.exceptionDetails.text);
    if (m.method === 'Runtime.consoleAPICalled' && m.params.type === 'error')
      problems.push(m.params.args.map((a) => a.value ?? a.description).join(' '));
  });
  await page('Page.enable');
  await page('Runtime.enable');

  return {
    problems,
    send: page,
    // A command to the browser itself rather than to its page.
    browserSend: (method, params) => send(method, params),
    async goto(url) {
      await page('Page.navigate', {url});
    },
    // The value of a JavaScript expression in the page (awaited when it is a promise).
    async evaluate(expression) {
      const r = await page('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
      if (r.exceptionDetails) throw new Error(`${expression}: ${r.exceptionDetails.exception?.description}`);
      return r.result.value;
    },
    async waitFor(expression, timeoutMs, what) {
      const until = Date.now() + timeoutMs;
      for (;;) {
        if (await this.evaluate(expression)) return;
        if (Date.now() > until) throw new Error(`timed out waiting for ${what || expression}`);
        await sleep(50);
      }
    },
    // A key by its KeyboardEvent.code, as a physical key press reaches the page.
    async key(code, type, modifiers = 0) {
      const k = KEYS[code];
      await page('Input.dispatchKeyEvent', {
        type, code, key: k.key, windowsVirtualKeyCode: k.vk, nativeVirtualKeyCode: k.vk, modifiers,
        text: type === 'keyDown' && k.key.length === 1 ? k.key : undefined,
      });
    },
    async press(code, holdMs = 60) {
      await this.key(code, 'keyDown');
      await sleep(holdMs);
      await this.key(code, 'keyUp');
    },
    // The canvas's own 640 x 480 RGBA pixels.
    async canvasPixels() {
      const b64 = await this.evaluate(`(() => {
        const c = document.getElementById('screen');
        const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
        let s = '';
        for (let i = 0; i < d.length; i += 0x8000) s += String.fromCharCode.apply(null, d.subarray(i, i + 0x8000));
        return btoa(s);
      })()`);
      return Buffer.from(b64, 'base64');
    },
    async screenshot() {
      const {data} = await page('Page.captureScreenshot', {format: 'png'});
      return Buffer.from(data, 'base64');
    },
    async close() {
      try {
        await send('Browser.close');
      } catch {
        child.kill();
      }
      await Promise.race([exited, sleep(5000)]);
      if (child.exitCode === null) child.kill('SIGKILL');
      fs.rmSync(profile, {recursive: true, force: true});
    },
    stderr: () => stderr,
  };
}

export const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

const KEYS = {
  Digit1: {key: '1', vk: 49},
  Digit2: {key: '2', vk: 50},
  Digit3: {key: '3', vk: 51},
  KeyA: {key: 'a', vk: 65},
  KeyZ: {key: 'z', vk: 90},
  KeyX: {key: 'x', vk: 88},
  KeyP: {key: 'p', vk: 80},
  KeyC: {key: 'c', vk: 67},
  Space: {key: ' ', vk: 32},
  Escape: {key: 'Escape', vk: 27},
  Enter: {key: 'Enter', vk: 13},
  Minus: {key: '-', vk: 189},
  Equal: {key: '=', vk: 187},
  Digit0: {key: '0', vk: 48},
  F12: {key: 'F12', vk: 123},
};

// Decodes an 8-bit RGB or RGBA PNG (what Chromium's screenshots are) into {width, height, rgba}.
export function decodePng(png) {
  let pos = 8;
  let width = 0, height = 0, colourType = 0;
  let palette = null;
  const idat = [];
  while (pos < png.length) {
    const length = png.readUInt32BE(pos);
    const type = png.toString('latin1', pos + 4, pos + 8);
    const body = png.subarray(pos + 8, pos + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[12] !== 0) throw new Error('only 8-bit, non-interlaced PNGs');
      colourType = body[9];
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      idat.push(body);
    }
    pos += 12 + length;
  }
  const channels = {2: 3, 3: 1, 6: 4}[colourType];
  if (!channels || (colourType === 3 && !palette)) throw new Error(`PNG colour type ${colourType}`);
  const raw = zlib.inflateSync(Buffer.concat(idat));
  const stride = width * channels;
  const out = Buffer.alloc(width * height * 4);
  let prev = Buffer.alloc(stride);
  for (let y = 0; y < height; y++) {
    const filter = raw[y * (stride + 1)];
    const line = Buffer.from(raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1)));
    for (let i = 0; i < stride; i++) {
      const a = i >= channels ? line[i - channels] : 0, b = prev[i], c = i >= channels ? prev[i - channels] : 0;
      let p = 0;
      if (filter === 1) p = a;
      else if (filter === 2) p = b;
      else if (filter === 3) p = (a + b) >> 1;
      else if (filter === 4) {
        const pa = Math.abs(b - c), pb = Math.abs(a - c), pc = Math.abs(a + b - 2 * c);
        p = pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      }
      line[i] = (line[i] + p) & 0xff;
    }
    for (let x = 0; x < width && colourType === 3; x++) {
      palette.copy(out, (y * width + x) * 4, line[x] * 3, line[x] * 3 + 3);
      out[(y * width + x) * 4 + 3] = 255;
    }
    for (let x = 0; x < width && colourType !== 3; x++) {
      out[(y * width + x) * 4] = line[x * channels];
      out[(y * width + x) * 4 + 1] = line[x * channels + 1];
      out[(y * width + x) * 4 + 2] = line[x * channels + 2];
      out[(y * width + x) * 4 + 3] = channels === 4 ? line[x * channels + 3] : 255;
    }
    prev = line;
  }
  return {width, height, rgba: out};
}
