// The deployed page on a phone and on screens of every pixel ratio, in headless Chromium:
//   node tests/web/touch_test.mjs SITE_DIR [SHOTS_DIR]
// With touch emulation at 360 x 740 (portrait) and 740 x 360 (landscape): the picture and every
// control fit, the options button hands the game its press, a tap on "1" starts a game, two
// fingers steer and fire at once, the pause button pauses and resumes, and the game-over
// screen's choices answer. At 390 x 844 and 844 x 390: taps on the picture reach the game as
// the page's pixels under them, and drive its options screen; the controls press the keys bound
// in the settings. Then: the
// picture's scale at several window sizes and pixel ratios (uniform pixels at 1.5), the
// manifest and its icons, and the page starting and playing again with the server stopped
// after a first visit.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {decodePng, launch, serve, sleep} from './cdp.mjs';
import {
  H, W, attachTestPad, check, differing, expect, finish, framesPass, inCountdown, inPauseBanner, lit, standsStill, until, waitForPlay,
} from './harness.mjs';

const [siteDir, shotsArg] = process.argv.slice(2);
if (!siteDir) {
  console.error('usage: touch_test.mjs SITE_DIR [SHOTS_DIR]');
  process.exit(2);
}
const shots = shotsArg || fs.mkdtempSync(path.join(os.tmpdir(), 'zorblets-touch-'));
fs.mkdirSync(shots, {recursive: true});

const outsideCannonStrip = (x, y) => !(y >= 400 && y < 455);

let browser;

// ---- Fingers on the emulated touch screen.
const fingers = new Map();  // id -> {x, y}
async function touchEvent(type) {
  const touchPoints = [...fingers].map(([id, p]) => ({x: p.x, y: p.y, id, radiusX: 6, radiusY: 6, force: 1}));
  await browser.send('Input.dispatchTouchEvent', {type, touchPoints});
}
async function fingerDown(id, at) {
  fingers.set(id, at);
  await touchEvent('touchStart');
}
async function fingerMove(id, at) {
  fingers.set(id, at);
  await touchEvent('touchMove');
}
async function fingerUp(id) {
  fingers.delete(id);
  await touchEvent('touchEnd');
}
// The middle of an element, or a point of it given as fractions of its box.
async function spot(selector, fx = 0.5, fy = 0.5) {
  const r = await browser.evaluate(`(() => {
    const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return {x: r.x, y: r.y, w: r.width, h: r.height};
  })()`);
  return {x: r.x + r.w * fx, y: r.y + r.h * fy};
}
// A tap held until the game shows it has seen it.
async function tapUntil(selector, what, seen, timeoutMs) {
  await fingerDown(9, await spot(selector));
  try {
    return await until(what, seen, timeoutMs);
  } finally {
    await fingerUp(9);
  }
}
const padLeft = () => spot('#pad', 0.08, 0.5);
const padRight = () => spot('#pad', 0.92, 0.5);

// Steers with one finger and fires with another at once: the cannon first goes to the left
// wall; then, with the steering finger still down, FIRE sends shots up through the air above
// the wall (which stands still otherwise); then the steering finger slides to the right with
// FIRE still held, and the cannon leaves the wall. A cannon just hit is gone a while: so
// up to three tries.
async function steerAndFire() {
  const aboveTheWall = (x, y) => !(x < 90 && y >= 150 && y < 400);
  const wallStrip = (x, y) => !(x < 90 && y >= 400 && y < 455);
  for (let attempt = 0; attempt < 3; attempt++) {
    await fingerDown(1, await padLeft());
    let previous = await browser.canvasPixels();
    // At the wall when the strip there has settled (the cannon stands still).
    await until('the cannon to reach the wall', async () => {
      await sleep(250);
      const now = await browser.canvasPixels();
      const settled = differing(previous, now, wallStrip) === 0 && lit(now, [400, 455]) > 0;
      previous = now;
      return settled;
    }, 15000);
    const before = previous;
    await fingerDown(2, await spot('#fire'));
    const fired = await until('shots to rise', async () => {
      return differing(before, await browser.canvasPixels(), aboveTheWall) > 20;
    }, 4000).catch(() => false);
    const leaving = await browser.canvasPixels();
    await fingerMove(1, await padRight());
    const moved = await until('the cannon to leave the wall', async () => {
      return differing(leaving, await browser.canvasPixels(), outsideCannonStrip) > 100;
    }, 4000).catch(() => false);
    const firing = await browser.evaluate('document.getElementById("fire").classList.contains("held")');
    await fingerUp(2);
    await fingerUp(1);
    if (fired && moved && firing) return true;
    await sleep(1500);
  }
  return false;
}

// The game-over screen: black but for its lines of text, the first of them at y = 100.
async function atGameOver() {
  const p = await browser.canvasPixels();
  return lit(p) < W * H / 20 && lit(p, [95, 115]) > 50 && lit(p, [235, 250]) > 200;
}

// Loses every life by firing straight up and standing still: what goes up comes down. It
// fires with the gamepad's button, which the game-over screen does not read (Space held there
// would be an answer).
async function playUntilGameOver() {
  await browser.evaluate('window.testPad.buttons[0] = {pressed: true, value: 1}');
  try {
    await until('the game-over screen', atGameOver, 300000);
  } finally {
    await browser.evaluate('window.testPad.buttons[0] = {pressed: false, value: 0}');
  }
}

// Every part of the page in the window and none over the picture.
async function geometry() {
  return browser.evaluate(`(() => {
    const box = (e) => { const r = e.getBoundingClientRect(); return {x: r.x, y: r.y, r: r.right, b: r.bottom}; };
    const parts = [...document.querySelectorAll('#touch button, #pad')].map((e) => ({name: e.textContent.trim(), ...box(e)}));
    return {picture: box(document.getElementById('screen')), parts, vw: innerWidth, vh: innerHeight,
            scrolls: document.scrollingElement.scrollHeight > innerHeight || document.scrollingElement.scrollWidth > innerWidth,
            shown: document.body.classList.contains('touch') && !document.getElementById('touch').hidden};
  })()`);
}

async function phone(name, width, height) {
  const prefix = `${name} ${width}x${height}: `;
  await browser.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: 2, mobile: true});
  await browser.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  await browser.goto(server.url);
  await browser.waitFor('window.zorblets && window.zorblets.state === "running"', 60000, 'the game to start');
  await browser.waitFor('window.zorblets.stats && window.zorblets.stats.presents > 0', 30000, 'a first frame');

  await check(prefix + 'the touch controls show, and a key hides them until the next touch', async () => {
    // A touch on the picture's frame, away from every control, shows them.
    if (!(await geometry()).shown) {
      await fingerDown(8, {x: 2, y: 2});
      await fingerUp(8);
    }
    await browser.waitFor('document.body.classList.contains("touch")', 5000, 'the controls');
    await browser.key('Enter', 'keyDown');
    await browser.key('Enter', 'keyUp');
    await browser.waitFor('document.getElementById("touch").hidden', 5000, 'the controls to go');
    await fingerDown(8, {x: 2, y: 2});
    await fingerUp(8);
    await browser.waitFor('!document.getElementById("touch").hidden', 5000, 'the controls again');
  });

  await check(prefix + 'the whole picture and every control fit, apart, without scrolling', async () => {
    fs.writeFileSync(path.join(shots, `${name}.png`), await browser.screenshot());
    const g = await geometry();
    const p = g.picture;
    const inside = (b) => b.x >= 0 && b.y >= 0 && b.r <= g.vw + 0.01 && b.b <= g.vh + 0.01;
    const apart = (b) => b.r <= p.x + 0.01 || b.x >= p.r - 0.01 || b.b <= p.y + 0.01 || b.y >= p.b - 0.01;
    expect(g.shown, 'the controls are not shown');
    expect(inside(p), `the picture at ${JSON.stringify(p)} leaves the window`);
    expect(Math.abs((p.r - p.x) * 3 - (p.b - p.y) * 4) < 2, `the picture is ${p.r - p.x} x ${p.b - p.y}`);
    expect(p.r - p.x >= Math.min(g.vw, g.vh * 4 / 3) * 0.6, `the picture is only ${p.r - p.x} wide`);
    for (const part of g.parts) {
      expect(inside(part), `"${part.name}" at ${JSON.stringify(part)} leaves the window`);
      expect(apart(part), `"${part.name}" lies over the picture`);
    }
    expect(!g.scrolls, 'the page scrolls');
  });

  await check(prefix + 'the options button hands the game a press each tap', async () => {
    // Twice: the game's options screen, should it open, closes again.
    for (let n = 1; n <= 2; n++) {
      await fingerDown(9, await spot('#side [data-page="options"]'));
      await fingerUp(9);
      await browser.waitFor(`window.zorblets.stats.options === ${n}`, 10000, `tap ${n} alone handed to the game`);
    }
    await framesPass(browser, 10);
    expect(await browser.evaluate('window.zorblets.stats.options') === 2, 'more presses than taps');
  });

  // The title screen once it has faded in and stands still.
  let title = await browser.canvasPixels();
  await until('the title screen', async () => {
    await sleep(300);
    const now = await browser.canvasPixels();
    const settled = lit(now) > 10000 && differing(title, now, inCountdown) === 0;
    title = now;
    return settled;
  });
  await check(prefix + 'a tap on "1" starts a game', async () => {
    await tapUntil('#choices [data-action="trainee"]', 'the title to go', async () => {
      return differing(title, await browser.canvasPixels()) > 1000;
    }, 10000);
    await waitForPlay(browser, title);
    await browser.waitFor('/running|napping/.test(window.zorblets.audioState())', 30000,
                          'the sound to start with the tap');
  });

  await check(prefix + 'two fingers steer and fire at once', async () => {
    expect(await steerAndFire(), 'the cannon did not steer and fire with two fingers');
    fs.writeFileSync(path.join(shots, `${name}_playing.png`), await browser.screenshot());
  });

  await check(prefix + 'the pause button pauses and resumes', async () => {
    await tapUntil('#side [data-action="pause"]', 'the pause', () => standsStill(browser), 10000);
    const paused = await browser.canvasPixels();
    await fingerDown(1, await padRight());
    await framesPass(browser, 25);  // steering does nothing while paused
    const still = differing(paused, await browser.canvasPixels(), inPauseBanner);
    await fingerUp(1);
    expect(still === 0, 'the game went on while paused');
    fs.writeFileSync(path.join(shots, `${name}_paused.png`), await browser.screenshot());
    await tapUntil('#side [data-action="pause"]', 'the game to resume', async () => !(await standsStill(browser)), 10000);
  });

  await check(prefix + 'the game-over screen\'s choices answer the buttons', async () => {
    await playUntilGameOver();
    fs.writeFileSync(path.join(shots, `${name}_game_over.png`), await browser.screenshot());
    // Esc: back to the title screen. A finger's short tap: Esc still held on the title would
    // end the program. Tapped again should the game not have seen it.
    const over = await browser.canvasPixels();
    const esc = await spot('#choices [data-action="quit"]');
    await until('an answer to Esc', async () => {
      await fingerDown(9, esc);
      await sleep(80);
      await fingerUp(9);
      return until('', async () => differing(over, await browser.canvasPixels()) > 0, 3000).catch(() => false);
    }, 20000);
    let wrong = -1;
    await until('the title screen', async () => {
      wrong = differing(title, await browser.canvasPixels(), inCountdown);
      return wrong === 0;
    }, 20000).catch(async (e) => {
      fs.writeFileSync(path.join(shots, `${name}_not_title.png`), await browser.screenshot());
      throw new Error(`${e.message} (${wrong} pixels differ from it)`);
    });
  });
}

// Loads the page on a phone of width x height CSS pixels, with the settings given (none: null)
// in the browser's storage before the page's scripts run.
async function phonePage(width, height, ratio, settings) {
  await browser.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: ratio, mobile: true});
  await browser.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
  const {identifier} = await browser.send('Page.addScriptToEvaluateOnNewDocument', {
    source: settings === null ? 'localStorage.clear()'
                              : `localStorage.setItem('rogue-zorblets.settings', ${JSON.stringify(settings)})`});
  try {
    // The page before is marked, so that only the new one is waited for.
    await browser.evaluate('window.pageBefore = true');
    await browser.goto(server.url);
    await browser.waitFor('!window.pageBefore && window.zorblets && window.zorblets.state === "running"', 60000,
                          'the game to start');
  } finally {
    await browser.send('Page.removeScriptToEvaluateOnNewDocument', {identifier});
  }
  await browser.waitFor('window.zorblets.stats && window.zorblets.stats.presents > 0', 30000, 'a first frame');
  await browser.waitFor('document.body.classList.contains("touch")', 5000, 'the controls');
}

// Taps on the picture, with the picture smaller than the window (on whole device pixels): each
// reaches the game as the page's pixel under it, in order; a tap beside the picture or on a
// control is none.
async function taps(name, width, height, ratio) {
  const prefix = `${name} ${width}x${height} at ${ratio}: `;
  await phonePage(width, height, ratio, null);
  await check(prefix + 'taps on the picture reach the game as the page\'s pixels under them', async () => {
    const box = await browser.evaluate(`(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return {x: r.x, y: r.y, w: r.width, h: r.height};
    })()`);
    expect(box.x > 0 && box.w < width && Math.abs(box.w * 3 - box.h * 4) < 0.1, `the picture at ${JSON.stringify(box)}`);
    const at = (x, y) => ({x: box.x + (x + 0.5) * box.w / W, y: box.y + (y + 0.5) * box.h / H});
    const places = [[200, 69], [0, 0], [639, 479], [480, 69], [321, 241]];
    await browser.evaluate('window.zorblets.stats.points.length = 0');
    for (const elsewhere of [{x: box.x - 3, y: box.y + box.h / 2}, await spot('#pad')]) {
      await fingerDown(7, elsewhere);
      await fingerUp(7);
    }
    for (const [x, y] of places) {
      await fingerDown(7, at(x, y));
      await fingerUp(7);
    }
    await browser.waitFor(`window.zorblets.stats.points.length >= ${places.length}`, 10000, 'the taps taken');
    const taken = await browser.evaluate('JSON.stringify(window.zorblets.stats.points)');
    expect(taken === JSON.stringify(places), `the game took ${taken}`);
    fs.writeFileSync(path.join(shots, `${name}_${width}x${height}.png`), await browser.screenshot());
  });
  await check(prefix + 'the options button opens the game\'s options, where a tap on the volume\'s left lowers it',
              async () => {
    // Its first row, the volume, is at y = 60..77; the row's left half lowers it by 10.
    let before = await browser.canvasPixels();
    await until('the title screen', async () => {
      await sleep(300);
      const now = await browser.canvasPixels();
      const settled = lit(now) > 10000 && differing(before, now, inCountdown) === 0;
      before = now;
      return settled;
    });
    await fingerDown(9, await spot('#side [data-page="options"]'));
    await fingerUp(9);
    await until('the options screen', async () => differing(before, await browser.canvasPixels(), inCountdown) > 1000,
                8000);
    const box = await browser.evaluate(`(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return {x: r.x, y: r.y, w: r.width, h: r.height};
    })()`);
    await fingerDown(7, {x: box.x + 200.5 * box.w / W, y: box.y + 69.5 * box.h / H});
    await fingerUp(7);
    await browser.waitFor(`/(^|\\n)volume 90\\n/.test(localStorage.getItem('rogue-zorblets.settings') || '')`,
                          10000, 'volume 90 kept by the page');
    fs.writeFileSync(path.join(shots, `${name}_${width}x${height}_options.png`), await browser.screenshot());
  });
}

// The controls press the keys the settings bind to their actions: the pad's left the arrow,
// the Trainee button F2 (which starts a game), and their labels say so.
async function boundKeys() {
  await phonePage(390, 844, 3, 'key_left Left\nkey_trainee F2\n');
  await browser.evaluate(`window.keysSeen = [];
    window.addEventListener('keydown', (e) => window.keysSeen.push(e.code), true);`);
  const seen = () => browser.evaluate('window.keysSeen.join(" ")');
  await check('keys bound in the settings: the pad\'s left presses the left arrow', async () => {
    await fingerDown(1, await padLeft());
    await fingerUp(1);
    expect(await seen() === 'ArrowLeft', `the pad pressed ${await seen()}`);
  });
  await check('keys bound in the settings: Trainee presses F2, says so, and starts a game', async () => {
    const label = await browser.evaluate('document.querySelector(\'#choices [data-action="trainee"] b\').textContent');
    expect(label === 'F2', `the button says ${label}`);
    const title = await browser.canvasPixels();
    await tapUntil('#choices [data-action="trainee"]', 'the title to go', async () => {
      return differing(title, await browser.canvasPixels(), inCountdown) > 1000;
    }, 10000);
    expect(/^ArrowLeft( F2)+$/.test(await seen()), `the controls pressed ${await seen()}`);
    await waitForPlay(browser, title);
  });
  await browser.evaluate('localStorage.clear()');
}

// The picture's scale without touch: the largest whole number of device pixels a game pixel
// that fits in the window less 8 CSS pixels around it, whatever the legend needs.
const scaleTable = [
  // [width, height, pixel ratio, device pixels a game pixel]
  [1400, 1200, 1, 2], [1920, 1080, 1, 2], [1024, 768, 1.25, 1], [1280, 900, 1.25, 2], [1000, 800, 1.5, 2],
  [1400, 1100, 1.5, 3], [800, 600, 2, 2], [1000, 760, 2, 3], [600, 500, 3, 2], [900, 700, 3, 4],
];

async function scales() {
  await browser.send('Emulation.setTouchEmulationEnabled', {enabled: false});
  await browser.send('Emulation.setDeviceMetricsOverride', {width: 1000, height: 800, deviceScaleFactor: 1, mobile: false});
  await browser.goto(server.url);
  await browser.waitFor('window.zorblets && window.zorblets.state === "running"', 60000, 'the game to start');
  for (const [width, height, ratio, scale] of scaleTable) {
    await check(`${width}x${height} at pixel ratio ${ratio}: ${scale} device pixels a game pixel, legend shown`, async () => {
      await browser.send('Emulation.setDeviceMetricsOverride', {width, height, deviceScaleFactor: ratio, mobile: false});
      await browser.waitFor(`window.zorblets.view.dpr === ${ratio} && window.zorblets.view.window + '' === '${width},${height}'`,
                            5000, 'the new layout');
      const v = await browser.evaluate(`(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        const info = document.getElementById('info');
        return {x: r.x * ${ratio}, y: r.y * ${ratio}, w: r.width * ${ratio}, h: r.height * ${ratio},
                scale: window.zorblets.view.scale, legend: info.className, keys: !document.getElementById('keys').hidden};
      })()`);
      expect(v.scale === scale, `scale ${v.scale}`);
      // Whole device pixels, to the 1/64 CSS pixel the browser lays out in.
      const whole = (n) => Math.abs(n - Math.round(n)) <= ratio / 64;
      expect(whole(v.x) && whole(v.y) && Math.round(v.w) === W * scale && Math.round(v.h) === H * scale,
             `the picture covers ${v.w} x ${v.h} device pixels at ${v.x}, ${v.y}`);
      expect(v.legend === 'below' || v.legend === 'beside' || (v.legend === '' && v.keys), `the legend is "${v.legend}"`);
    });
  }

  await check('at pixel ratio 1.5 every game pixel is a uniform block of the screen', async () => {
    await browser.send('Emulation.setDeviceMetricsOverride', {width: 1000, height: 800, deviceScaleFactor: 1.5, mobile: false});
    await browser.waitFor('window.zorblets.view.dpr === 1.5 && window.zorblets.view.scale === 2', 5000, 'the new layout');
    const page = await browser.canvasPixels();
    const png = await browser.screenshot();
    fs.writeFileSync(path.join(shots, 'ratio_1.5.png'), png);
    const shot = decodePng(png);
    const v = await browser.evaluate('window.zorblets.view');
    const s = v.scale, x0 = Math.round(v.x * 1.5), y0 = Math.round(v.y * 1.5);
    let wrong = 0, first = '';
    for (let y = 0; y < H; y++)
      for (let x = 0; x < W; x++) {
        if (inCountdown(x, y)) continue;
        const p = (y * W + x) * 4;
        for (let dy = 0; dy < s; dy++)
          for (let dx = 0; dx < s; dx++) {
            const q = ((y0 + y * s + dy) * shot.width + x0 + x * s + dx) * 4;
            if (shot.rgba[q] !== page[p] || shot.rgba[q + 1] !== page[p + 1] || shot.rgba[q + 2] !== page[p + 2])
              if (!wrong++) first = ` (first at game pixel ${x},${y})`;
          }
      }
    expect(wrong === 0, `${wrong} screen pixels differ from their game pixel${first}`);
  });
}

async function installable() {
  await check('the manifest is valid and every icon it names is there', async () => {
    const {errors, data} = await browser.send('Page.getAppManifest');
    expect(errors.length === 0, `manifest errors: ${JSON.stringify(errors)}`);
    const manifest = JSON.parse(data);
    expect(manifest.name && manifest.display === 'fullscreen' && /landscape/.test(manifest.orientation) &&
           manifest.theme_color && manifest.start_url, `manifest ${data}`);
    expect(manifest.icons.some((i) => parseInt(i.sizes) >= 144), 'no icon large enough to install the page');
    for (const icon of manifest.icons) {
      const got = await browser.evaluate(`fetch(${JSON.stringify(icon.src)}).then(async (r) => {
        const b = new DataView(await r.arrayBuffer());
        return {ok: r.ok, type: r.headers.get('Content-Type'), w: b.getUint32(16), h: b.getUint32(20)};
      })`);
      expect(got.ok && got.type === 'image/png' && `${got.w}x${got.h}` === icon.sizes,
             `${icon.src}: ${JSON.stringify(got)} for ${icon.sizes}`);
    }
    const favicon = await browser.evaluate(`fetch('/favicon.ico').then(async (r) => {
      const b = new DataView(await r.arrayBuffer());
      return r.ok && b.getUint16(0, true) === 0 && b.getUint16(2, true) === 1 && b.getUint16(4, true) > 0;
    })`);
    expect(favicon, '/favicon.ico is not an icon');
  });
}

// Waits until the service worker controls the page and holds every file of the build.
async function offlineCopyReady() {
  await browser.waitFor(`navigator.serviceWorker.controller !== null`, 60000, 'the service worker');
  return browser.evaluate(`(async () => {
    const names = await caches.keys();
    const cache = await caches.open(names[0]);
    return {names, files: (await cache.keys()).length};
  })()`);
}

async function offline() {
  await check('after a first visit the page can be installed, and starts and plays with the server stopped', async () => {
    await browser.send('Emulation.setTouchEmulationEnabled', {enabled: true, maxTouchPoints: 5});
    await browser.send('Emulation.setDeviceMetricsOverride', {width: 740, height: 360, deviceScaleFactor: 2, mobile: true});
    await browser.goto(server.url);
    const copy = await offlineCopyReady();
    expect(copy.names.length === 1 && copy.files >= 10, `the offline copy: ${JSON.stringify(copy)}`);
    const {installabilityErrors} = await browser.send('Page.getInstallabilityErrors');
    expect(installabilityErrors.length === 0, `Chromium would not install it: ${JSON.stringify(installabilityErrors)}`);
    await server.close();
    const refused = await browser.evaluate(`fetch('/no-such-file', {cache: 'no-store'}).then(() => false, () => true)`);
    expect(refused, 'the server still answers');
    await browser.send('Page.reload', {ignoreCache: false});
    await browser.waitFor('window.zorblets && window.zorblets.state === "running"', 60000, 'the game to start offline');
    await browser.waitFor('window.zorblets.stats && window.zorblets.stats.presents > 0', 30000, 'a first frame');
    await browser.waitFor('document.body.classList.contains("touch")', 5000, 'the controls');
    const title = await browser.canvasPixels();
    await tapUntil('#choices [data-action="trainee"]', 'a game to start', async () => {
      return differing(title, await browser.canvasPixels()) > 1000;
    }, 10000);
    await waitForPlay(browser, title);
    const before = await browser.canvasPixels();
    await fingerDown(1, await padRight());
    await until('the cannon to move', async () => {
      return differing(before, await browser.canvasPixels(), outsideCannonStrip) > 100;
    }, 10000);
    await fingerUp(1);
  });

  await check('a new build\'s service worker replaces the offline copy', async () => {
    // The same site again, as another build: its worker names another build.
    const next = fs.mkdtempSync(path.join(os.tmpdir(), 'zorblets-next-'));
    fs.cpSync(siteDir, next, {recursive: true});
    const sw = path.join(next, 'sw.js');
    fs.writeFileSync(sw, fs.readFileSync(sw, 'utf8').replace(/var BUILD = '[^']*'/, 'var BUILD = \'next-build\''));
    server = await serve(next, {port});
    try {
      await browser.evaluate('navigator.serviceWorker.getRegistration().then((r) => r.update())');
      await browser.waitFor(`caches.keys().then((k) => k.length === 1 && k[0] === 'zorblets-next-build')`, 60000,
                            'the new build\'s cache alone');
    } finally {
      fs.rmSync(next, {recursive: true, force: true});
    }
  });
}

let server = await serve(siteDir);
const port = server.port;
browser = await launch({width: 1000, height: 800});
try {
  await attachTestPad(browser);
  await phone('portrait', 360, 740);
  await phone('landscape', 740, 360);
  await taps('portrait', 390, 844, 3);
  await taps('landscape', 844, 390, 3);
  await boundKeys();
  await scales();
  await installable();
  await offline();
  await check('nothing went wrong in the page', async () => {
    expect(browser.problems.length === 0, browser.problems.join('; '));
  });
} finally {
  await browser.close();
  await server.close();
}

console.log(`screenshots in ${shots}`);
finish();
