// The page's own controls and words, in headless Chromium:
//   node tests/web/page_test.mjs WEB_BUILD
// every way the game cannot start or ends shows its reason on the page (a table of cases);
// the volume keys, mute (key and button) and their memory between visits; F12's screenshot
// as a download; keys tapped with no time between press and release still reach the game; the
// options button and clicks on the picture handed to the game, and the options screen they
// drive; the legend following the keys bound in the settings and on that screen.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import {decodePng, launch, serve, sleep} from './cdp.mjs';
import {H, W, check, differing, expect, finish, framesPass, inCountdown, standsStill, until, waitForPlay} from './harness.mjs';

const [webBuild] = process.argv.slice(2);
if (!webBuild) {
  console.error('usage: page_test.mjs WEB_BUILD');
  process.exit(2);
}

const running = 'window.zorblets && window.zorblets.state === "running" && window.zorblets.stats.presents > 0';
const statusText = 'document.getElementById("status").textContent';

// Every way the page can fail to start or end at once, and words its message must hold.
// missing: files the server answers 404 for; clean: no uncaught error in the page's console.
const ERROR_CASES = [
  {what: 'an unknown option', query: '?--bogus', words: /rogue-zorblets: unrecognized option.*bogus/, clean: true},
  {what: '--help', query: '?--help', words: /Usage: rogue-zorblets \[options\][^]*--nosound/, clean: true},
  {what: '--version', query: '?--version', words: /^rogue-zorblets \d+\.\d+/, clean: true},
  {what: '--headless', query: '?--headless', words: /--headless has no use in the page/, clean: true},
  {what: 'a malformed escape in the address', query: '?--data=%E0%A4%A', words: /%E0%A4%A.*no valid escape/, clean: true},
  {what: 'a recording that is not there', query: '?--playdemo=/nowhere.zdemo',
   words: /rogue-zorblets: cannot replay \/nowhere\.zdemo/, clean: true},
  {what: 'a data folder that is not there', query: '?--data=/nowhere', words: /rogue-zorblets: .*\/nowhere/, clean: true},
  {what: 'page.js missing on the server', missing: ['page.js'], words: /page\.js\) could not be loaded/},
  {what: 'zorblets.js missing on the server', missing: ['zorblets.js'], words: /zorblets\.js\) could not be loaded/},
  {what: 'zorblets.data missing on the server', missing: ['zorblets.data'], words: /could not start.*zorblets\.data/},
  {what: 'zorblets.wasm missing on the server', missing: ['zorblets.wasm'], words: /stopped with an error/},
  {what: 'the page opened from disk', file: true, words: /opened from disk/},
];

const browser = await launch();
const servers = [];
try {
  for (const c of ERROR_CASES) {
    await check(`the page says why it stopped: ${c.what}`, async () => {
      let url;
      if (c.file) {
        url = 'file://' + path.resolve(webBuild, 'index.html');
      } else {
        const server = await serve(webBuild, {missing: c.missing || []});
        servers.push(server);
        url = server.url + 'index.html' + (c.query || '');
      }
      browser.problems.length = 0;
      await browser.goto(url);
      await browser.waitFor('window.zorblets && /failed|ended/.test(window.zorblets.state)', 30000,
                            'the page to say it stopped');
      const text = await browser.evaluate(statusText);
      expect(c.words.test(text), `the page says "${text}"`);
      expect(await browser.evaluate('!document.getElementById("overlay").hidden'), 'the words are hidden');
      expect(!/…|\.\.\./.test(text), `the page still says it is loading: "${text}"`);
      if (c.clean) expect(browser.problems.length === 0, browser.problems.join('; '));
    });
  }

  const server = await serve(webBuild);
  servers.push(server);
  const downloads = fs.mkdtempSync(path.join(os.tmpdir(), 'zorblets-downloads-'));
  await browser.browserSend('Browser.setDownloadBehavior', {behavior: 'allow', downloadPath: downloads});
  const start = async () => {
    browser.problems.length = 0;
    await browser.goto(server.url + 'index.html');
    await browser.waitFor(running, 60000, 'the game to start');
  };
  const settings = () => browser.evaluate('JSON.stringify(window.zorblets.settings || null)').then(JSON.parse);
  const muteLabel = () => browser.evaluate('document.getElementById("mute").textContent');

  await check('0 mutes, = and - step the volume, and the page remembers them at the next visit', async () => {
    await start();
    await browser.evaluate('localStorage.clear()');
    await browser.press('Digit0');
    await browser.waitFor('window.zorblets.settings && window.zorblets.settings.muted', 5000, 'the mute');
    expect(/Sound on/.test(await muteLabel()), `the mute button says "${await muteLabel()}"`);
    await browser.press('Equal');
    await browser.waitFor('window.zorblets.settings && !window.zorblets.settings.muted', 5000, 'the volume key');
    const up = (await settings()).volume;
    await browser.press('Minus');
    await browser.press('Minus');
    await browser.waitFor(`window.zorblets.settings.volume < ${up}`, 5000, 'the volume to go down');
    const kept = await settings();
    await start();
    expect(JSON.stringify(await settings()) === JSON.stringify(kept),
           `after a reload the settings are ${JSON.stringify(await settings())}, not ${JSON.stringify(kept)}`);
  });

  await check('the mute button mutes and unmutes', async () => {
    const before = (await settings()).muted;
    await browser.evaluate('document.getElementById("mute").click()');
    await browser.waitFor(`window.zorblets.settings.muted === ${!before}`, 5000, 'the mute');
    await browser.evaluate('document.getElementById("mute").click()');
    await browser.waitFor(`window.zorblets.settings.muted === ${before}`, 5000, 'the unmute');
  });

  await check('F12 saves the screen as a PNG download of the page', async () => {
    const page = await browser.canvasPixels();
    await browser.press('F12');
    const file = await until('the screenshot among the downloads', () =>
      fs.readdirSync(downloads).find((n) => /^rogue-zorblets-\d{8}-\d{6}(-\d+)?\.png$/.test(n)), 30000);
    const shot = decodePng(fs.readFileSync(path.join(downloads, file)));
    expect(shot.width === W && shot.height === H, `a ${shot.width} x ${shot.height} picture, not 640 x 480`);
    // The page shown just before: the same but for what moved in between (the title's
    // countdown dots).
    let differing = 0;
    for (let i = 0; i < W * H * 4; i += 4)
      if (shot.rgba[i] !== page[i] || shot.rgba[i + 1] !== page[i + 1] || shot.rgba[i + 2] !== page[i + 2]) ++differing;
    expect(differing < W * H / 50, `${differing} pixels differ from the page`);
  });
  fs.rmSync(downloads, {recursive: true, force: true});

  await check('P tapped with no time between press and release pauses and resumes every time', async () => {
    await start();
    const title = await browser.canvasPixels();
    await browser.press('Digit1');
    // The wave's play, which takes the keys (its announcement does not).
    await waitForPlay(browser, title);
    // Pixels that differ between two pictures, but for the pause banner's flicker (rows 190..224).
    const moved = (a, b) => {
      let n = 0;
      for (let i = 0; i < W * H; i++)
        if ((i / W < 190 || i / W >= 225) && (a[4 * i] !== b[4 * i] || a[4 * i + 1] !== b[4 * i + 1])) n++;
      return n;
    };
    // A running game moves within a few frames, but a quiet moment of play may stand still for a
    // while: wait for a change, with a generous bound.
    const runs = async (bound) => {
      const a = await browser.canvasPixels();
      for (const until = Date.now() + bound; Date.now() < until;) {
        await sleep(100);
        if (moved(a, await browser.canvasPixels()) > 0) return true;
      }
      return false;
    };
    // A paused game stands still: wait for that, with a generous bound.
    const stands = (bound) => until('', () => standsStill(browser), bound).catch(() => false);
    for (let tap = 1; tap <= 6; tap++) {
      await browser.key('KeyP', 'keyDown');
      await browser.key('KeyP', 'keyUp');
      if (tap % 2) expect(await stands(15000), `tap ${tap} left the game running`);
      else expect(await runs(15000), `tap ${tap} left the game paused`);
    }
  });

  // ---- The options button, clicks on the picture, the legend.

  const centre = (selector) => browser.evaluate(`(() => {
    const r = document.querySelector(${JSON.stringify(selector)}).getBoundingClientRect();
    return {x: r.x + r.width / 2, y: r.y + r.height / 2};
  })()`);
  // The middle of the page's pixel (x, y) where the canvas shows it.
  const onPicture = (x, y) => browser.evaluate(`(() => {
    const r = document.getElementById('screen').getBoundingClientRect();
    return {x: r.left + (${x} + 0.5) * r.width / ${W}, y: r.top + (${y} + 0.5) * r.height / ${H}};
  })()`);
  const click = async (at, button = 'left') => {
    for (const type of ['mousePressed', 'mouseReleased'])
      await browser.send('Input.dispatchMouseEvent', {type, x: at.x, y: at.y, button, clickCount: 1});
  };
  // The points the program took, since the log was emptied.
  const pointsTaken = async (n) => {
    await browser.waitFor(`window.zorblets.stats.points.length >= ${n}`, 10000, `${n} points taken by the game`);
    return browser.evaluate('JSON.stringify(window.zorblets.stats.points)');
  };
  const forgetPoints = () => browser.evaluate('window.zorblets.stats.points.length = 0');

  await check('the options button hands the game a press each click, and leaves the keys to the picture', async () => {
    await start();
    for (let n = 1; n <= 2; n++) {
      await click(await centre('#options'));
      await browser.waitFor(`window.zorblets.stats.options === ${n}`, 10000, `press ${n} alone handed to the game`);
    }
    await framesPass(browser, 10);
    expect(await browser.evaluate('window.zorblets.stats.options') === 2, 'more presses than clicks');
    expect(await browser.evaluate('document.activeElement === document.getElementById("screen")'),
           'the picture lost the keyboard');
  });

  await check('clicks on the picture reach the game as the page\'s pixels under them, in order', async () => {
    const places = [[200, 69], [0, 0], [639, 479], [480, 69], [321, 241]];
    await forgetPoints();
    // Not points: the secondary button, and a press beside the picture.
    await click(await onPicture(100, 100), 'right');
    const beside = await onPicture(639, 240);
    await click({x: beside.x + 4, y: beside.y});
    for (const [x, y] of places) await click(await onPicture(x, y));
    const taken = await pointsTaken(places.length);
    expect(taken === JSON.stringify(places), `the game took ${taken}`);
  });

  await check('a picture shown whole in a box of another shape: a click on its bars is no point', async () => {
    // 900 x 300 with the picture in its middle: 400 x 300 from x = 250.
    await browser.evaluate(`Object.assign(document.getElementById('screen').style,
                                          {width: '900px', height: '300px', objectFit: 'contain'})`);
    try {
      const box = await browser.evaluate(`(() => {
        const r = document.getElementById('screen').getBoundingClientRect();
        return {x: r.x, y: r.y};
      })()`);
      await forgetPoints();
      await click({x: box.x + 100, y: box.y + 150});
      await click({x: box.x + 880, y: box.y + 150});
      await click({x: box.x + 250 + 200.5 * 400 / W, y: box.y + 69.5 * 300 / H});
      const taken = await pointsTaken(1);
      expect(taken === '[[200,69]]', `the game took ${taken}`);
    } finally {
      await browser.evaluate(`document.getElementById('screen').style.objectFit = ''; window.zorblets.layout()`);
    }
  });

  // The legend's keys, each as "action=key" (an action's other keys after a +), and its words.
  const legend = () => browser.evaluate(`(() => {
    const line = document.querySelector('#info .controls');
    const keys = [...line.querySelectorAll('kbd[data-action]')].map((k) => k.dataset.action + '=' + k.textContent +
      [...line.querySelectorAll('[data-more="' + k.dataset.action + '"] kbd')].map((m) => '+' + m.textContent).join(''));
    return JSON.stringify({keys: keys.sort(), text: line.textContent.replace(/\\s+/g, ' ')});
  })()`).then(JSON.parse);
  const bindingsShown = 'window.zorblets.bindings && Object.keys(window.zorblets.bindings).length === 11';
  const defaults = ['continue=C', 'down=M', 'fire=Space', 'left=Z', 'pause=P', 'pro=3', 'quit=Esc', 'regular=2',
                    'right=X', 'trainee=1', 'up=K'];

  await check('with the game\'s own keys the legend reads as the page is written, each key marked with its action',
              async () => {
    await browser.waitFor(bindingsShown, 10000, 'the bindings');
    const written = await browser.evaluate(`fetch('index.html').then((r) => r.text()).then((t) =>
      new DOMParser().parseFromString(t, 'text/html').querySelector('#info .controls').textContent.replace(/\\s+/g, ' '))`);
    const shown = await legend();
    expect(shown.text === written, `the legend reads "${shown.text}", not "${written}"`);
    expect(JSON.stringify(shown.keys) === JSON.stringify(defaults), `the keys marked: ${shown.keys}`);
  });

  await check('keys bound in the settings show in the legend, an action\'s other keys after its first', async () => {
    await browser.evaluate(`localStorage.setItem('rogue-zorblets.settings',
                                                 'key_left Left\\nkey_trainee F2\\nkey_fire Space\\nkey_fire Keypad 0\\n')`);
    await start();
    await browser.waitFor(bindingsShown, 10000, 'the bindings');
    const shown = await legend();
    const expected = defaults.map((k) => ({'left=Z': 'left=\u2190', 'trainee=1': 'trainee=F2',
                                           'fire=Space': 'fire=Space+Keypad 0'})[k] || k);
    expect(JSON.stringify(shown.keys) === JSON.stringify(expected), `the keys shown: ${shown.keys}`);
    expect(/F2 2 3 start .* \u2190 left .* Space Keypad 0 fire/.test(shown.text), `the legend reads "${shown.text}"`);
    await browser.evaluate('localStorage.clear()');
  });

  // The options screen is the game's: over the title once it stands still (but for its
  // countdown), opened by the page's button. Its rows are 18 pixels high from y = 60: the volume
  // first (a click on its left half lowers it by 10), the actions' keys from the fifth (the key
  // column from x = 200).
  const openOptions = async () => {
    await start();
    await browser.evaluate('localStorage.clear()');
    let before = await browser.canvasPixels();
    await until('the title screen', async () => {
      await sleep(300);
      const now = await browser.canvasPixels();
      const settled = differing(before, now, inCountdown) === 0;
      before = now;
      return settled;
    });
    await click(await centre('#options'));
    // Well before the title's demo starts on its own.
    await until('the options screen', async () => differing(before, await browser.canvasPixels(), inCountdown) > 1000,
                8000);
  };
  const stored = (line) => browser.waitFor(
      `localStorage.getItem('rogue-zorblets.settings') !== null &&
       localStorage.getItem('rogue-zorblets.settings').split('\\n').includes(${JSON.stringify(line)})`,
      10000, `"${line}" kept by the page`);

  await check('the options button opens the game\'s options, where a click on the volume\'s left lowers it', async () => {
    await openOptions();
    await click(await onPicture(200, 69));
    await stored('volume 90');
  });

  await check('a key bound on the options screen shows in the legend at once', async () => {
    await openOptions();
    await click(await onPicture(250, 60 + 4 * 18 + 9));  // left's key
    await browser.press('KeyA');
    await stored('key_left A');
    await browser.waitFor('document.querySelector(\'kbd[data-action="left"]\').textContent === "A"', 10000,
                          'the legend to show A for left');
    await browser.evaluate('localStorage.clear()');
  });

  await check('no uncaught error in the page', async () => {
    expect(browser.problems.length === 0, browser.problems.join('; '));
  });
} finally {
  await browser.close();
  for (const s of servers) s.close();
}

finish();
