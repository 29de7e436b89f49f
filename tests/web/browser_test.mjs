// The browser build played in headless Chromium:
//   node tests/web/browser_test.mjs WEB_BUILD NATIVE_BUILD [SHOTS_DIR]
// loads the page from a local server, compares its title screen with the native game's
// (NATIVE_BUILD/tests/title_page), starts a game with 1, steers, pauses, resumes, plugs a
// game controller in and pulls it out, and quits, and checks that the sound started with the
// first key. Screenshots go to SHOTS_DIR.
import {execFileSync} from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {decodePng, launch, serve, sleep} from './cdp.mjs';
import {H, W, attachTestPad, check, differing, expect, finish, inCountdown, inOptionsNote, inPauseBanner,
  plugController, pullController, standsStill, until, waitForPlay} from './harness.mjs';

const [webBuild, nativeBuild, shotsArg] = process.argv.slice(2);
if (!webBuild || !nativeBuild) {
  console.error('usage: browser_test.mjs WEB_BUILD NATIVE_BUILD [SHOTS_DIR]');
  process.exit(2);
}
const shots = shotsArg || fs.mkdtempSync(path.join(os.tmpdir(), 'zorblets-shots-'));
fs.mkdirSync(shots, {recursive: true});

// The native game's title screen as RGB.
function nativeTitle() {
  const ppm = path.join(shots, 'native_title.ppm');
  execFileSync(path.join(nativeBuild, 'tests', 'title_page'), [path.join(nativeBuild, 'data'), ppm]);
  const bytes = fs.readFileSync(ppm);
  const header = bytes.toString('latin1', 0, 20).match(/^P6\s+(\d+)\s+(\d+)\s+255\s/);
  if (!header || +header[1] !== W || +header[2] !== H) throw new Error('unexpected native title picture');
  return bytes.subarray(header[0].length);
}

const hold = async (code, ms) => {
  await browser.key(code, 'keyDown');
  await sleep(ms);
  await browser.key(code, 'keyUp');
};

// Whether steer() moves something in the cannon's strip (the bottom of the play area, above
// the status line). A cannon that was just hit is gone for a while: so up to three tries.
async function moves(steer) {
  const outsideStrip = (x, y) => !(y >= 400 && y < 455);
  for (let attempt = 0; attempt < 3; attempt++) {
    const before = await browser.canvasPixels();
    await steer();
    if (differing(before, await browser.canvasPixels(), outsideStrip) > 100) return true;
    await sleep(1500);
  }
  return false;
}

// Fires with press/release while the cannon stands at the left wall, and tells whether shots
// rose from it: the air above the wall changes (the backdrop there stands still otherwise).
async function firesFromTheWall(press, release) {
  const aboveTheCannon = (x, y) => !(x < 90 && y >= 150 && y < 410);
  for (let attempt = 0; attempt < 3; attempt++) {
    await hold('KeyZ', 2500);
    const before = await browser.canvasPixels();
    await press();
    await sleep(400);
    const during = await browser.canvasPixels();
    await release();
    await hold('KeyX', 800);  // out from under the shots before they fall back
    if (differing(before, during, aboveTheCannon) > 20) return true;
    await sleep(1500);
  }
  return false;
}

const server = await serve(webBuild);
const browser = await launch();
try {
  await attachTestPad(browser);
  await browser.goto(server.url + 'index.html');

  await check('the page loads the game and shows frames', async () => {
    await browser.waitFor('window.zorblets && window.zorblets.state === "running"', 60000, 'the game to start');
    await browser.waitFor('window.zorblets.stats && window.zorblets.stats.presents > 0', 30000, 'a first frame');
    expect(await browser.evaluate('document.getElementById("overlay").hidden'), 'the loading overlay stays up');
  });

  await check('the title screen is the native game\'s, pixel for pixel', async () => {
    // Compared until it matches (a loaded machine may be slow to draw it all), for a while.
    const native = nativeTitle();
    let wrong;
    for (let look = 0; look < 20 && wrong !== 0; look++) {
      await sleep(500);
      wrong = differing(await browser.canvasPixels(), native, (x, y) => inCountdown(x, y) || inOptionsNote(x, y), 3);
    }
    fs.writeFileSync(path.join(shots, 'title.png'), await browser.screenshot());
    expect(wrong === 0, `${wrong} pixels differ from the native title screen`);
  });

  await check('the canvas is shown at a whole-number scale, each game pixel a square block', async () => {
    const rect = await browser.evaluate(`(() => {
      const r = document.getElementById('screen').getBoundingClientRect();
      return {x: r.x, y: r.y, w: r.width, h: r.height, dpr: window.devicePixelRatio};
    })()`);
    const scale = rect.w / W;
    expect(Number.isInteger(scale) && scale >= 1 && rect.h === H * scale && rect.dpr === 1,
           `canvas shown at ${rect.w} x ${rect.h}`);
    const page = await browser.canvasPixels();
    const shot = decodePng(await browser.screenshot());
    let wrong = 0, first = '';
    for (let y = 0; y < H; y++)
      for (let x = 0; x < W; x++) {
        if (inCountdown(x, y)) continue;
        // Both corners of the block on the screen have the game pixel's colour.
        for (const [dx, dy] of [[0, 0], [scale - 1, scale - 1]]) {
          const sx = rect.x + x * scale + dx, sy = rect.y + y * scale + dy;
          const s = (sy * shot.width + sx) * 4, p = (y * W + x) * 4;
          if (shot.rgba[s] !== page[p] || shot.rgba[s + 1] !== page[p + 1] || shot.rgba[s + 2] !== page[p + 2]) {
            if (!wrong++) first = ` (first at ${x},${y}: screen ${[...shot.rgba.subarray(s, s + 3)]}, ` +
                                  `canvas ${[...page.subarray(p, p + 3)]}, canvas at ${rect.x},${rect.y})`;
          }
        }
      }
    expect(wrong === 0, `${wrong} screen pixels differ from the canvas at scale ${scale}${first}`);
  });

  await check('1 starts a game as Trainee, and sound starts with that key', async () => {
    // A fresh title screen: on a busy machine the checks above may outlast the one the page
    // showed, whose demonstration starts after ten seconds (and takes no 1).
    await browser.goto(server.url + 'index.html');
    await browser.waitFor('window.zorblets && window.zorblets.state === "running" && window.zorblets.stats.presents > 0',
                          60000, 'the game to start again');
    const title = await browser.canvasPixels();
    await browser.press('Digit1');
    // The title's wipe, the wave's announcement and its fade, then the wave's backdrop.
    await waitForPlay(browser, title);
    fs.writeFileSync(path.join(shots, 'playing.png'), await browser.screenshot());
    // Browsers start the sound a moment after the key that allows it.
    await browser.waitFor('/running|napping/.test(window.zorblets.audioState())', 30000,
                          'the sound output to run');
    await browser.waitFor('window.zorblets.stats.audioFrames > 0', 30000, 'the sound output to pull the mixer');
  });

  await check('Z and X steer the cannon', async () => {
    expect(await moves(() => hold('KeyX', 1200)), 'X did not move the cannon');
    expect(await moves(() => hold('KeyZ', 1200)), 'Z did not move the cannon');
  });

  await check('a click on the picture captures the mouse, and the mouse steers', async () => {
    // The middle button: the primary one would fire, and the shot cross the cannon's strip.
    const click = {x: 700, y: 500, button: 'middle', clickCount: 1};
    await browser.send('Input.dispatchMouseEvent', {type: 'mousePressed', ...click});
    await browser.send('Input.dispatchMouseEvent', {type: 'mouseReleased', ...click});
    await browser.waitFor('document.pointerLockElement === document.getElementById("screen")', 30000,
                          'the pointer lock');
    let step = 0;
    const sweep = async () => {
      // Right, then left: one of them has room to move, wherever the cannon stands.
      const dir = step++ % 2 ? -1 : 1;
      for (let i = 1; i <= 40; i++) {
        await browser.send('Input.dispatchMouseEvent', {type: 'mouseMoved', x: 700 + dir * 8 * i, y: 500});
        await sleep(20);
      }
      await sleep(300);
    };
    expect(await moves(sweep), 'the cannon did not follow the mouse');
  });

  await check('the gamepad\'s stick steers and its first button fires', async () => {
    const stick = async () => {
      await browser.evaluate('window.testPad.axes[0] = -1');
      await sleep(1000);
      await browser.evaluate('window.testPad.axes[0] = 0');
    };
    expect(await moves(stick), 'the cannon did not follow the stick');
    const fired = await firesFromTheWall(
        () => browser.evaluate('window.testPad.buttons[0] = {pressed: true, value: 1}'),
        () => browser.evaluate('window.testPad.buttons[0] = {pressed: false, value: 0}'));
    expect(fired, 'the button fired nothing');
  });

  await check('Space fires, and the shots are heard', async () => {
    await sleep(1500);  // the gamepad's shots gone
    await browser.evaluate('window.zorblets.stats.audioPeak = 0');
    const fired = await firesFromTheWall(() => browser.key('Space', 'keyDown'), () => browser.key('Space', 'keyUp'));
    expect(fired, 'Space fired nothing');
    // The output pulls the mixer a buffer at a time: the shots are heard within a while.
    await browser.waitFor('window.zorblets.stats.audioPeak > 1000', 30000, 'the shots to be heard');
  });

  await check('P pauses the game and P again resumes it', async () => {
    // Whether the picture outside the pause banner stands still (paused) or changes (the
    // Zorblets move) over a moment: P is pressed until the game shows what was wanted, for
    // a loaded machine may be slow to show it (and a lost tap is pressed again).
    const still = () => standsStill(browser);
    const pressUntil = async (paused) => {
      for (let press = 0; press < 3; press++) {
        await browser.press('KeyP');
        for (let look = 0; look < 15; look++) if (await still() === paused) return true;
      }
      return false;
    };
    expect(await pressUntil(true), 'P did not pause the game');
    // Nothing plays while paused: the sound output rests (the page mixes on a timer instead).
    await browser.waitFor('window.zorblets.audioState() === "napping"', 60000, 'the sound output to rest');
    const framesBefore = await browser.evaluate('window.zorblets.stats.presents');
    const a = await browser.canvasPixels();
    await hold('KeyX', 800);  // steering does nothing while paused
    const b = await browser.canvasPixels();
    fs.writeFileSync(path.join(shots, 'paused.png'), await browser.screenshot());
    const framesAfter = await browser.evaluate('window.zorblets.stats.presents');
    expect(differing(a, b, inPauseBanner) === 0, 'the game went on while paused');
    expect(framesAfter > framesBefore, 'the paused screen stopped being shown');
    expect(await pressUntil(false), 'the game did not resume');
  });

  await check('the first shot after the rest wakes the sound output and is heard', async () => {
    expect(await browser.evaluate('window.zorblets.stats.naps') > 0, 'the sound output never rested');
    await browser.evaluate('window.zorblets.stats.audioPeak = 0');
    await hold('Space', 500);
    await browser.waitFor('window.zorblets.audioState() === "running" && window.zorblets.stats.audioPeak > 1000',
                          30000, 'the shot to be heard');
  });

  await check('a game controller plugged in during play pauses and resumes with Start, and pulled out pauses the game', async () => {
    const still = () => standsStill(browser);
    // Held a while: the game reads the controller at its frames' keyboard reads.
    const pressStart = async () => {
      await browser.evaluate('window.testPad.buttons[9] = {pressed: true, value: 1}');
      await sleep(300);
      await browser.evaluate('window.testPad.buttons[9] = {pressed: false, value: 0}');
    };
    expect(!await still(), 'the game is not in play');
    await plugController(browser);
    await pressStart();
    await until('Start to pause the game', still, 30000);
    const withController = await browser.canvasPixels();
    fs.writeFileSync(path.join(shots, 'paused_controller.png'), await browser.screenshot());
    await pressStart();
    await until('Start to resume the game', async () => !await still(), 30000);
    await pullController(browser);
    await until('the game to pause', still, 30000);
    // Paused both times: only the legend at the picture's bottom edge tells them apart.
    const legendGone = differing(withController, await browser.canvasPixels(), (x, y) => y < 466);
    expect(legendGone > 0, 'the controller\'s legend stayed after it was pulled out');
    await browser.press('KeyP');
    await until('P to resume the game', async () => !await still(), 30000);
  });

  await check('Alt+Enter toggles full screen', async () => {
    await browser.key('Enter', 'keyDown', 1);
    await browser.key('Enter', 'keyUp', 1);
    await browser.waitFor('document.fullscreenElement !== null', 30000, 'full screen');
    await sleep(300);
    fs.writeFileSync(path.join(shots, 'full_screen.png'), await browser.screenshot());
    await browser.key('Enter', 'keyDown', 1);
    await browser.key('Enter', 'keyUp', 1);
    await browser.waitFor('document.fullscreenElement === null', 30000, 'the page again');
  });

  await check('ESC quits the game and the page says so', async () => {
    await browser.press('Escape');
    await browser.waitFor('window.zorblets.state === "ended"', 60000, 'the game to end');
    expect(await browser.evaluate('window.zorblets.exitCode') === 0, 'the game ended with an error');
    const text = await browser.evaluate('document.getElementById("status").textContent');
    expect(/ended/.test(text), `the page says "${text}"`);
  });

  await check('nothing went wrong in the page', async () => {
    expect(browser.problems.length === 0, browser.problems.join('; '));
  });

  // The same page in browsers that lack what the game needs.
  const without = async (what) => {
    const {identifier} = await browser.send('Page.addScriptToEvaluateOnNewDocument', {source: `delete window.${what};`});
    await browser.goto(server.url + 'index.html');
    await sleep(300);
    return identifier;
  };
  await check('without WebAssembly the page says so', async () => {
    const script = await without('WebAssembly');
    await browser.waitFor('window.zorblets && window.zorblets.state === "failed"', 60000, 'the failure');
    const text = await browser.evaluate('document.getElementById("status").textContent');
    fs.writeFileSync(path.join(shots, 'no_wasm.png'), await browser.screenshot());
    expect(/WebAssembly/.test(text), `the page says "${text}"`);
    await browser.send('Page.removeScriptToEvaluateOnNewDocument', {identifier: script});
  });
  await check('without Web Audio the game plays silent and the page says so', async () => {
    const script = await without('AudioContext');
    await browser.waitFor('window.zorblets && window.zorblets.state === "running"', 60000, 'the game to start');
    await browser.waitFor('window.zorblets.stats && window.zorblets.stats.presents > 0', 30000, 'a first frame');
    const text = await browser.evaluate('document.getElementById("notice").textContent');
    expect(/without sound/.test(text), `the page says "${text}"`);
    await browser.send('Page.removeScriptToEvaluateOnNewDocument', {identifier: script});
  });
} finally {
  await browser.close();
  server.close();
}

console.log(`screenshots in ${shots}`);
finish();
