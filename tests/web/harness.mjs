// What the browser tests share besides the browser: named checks that go on after a failure and
// a tally that sets the exit status, waits for a condition, and the game's picture: its size, the
// parts that change on their own, comparisons, and the moment a game's play has begun.
import {sleep} from './cdp.mjs';

export const W = 640, H = 480;
// The countdown's dots at the bottom right of the title screen move with the real calendar.
export const inCountdown = (x, y) => x >= 570 && y >= 450;
// The note that names the options key (F10 OPTIONS) is laid over the shown picture at the bottom
// right, beside the countdown, not drawn into the game's page.
export const inOptionsNote = (x, y) => x >= 470 && y >= 450;
// The paused screen's banner flickers in a new colour every frame.
export const inPauseBanner = (x, y) => y >= 190 && y < 225;

const results = [];

// Runs one named check; a failure is printed and counted, and the next check runs.
export async function check(name, body) {
  try {
    await body();
    results.push(true);
    console.log(`ok   ${name}`);
  } catch (e) {
    results.push(false);
    console.log(`FAIL ${name}: ${e.message}`);
  }
}

export function expect(condition, message) {
  if (!condition) throw new Error(message);
}

// Prints the tally and ends the process, with status 1 when any check failed.
export function finish() {
  const failed = results.filter((r) => !r).length;
  console.log(`${results.length - failed} passed, ${failed} failed`);
  process.exit(failed === 0 ? 0 : 1);
}

// Polls probe() until it returns something true, and returns that; throws after timeoutMs.
export async function until(what, probe, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await probe();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// Pixels that differ between the RGBA picture a and b (RGBA, or RGB with bChannels 3), but for
// those masked.
export function differing(a, b, masked = () => false, bChannels = 4) {
  let count = 0;
  for (let y = 0; y < H; y++)
    for (let x = 0; x < W; x++) {
      if (masked(x, y)) continue;
      const i = y * W + x;
      for (let c = 0; c < 3; c++)
        if (a[i * 4 + c] !== b[i * bChannels + c]) {
          count++;
          break;
        }
    }
  return count;
}

// Pixels that are not black, in the rows from rows[0] to rows[1] (not included).
export function lit(rgba, rows = [0, H]) {
  let n = 0;
  for (let i = rows[0] * W * 4; i < rows[1] * W * 4; i += 4) if (rgba[i] || rgba[i + 1] || rgba[i + 2]) n++;
  return n;
}

// Whether the picture is one of play: the wave's backdrop, many-coloured and lit to its corners.
// Not the title (very different) nor its wipe (black from the edges in), nor the wave's
// announcement and its fade (a few colours).
export function inPlay(rgba, title) {
  const colours = new Set();
  for (let i = 0; i < W * 400 * 4 && colours.size < 24; i += 4)
    colours.add(rgba[i] << 16 | rgba[i + 1] << 8 | rgba[i + 2]);
  const litAt = (x, y) => rgba[(y * W + x) * 4] || rgba[(y * W + x) * 4 + 1] || rgba[(y * W + x) * 4 + 2];
  const corners = litAt(0, 0) && litAt(W - 1, 0) && litAt(0, 399) && litAt(W - 1, 399);
  return colours.size >= 24 && corners && differing(rgba, title) > 100000;
}

// Waits, after the key that starts a game, until the game's play is on the browser's canvas.
export async function waitForPlay(browser, title, timeoutMs = 60000) {
  return until('the game\'s play', async () => inPlay(await browser.canvasPixels(), title), timeoutMs);
}

// Waits until the page has shown n frames more (a paused game shows frames too: its banner).
export async function framesPass(browser, n, timeoutMs = 30000) {
  const now = await browser.evaluate('window.zorblets.stats.presents');
  await browser.waitFor(`window.zorblets.stats.presents >= ${now + n}`, timeoutMs, `${n} frames`);
}

// Whether the game stands still but for the pause banner, over half a second of its frames.
export async function standsStill(browser) {
  const a = await browser.canvasPixels();
  await framesPass(browser, 25);
  return differing(a, await browser.canvasPixels(), inPauseBanner) === 0;
}

// A gamepad attached from the next page on, that the test moves itself through window.testPad
// (or replaces, or sets to null). Of no standard layout: the game reads it as its joystick, not
// as a game controller, whose legend would stand over the picture and whose buttons would
// answer the screens.
export async function attachTestPad(browser) {
  await browser.send('Page.addScriptToEvaluateOnNewDocument', {source: `
    window.testPad = {id: 'Test pad', index: 0, connected: true, mapping: '', timestamp: 0,
                      axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
    navigator.getGamepads = () => [window.testPad, null, null, null];`});
}

// Plugs a game controller (the standard layout) in place of the test pad, or pulls it out, and
// tells the page as the browser does.
export async function plugController(browser) {
  await browser.evaluate(`
    window.testPad = {id: 'Test controller', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                      axes: [0, 0, 0, 0], buttons: Array.from({length: 17}, () => ({pressed: false, value: 0}))};
    window.dispatchEvent(new Event('gamepadconnected'));`);
}

export async function pullController(browser) {
  await browser.evaluate(`window.testPad = null;
    window.dispatchEvent(new Event('gamepaddisconnected'));`);
}
