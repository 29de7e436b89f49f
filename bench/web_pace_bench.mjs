// The page's pace and processor time beside a reference page, both in headless Chromium at the
// same time (two browsers, so each has a renderer process of its own):
//   node bench/web_pace_bench.mjs WEB_BUILD [PLAY_SECONDS]
// (GAME_QUERY="?--nosound" gives the game options, as the page's address does.)
// The reference is what a plain browser game does: a 50 Hz setTimeout loop, each frame
// drawing a new 640 x 480 picture shown at twice its size. The game is measured on its title
// screen, in play (fire held, sweeping left and right) and paused, each phase as long as the
// reference runs beside it. Printed: frames a second and the 95th percentile of the interval
// between frames in play, and the renderer processes' processor time in each phase, with the
// game's figures as ratios of the reference's. Goals: frames a second at least 0.98 of the
// reference's; processor time no more than the reference's (title and pause far less).
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {launch, serve, sleep} from '../tests/web/cdp.mjs';

const [webBuild, playArg] = process.argv.slice(2);
if (!webBuild) {
  console.error('usage: web_pace_bench.mjs WEB_BUILD [PLAY_SECONDS]');
  process.exit(2);
}
const playSeconds = Number(playArg || 30);
// The title and the pause are steady: a third of the play's time each, at least 2 s.
const stillSeconds = Math.max(2, Math.round(playSeconds / 3));

const REFERENCE = `<!doctype html>
<html><head><meta charset="utf-8"><title>reference</title>
<style>body { margin: 0; background: #000; } canvas { width: 1280px; height: 960px; image-rendering: pixelated; }</style>
</head><body><canvas id="c" width="640" height="480"></canvas>
<script>
const context = document.getElementById('c').getContext('2d', {alpha: false});
const picture = new ImageData(640, 480);
const words = new Uint32Array(picture.data.buffer);
const stats = window.zorblets = {state: 'running', stats: {presents: 0, lastPresent: 0, intervals: null}};
let next = performance.now(), frame = 0;
function tick() {
  // A new picture each frame: a pattern that moves, every pixel written.
  frame++;
  for (let y = 0, i = 0; y < 480; y++)
    for (let x = 0; x < 640; x++, i++) words[i] = 0xff000000 | ((x + frame) & 255) << 8 | ((y + frame) & 255);
  context.putImageData(picture, 0, 0);
  const now = performance.now(), s = stats.stats;
  if (s.presents > 0 && s.intervals) s.intervals.push(now - s.lastPresent);
  s.presents++;
  s.lastPresent = now;
  // Fifty a second on the whole: each frame is due 20 ms after the last one was due.
  next += 20;
  setTimeout(tick, Math.max(0, next - performance.now()));
}
tick();
</script></body></html>
`;

// Processor time of a browser's renderer processes, in milliseconds.
async function rendererMs(browser) {
  const {processInfo} = await browser.browserSend('SystemInfo.getProcessInfo');
  return processInfo.filter((p) => p.type === 'renderer').reduce((sum, p) => sum + p.cpuTime * 1000, 0);
}

// Counts, at every refresh of the display, whether a new picture has been drawn since the last
// one: the frames a player sees. A page that draws two pictures between two refreshes (a
// timer catching up) shows only the second.
const COUNT_SHOWN = `window.shown = {count: 0, last: -1};
  (function look() {
    const p = window.zorblets.stats.presents;
    if (p !== window.shown.last) window.shown.count++;
    window.shown.last = p;
    requestAnimationFrame(look);
  })();`;

// Over the seconds given, for each browser: its renderer's share of one processor (percent),
// the pictures it drew (how many a second, the 95th percentile of their intervals) and the
// ones a player saw.
async function measure(browsers, seconds) {
  const start = await Promise.all(browsers.map(async (b) => {
    await b.evaluate('window.zorblets.stats.intervals = []');
    return {cpu: await rendererMs(b), presents: await b.evaluate('window.zorblets.stats.presents'),
            shown: await b.evaluate('window.shown.count'), at: Date.now()};
  }));
  await sleep(seconds * 1000);
  return Promise.all(browsers.map(async (b, i) => {
    const cpu = await rendererMs(b), presents = await b.evaluate('window.zorblets.stats.presents');
    const shown = await b.evaluate('window.shown.count');
    const intervals = await b.evaluate('window.zorblets.stats.intervals.splice(0)');
    const elapsed = (Date.now() - start[i].at) / 1000;
    intervals.sort((x, y) => x - y);
    return {
      cpu: (cpu - start[i].cpu) / 10 / elapsed,
      fps: (presents - start[i].presents) / elapsed,
      shown: (shown - start[i].shown) / elapsed,
      p95: intervals.length ? intervals[Math.floor(intervals.length * 0.95)] : NaN,
    };
  }));
}

// Play beside the measurement: fire held, the cannon swept left and right.
async function play(browser, seconds) {
  await browser.key('Space', 'keyDown');
  const until = Date.now() + seconds * 1000;
  for (let right = true; Date.now() < until; right = !right) {
    await browser.key(right ? 'KeyX' : 'KeyZ', 'keyDown');
    await sleep(700);
    await browser.key(right ? 'KeyX' : 'KeyZ', 'keyUp');
  }
  await browser.key('Space', 'keyUp');
}

const referenceDir = fs.mkdtempSync(path.join(os.tmpdir(), 'zorblets-reference-'));
fs.writeFileSync(path.join(referenceDir, 'index.html'), REFERENCE);
const gameServer = await serve(webBuild);
const referenceServer = await serve(referenceDir);
const [game, reference] = await Promise.all([launch(), launch()]);
let failed = false;
try {
  await Promise.all([game.goto(gameServer.url + 'index.html' + (process.env.GAME_QUERY || '')), reference.goto(referenceServer.url + 'index.html')]);
  const running = 'window.zorblets && window.zorblets.state === "running" && window.zorblets.stats.presents > 0';
  await game.waitFor(running, 60000, 'the game to start');
  await reference.waitFor('window.zorblets && window.zorblets.stats.presents > 0', 30000, 'the reference page');
  await Promise.all([game.evaluate(COUNT_SHOWN), reference.evaluate(COUNT_SHOWN)]);
  // The browsers' own start (the game's code compiled again, optimised, in the background).
  await sleep(Math.min(8, stillSeconds * 2) * 1000);

  const title = await measure([game, reference], stillSeconds);
  // The title starts a demonstration after ten seconds: a fresh page for the game itself.
  await game.goto(gameServer.url + 'index.html' + (process.env.GAME_QUERY || ''));
  await game.waitFor(running, 60000, 'the game to start again');
  await game.evaluate(COUNT_SHOWN);
  await sleep(1000);
  await game.press('Digit1');
  await sleep(8000);  // the title's fade and the wave's start
  const [inPlay] = await Promise.all([measure([game, reference], playSeconds), play(game, playSeconds)]);
  await game.press('KeyP');
  await sleep(500);
  const paused = await measure([game, reference], stillSeconds);
  const state = await game.evaluate('window.zorblets.state');
  if (state !== 'running') {
    console.log(`the game is ${state} after the run`);
    failed = true;
  }

  const load = os.loadavg()[0].toFixed(1);
  const ratio = (a, b) => (a / b).toFixed(2);
  const [g, r] = inPlay;
  console.log(`load average ${load} on ${os.cpus().length} processors; play ${playSeconds} s, title and pause ` +
              `${stillSeconds} s each`);
  console.log('                      game  reference  ratio   goal');
  const row = (name, a, b, digits, goal) =>
    console.log(`${name.padEnd(20)} ${a.toFixed(digits).padStart(6)} ${b.toFixed(digits).padStart(10)} ` +
                `${ratio(a, b).padStart(6)}   ${goal}`);
  row('frames/s in play', g.fps, r.fps, 1, '>= 0.98');
  row('  of them seen', g.shown, r.shown, 1, '>= 0.98');
  row('p95 interval (ms)', g.p95, r.p95, 1, '');
  row('CPU % on the title', title[0].cpu, title[1].cpu, 0, '< 1');
  row('CPU % in play', g.cpu, r.cpu, 0, '<= 1');
  row('CPU % paused', paused[0].cpu, paused[1].cpu, 0, '< 1');
} catch (e) {
  console.log(`the run failed: ${e.message}`);
  failed = true;
} finally {
  await Promise.all([game.close(), reference.close()]);
  gameServer.close();
  referenceServer.close();
  fs.rmSync(referenceDir, {recursive: true, force: true});
}
process.exit(failed ? 1 : 0);
