// The browser build's speed, measured beside the native build:
//   node bench/web_bench.mjs WEB_BUILD NATIVE_BUILD [SECONDS]
// 1. frames a second shown in the page while a game is played in headless Chromium (a steady
//    50, the game's own rate, is the goal), with the frames that came late (a gap of more than
//    30 ms between two shown frames; gaps over 250 ms are the game's own pauses) and the
//    longest gap;
// 2. the --timedemo replay rate of each regression demo under node against the native game's,
//    each the best of RUNS alternating runs.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';

import {launch, serve, sleep} from '../tests/web/cdp.mjs';

const [webBuild, nativeBuild, secondsArg] = process.argv.slice(2);
if (!webBuild || !nativeBuild) {
  console.error('usage: web_bench.mjs WEB_BUILD NATIVE_BUILD [SECONDS]');
  process.exit(2);
}
const seconds = Number(secondsArg || 20);
const runs = Number(process.env.RUNS || 3);
const demos = path.join(path.dirname(fileURLToPath(import.meta.url)), '..', 'tests', 'demos');

async function pageRate() {
  const server = await serve(webBuild);
  const browser = await launch();
  try {
    await browser.goto(server.url + 'index.html');
    await browser.waitFor('window.zorblets && window.zorblets.state === "running"', 60000, 'the game to start');
    await sleep(1000);
    await browser.press('Digit1');
    await sleep(5000);  // the title's fade and the wave's start
    const stats = 'JSON.stringify(window.zorblets.stats)';
    await browser.evaluate('window.zorblets.stats.longestGap = 0');
    const before = JSON.parse(await browser.evaluate(stats));
    const started = Date.now();
    // Play: fire all the time, sweep left and right.
    await browser.key('Space', 'keyDown');
    let right = true;
    while (Date.now() - started < seconds * 1000) {
      await browser.key(right ? 'KeyX' : 'KeyZ', 'keyDown');
      await sleep(700);
      await browser.key(right ? 'KeyX' : 'KeyZ', 'keyUp');
      right = !right;
    }
    await browser.key('Space', 'keyUp');
    const after = JSON.parse(await browser.evaluate(stats));
    const elapsed = (after.lastPresent - before.lastPresent) / 1000;
    return {
      fps: (after.presents - before.presents) / elapsed,
      late: after.lateFrames - before.lateFrames,
      frames: after.presents - before.presents,
      longestGap: after.longestGap,
      state: await browser.evaluate('window.zorblets.state'),
    };
  } finally {
    await browser.close();
    server.close();
  }
}

function timedemoFps(command, args) {
  const out = execFileSync(command, args, {encoding: 'utf8'});
  const m = out.match(/fps ([\d.]+)/);
  if (!m) throw new Error(`no fps in: ${out}`);
  return Number(m[1]);
}

// Other programs' load takes the processor from the page: say how much there was.
const load = () => os.loadavg()[0].toFixed(1);
console.log(`load average ${load()} on ${os.cpus().length} processors`);
const page = await pageRate();
console.log(`page: ${page.fps.toFixed(1)} frames/s over ${page.frames} frames, ${page.late} late, ` +
            `longest gap ${page.longestGap.toFixed(1)} ms (goal: 50, none late); load average ${load()}`);

console.log('timedemo, best of ' + runs + ':   native fps   wasm fps   wasm/native');
for (const file of fs.readdirSync(demos).filter((f) => f.endsWith('.zdemo')).sort()) {
  const demo = path.join(demos, file);
  let native = 0, wasm = 0;
  for (let i = 0; i < runs; i++) {
    native = Math.max(native, timedemoFps(path.join(nativeBuild, 'zorblets'), ['--headless', '--timedemo', demo]));
    wasm = Math.max(wasm, timedemoFps(path.join(webBuild, 'zorblets-node'), ['--headless', '--timedemo', demo]));
  }
  console.log(`  ${file.padEnd(14)} ${native.toFixed(0).padStart(10)} ${wasm.toFixed(0).padStart(10)} ` +
              `${(wasm / native).toFixed(2).padStart(12)}`);
}
