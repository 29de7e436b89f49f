// The browser's devices for the web backend: the canvas, the keyboard by physical key, the
// mouse through pointer lock, the first gamepad, Web Audio fed by the project's own mixer, the
// player's settings in local storage, screenshots as downloads, and the timers and yields that
// let the browser run while the game waits. Linked with --js-library.

mergeInto(LibraryManager.library, {
  $Web: {
    canvas: null,
    context: null,
    // Uint8Array(512) each by USB usage id, made by install (the library's values are written
    // out as text): the keys as the browser says now, and the state handed to the game at the
    // last pump. keyDowns: the keys that went down since then, three numbers each.
    live: null,
    keys: null,
    keyDowns: [],
    points: [],  // clicks and taps on the picture since the last pump, x and y in the page's pixels
    maxPoints: 256,
    usages: null,  // KeyboardEvent.code to usage id, from the program's key table (web_start)
    mouse: {dx: 0, dy: 0, wheel: 0, buttons: 0},
    mouseWanted: false,
    audio: null,
    audioNode: null,
    channel: null,
    wakeUps: [],
    sleeper: null,  // the sleeping program's wake-up, while it sleeps
    sleepTimer: 0,
    lastRun: -1e9,  // when the program last got the thread back (performance.now())
    events: 0,  // WEB_EVENT_* bits (web_devices.h) since the last web_take_events
    settingsDir: '/settings/',  // WEB_SETTINGS_DIR and WEB_SCREENSHOT_DIR of web_devices.h
    screenshotDir: '/screenshots/',
    settingsKey: 'rogue-zorblets.settings',
    settingsText: '',
    lookAtFiles: false,  // keys went to the game: look for what it wrote at the next pump
    lastLook: 0,  // when the page last looked (performance.now())
    // What the page, its tests and its benchmark read: frames shown and how evenly, and the
    // presses of the options button and the points on the picture handed to the program.
    stats: {presents: 0, lastPresent: 0, longestGap: 0, lateFrames: 0, audioFrames: 0, audioPeak: 0,
            underruns: 0, naps: 0, intervals: null, options: 0, points: []},

    // The standard gamepad's buttons in the order of a game controller's on the native build
    // (A, B, X, Y, back, guide, start, sticks, shoulders, then the pad's four directions).
    padButtons: [0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15],

    // Keys the browser keeps doing its own work with (reload, full screen, its tools, media),
    // while the game sees them too; every other key of the game's is the game's alone.
    browserKey: function(e) { return /^F\d+$|^Browser|^Audio|^Media|^Launch/.test(e.code); },

    // Sound must wait for the player's first key or click: browsers start audio only then.
    // An output resting through silence (napping) is the page's own doing, and stays so.
    wakeAudio: function() {
      // A page left meanwhile closes the output, and the resume is refused: no error of the page's.
      if (Web.audio && Web.audio.state !== 'running' && !Web.napping) Web.audio.resume().catch(function() {});
    },

    toggleFullScreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        var stage = document.getElementById('stage') || Web.canvas;
        if (stage && stage.requestFullscreen) stage.requestFullscreen().catch(function() {});
      }
    },

    // The first connected gamepad, or null.
    firstPad: function() {
      var pads = navigator.getGamepads ? navigator.getGamepads() : [];
      for (var i = 0; i < pads.length; i++)
        if (pads[i] && pads[i].connected) return pads[i];
      return null;
    },

    // Where a press at (clientX, clientY) falls on the page, in its pixels: through the canvas's
    // box on the screen, less the bars of a picture shown whole in a box of another shape (a
    // canvas itself full screen); null outside the picture.
    pagePoint: function(clientX, clientY) {
      var c = Web.canvas, r = c.getBoundingClientRect();
      var left = r.left, top = r.top, w = r.width, h = r.height;
      if (!(w > 0 && h > 0)) return null;
      if (getComputedStyle(c).objectFit === 'contain') {
        var scale = Math.min(w / c.width, h / c.height);
        left += (w - c.width * scale) / 2;
        top += (h - c.height * scale) / 2;
        w = c.width * scale;
        h = c.height * scale;
      }
      var x = Math.floor((clientX - left) * c.width / w), y = Math.floor((clientY - top) * c.height / h);
      return x >= 0 && x < c.width && y >= 0 && y < c.height ? [x, y] : null;
    },

    // The modifiers held with a key, as BACKEND_MOD_* bits.
    mods: function(e) { return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0); },

    install: function() {
      Web.live = new Uint8Array(512);
      Web.keys = new Uint8Array(512);
      Web.canvas = Module['canvas'] || document.getElementById('screen');
      Web.context = Web.canvas.getContext('2d', {alpha: false});
      var usage = function(e) {
        return Object.prototype.hasOwnProperty.call(Web.usages, e.code) ? Web.usages[e.code] : 0;
      };
      window.addEventListener('keydown', function(e) {
        Web.wakeAudio();
        var key = usage(e);
        if (key) Web.keyDowns.push(key, e.repeat ? 1 : 0, Web.mods(e));
        // F12 is the game's screenshot here, not the browser's tools, and F10 its options, not
        // the browser's menu bar: the browser's default action can only be refused here and
        // now, before the game hears of the key.
        if (/^F1[02]$/.test(e.code) && !e.repeat && !(e.altKey || e.ctrlKey || e.metaKey)) e.preventDefault();
        Web.wakeEarly();
        // With Ctrl or the system's key held the browser may keep the key's release to itself.
        if (!key || e.ctrlKey || e.metaKey) return;
        Web.live[key] = 0x80;
        if (!Web.browserKey(e)) e.preventDefault();
      });
      window.addEventListener('keyup', function(e) {
        var key = usage(e);
        if (!key) return;
        Web.live[key] = 0;
        Web.wakeEarly();
        if (!Web.browserKey(e)) e.preventDefault();
      });
      // Keys let go while another window has the focus would otherwise stay held.
      window.addEventListener('blur', function() {
        Web.live.fill(0);
        Web.mouse.buttons = 0;
        Web.events |= 2;
        Web.wakeEarly();
      });
      window.addEventListener('focus', function() {
        Web.events |= 4;
        Web.wakeEarly();
      });
      document.addEventListener('fullscreenchange', function() { Web.events |= 8; });
      // A gamepad plugged in or pulled out: the program looks at its pads again.
      var padsChanged = function() {
        Web.events |= 64;
        Web.wakeEarly();
      };
      window.addEventListener('gamepadconnected', padsChanged);
      window.addEventListener('gamepaddisconnected', padsChanged);
      // A canvas whose memory the browser took back comes back blank: draw all of it again.
      Web.canvas.addEventListener('contextrestored', function() { Web.events |= 8; });
      Web.canvas.addEventListener('mousedown', function(e) {
        Web.wakeAudio();
        if (Web.mouseWanted && document.pointerLockElement !== Web.canvas && Web.canvas.requestPointerLock)
          Web.canvas.requestPointerLock();
        if (e.button < 3) Web.mouse.buttons |= 1 << [0, 2, 1][e.button];
        e.preventDefault();
        Web.wakeEarly();
      });
      // A click (the primary button) or a tap on the picture, where it fell; not while the
      // pointer is the game's, when it points nowhere.
      Web.canvas.addEventListener('pointerdown', function(e) {
        if (e.button !== 0 || document.pointerLockElement === Web.canvas) return;
        var p = Web.pagePoint(e.clientX, e.clientY);
        if (!p || Web.points.length >= 2 * Web.maxPoints) return;
        Web.points.push(p[0], p[1]);
        Web.wakeEarly();
      });
      window.addEventListener('mouseup', function(e) {
        if (e.button < 3) Web.mouse.buttons &= ~(1 << [0, 2, 1][e.button]);
        Web.wakeEarly();
      });
      window.addEventListener('mousemove', function(e) {
        if (document.pointerLockElement !== Web.canvas && e.target !== Web.canvas) return;
        Web.mouse.dx += e.movementX;
        Web.mouse.dy += e.movementY;
      });
      Web.canvas.addEventListener('wheel', function(e) {
        Web.mouse.wheel += e.deltaY < 0 ? 120 : e.deltaY > 0 ? -120 : 0;
        e.preventDefault();
      }, {passive: false});
      Web.canvas.addEventListener('contextmenu', function(e) { e.preventDefault(); });
      var api = window['zorblets'] = window['zorblets'] || {};
      api['stats'] = Web.stats;
      api['toggleFullScreen'] = Web.toggleFullScreen;
      api['audio'] = function() { return Web.audio; };
      api['audioKind'] = function() { return Web.audioKind || 'none'; };
      api['wakeAudio'] = Web.wakeAudio;
      // 'running', 'napping' (resting through silence, ready to play), or why nothing is heard.
      api['audioState'] = function() { return Web.napping ? 'napping' : Web.audio ? Web.audio.state : 'none'; };
      // The page's mute and options buttons.
      api['toggleMute'] = function() {
        Web.wakeAudio();
        Web.events ^= 16;
        Web.wakeEarly();
      };
      api['pressOptions'] = function() {
        Web.wakeAudio();
        Web.events ^= 32;
        Web.wakeEarly();
      };
      Web.restoreSettings();
    },

    // The settings file of the last visit, from the browser's local storage.
    restoreSettings: function() {
      try {
        FS.mkdirTree(Web.settingsDir);
        FS.mkdirTree(Web.screenshotDir);
        var text = window.localStorage.getItem(Web.settingsKey);
        if (text) FS.writeFile(Web.settingsDir + 'settings.txt', text);
        Web.settingsChanged(text || '');
      } catch (e) {
        // No local storage (a private window, a page from disk): the defaults, every visit.
      }
    },

    // Tells the page what the settings say (its mute button follows them).
    settingsChanged: function(text) {
      Web.settingsText = text;
      var volume = /(^|\n)volume (\d+)/.exec(text), muted = /(^|\n)muted 1/.test(text);
      var api = window['zorblets'];
      api['settings'] = {volume: volume ? Number(volume[2]) : null, muted: muted};
      window.dispatchEvent(new CustomEvent('zorblets-settings', {detail: api['settings']}));
    },

    // Tells the page the game's actions and their keys, "NAME CODE..." a line (its legend and
    // touch controls follow them): as {name: [codes, the first the one to press]}.
    bindingsChanged: function(text) {
      var bindings = {};
      text.split('\n').forEach(function(line) {
        var words = line.split(' ').filter(function(w) { return w; });
        if (words.length) bindings[words[0]] = words.slice(1);
      });
      var api = window['zorblets'] = window['zorblets'] || {};
      api['bindings'] = bindings;
      window.dispatchEvent(new CustomEvent('zorblets-bindings', {detail: bindings}));
    },

    // After a volume or screenshot key: the settings written go to local storage, and each
    // screenshot to the browser as a download (then out of the page's memory).
    collectFiles: function() {
      Web.lookAtFiles = false;
      try {
        var text = FS.readFile(Web.settingsDir + 'settings.txt', {encoding: 'utf8'});
        if (text !== Web.settingsText) {
          Web.settingsChanged(text);
          window.localStorage.setItem(Web.settingsKey, text);
        }
      } catch (e) {
        // Not written (yet), or no local storage: nothing to keep.
      }
      var names = [];
      try {
        names = FS.readdir(Web.screenshotDir).filter(function(n) { return /\.png$/.test(n); });
      } catch (e) {
        return;
      }
      names.forEach(function(name) {
        var path = Web.screenshotDir + name;
        var blob = new Blob([FS.readFile(path)], {type: 'image/png'});
        FS.unlink(path);
        var link = document.createElement('a');
        link.href = URL.createObjectURL(blob);
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function() { URL.revokeObjectURL(link.href); }, 60000);
        window['zorblets']['lastScreenshot'] = {name: name, bytes: blob.size};
      });
    },

    // Gives the program the thread back. Its end (exit) unwinds the runtime with an
    // ExitStatus, which is how it stops, not an error.
    run: function(wakeUp) {
      Web.lastRun = performance.now();
      try {
        wakeUp();
      } catch (e) {
        if (!e || e.name !== 'ExitStatus') throw e;
      }
    },

    // A task posted through a message channel runs as soon as the browser has handled what
    // waits, without the few milliseconds a timer is held back by.
    later: function(wakeUp) {
      if (!Web.channel) {
        Web.channel = new MessageChannel();
        Web.channel.port1.onmessage = function() {
          var wake = Web.wakeUps.shift();
          if (wake) Web.run(wake);
        };
      }
      Web.wakeUps.push(wakeUp);
      Web.channel.port2.postMessage(0);
    },

    // The player's input ends a sleep at once: the program hears it without waiting out its nap.
    wakeEarly: function() {
      var wake = Web.sleeper;
      if (!wake) return;
      Web.sleeper = null;
      clearTimeout(Web.sleepTimer);
      Web.later(wake);
    },

    // The sound output: the audio thread plays what the page hands it, and asks for more (a
    // message) when fewer than audioLow frames are left; the page then mixes up to audioFull
    // frames ahead, audioChunk at a time. audioFull is the latency: 46 ms at 44.1 kHz, as the
    // script processor's buffer; a chunk that large keeps the asks to some 43 a second.
    audioChunk: 1024,
    audioLow: 1024,
    audioFull: 2048,
    audioKind: '',
    // The audio threads cost the page a few percent of a processor even when they play nothing:
    // after napAfter silent chunks in a row (a second) the output is suspended, and the page
    // mixes on a timer instead, at the output's pace, until a chunk holds sound (napping).
    napAfter: 43,
    silentChunks: 0,
    napping: false,
    napTimer: 0,
    napStart: 0,
    napFrames: 0,
    workletSource: [
      'class ZorbletsOutput extends AudioWorkletProcessor {',
      '  constructor(options) {',
      '    super();',
      '    this.queue = []; this.head = null; this.at = 0; this.queued = 0; this.asked = false;',
      '    this.low = options.processorOptions.low;',
      '    this.port.onmessage = (e) => {',
      '      if (typeof e.data === "number") { this.queue = []; this.head = null; this.queued = 0; return; }',
      '      this.queue.push(e.data); this.queued += e.data.length >> 1; this.asked = false;',
      '    };',
      '  }',
      '  process(inputs, outputs) {',
      '    const left = outputs[0][0], right = outputs[0][1] || left;',
      '    let i = 0;',
      '    while (i < left.length) {',
      '      if (!this.head) { this.head = this.queue.shift() || null; this.at = 0; if (!this.head) break; }',
      '      const h = this.head;',
      '      for (; i < left.length && this.at < h.length; i++, this.at += 2) { left[i] = h[this.at]; right[i] = h[this.at + 1]; }',
      '      if (this.at >= h.length) this.head = null;',
      '    }',
      '    this.queued -= i;',
      '    const missing = left.length - i;',
      '    for (; i < left.length; i++) left[i] = right[i] = 0;',
      '    if ((this.queued < this.low || missing) && !this.asked) {',
      '      this.asked = true;',
      '      this.port.postMessage({queued: this.queued, missing: missing});',
      '    }',
      '    return true;',
      '  }',
      '}',
      'registerProcessor("zorblets-output", ZorbletsOutput);',
    ].join('\n'),

    // Mixes frames into two channels of -1..1 (every step-th value from the given offsets),
    // and counts them for the page's figures. Returns the loudest sample of these frames.
    mix: function(frames, left, right, leftAt, rightAt, step) {
      var p = Module['_web_audio_render'](frames) >> 1;
      var peak = 0;
      for (var i = 0; i < frames; i++) {
        var l = HEAP16[p + 2 * i], r = HEAP16[p + 2 * i + 1];
        left[leftAt + i * step] = l / 32768;
        right[rightAt + i * step] = r / 32768;
        peak = Math.max(peak, l, -l, r, -r);
      }
      Web.stats.audioFrames += frames;
      Web.stats.audioPeak = Math.max(Web.stats.audioPeak, peak);
      return peak;
    },

    // One chunk for the audio thread, interleaved; counts the silent ones in a row.
    mixChunk: function() {
      var frames = new Float32Array(2 * Web.audioChunk);
      Web.silentChunks = Web.mix(Web.audioChunk, frames, frames, 0, 1, 2) ? 0 : Web.silentChunks + 1;
      return frames;
    },

    // Tops the audio thread's queue up to audioFull frames, from the count it reported; naps
    // once the mixer has been silent long enough.
    feedWorklet: function(queued) {
      if (!Web.audioNode || Web.napping) return;
      for (var have = queued; have < Web.audioFull; have += Web.audioChunk) {
        var frames = Web.mixChunk();
        Web.audioNode.port.postMessage(frames, [frames.buffer]);
      }
      if (Web.silentChunks >= Web.napAfter) Web.startNap();
    },

    startNap: function() {
      Web.napping = true;
      Web.stats.naps++;
      Web.audio.suspend().catch(function() {});
      Web.audioNode.port.postMessage(0);  // the silence queued: what comes next plays at once
      Web.napStart = performance.now();
      Web.napFrames = 0;
      Web.napTimer = setInterval(Web.napTick, Web.audioChunk * 1000 / Web.audio.sampleRate);
    },

    // While napping: the chunks the output would have taken by now, mixed and thrown away while
    // silent; the first one with sound goes to the audio thread, which is woken. Once woken, the
    // timer asks the output to run until the audio thread has asked for frames again (a resume
    // may be lost on a busy machine, and the mixer then waits for nobody).
    napTick: function() {
      if (!Web.napping) {
        if (Web.audio && Web.audio.state !== 'running') Web.audio.resume().catch(function() {});
        return;
      }
      var due = (performance.now() - Web.napStart) * Web.audio.sampleRate / 1000;
      while (Web.napping && Web.napFrames + Web.audioChunk <= due) {
        Web.napFrames += Web.audioChunk;
        var frames = Web.mixChunk();
        if (Web.silentChunks === 0) {
          Web.endNap();
          Web.audioNode.port.postMessage(frames, [frames.buffer]);
        }
      }
    },

    endNap: function() {
      Web.napping = false;
      Web.audio.resume().catch(function() {});
    },

    openWorklet: function(audio) {
      var url = URL.createObjectURL(new Blob([Web.workletSource], {type: 'text/javascript'}));
      return audio.audioWorklet.addModule(url).then(function() {
        URL.revokeObjectURL(url);
        if (Web.audio !== audio) return;
        var node = new AudioWorkletNode(audio, 'zorblets-output', {
          numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [2],
          processorOptions: {low: Web.audioLow},
        });
        node.port.onmessage = function(e) {
          if (!Web.napping && Web.napTimer) {
            clearInterval(Web.napTimer);  // awake again
            Web.napTimer = 0;
          }
          if (e.data.missing) Web.stats.underruns++;
          Web.feedWorklet(e.data.queued);
        };
        node.connect(audio.destination);
        Web.audioNode = node;
        Web.audioKind = 'worklet';
        Web.feedWorklet(0);
      });
    },

    // Browsers without audio worklets: the older script processor, pulled on the page's thread.
    openScriptProcessor: function(audio) {
      var node = audio.createScriptProcessor(Web.audioFull, 0, 2);
      node.onaudioprocess = function(e) {
        var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
        Web.mix(left.length, left, right, 0, 0, 1);
      };
      node.connect(audio.destination);
      Web.audioNode = node;
      Web.audioKind = 'script-processor';
    },
  },

  // main itself returns only after its last rewind, where nobody waits for it: end the
  // program then, as a return from main does elsewhere.
  web_start__deps: ['$Web', '$Asyncify', '$FS', 'exit'],
  web_start: function(codes, usages, n) {
    if (Web.canvas) return;
    Web.usages = {};
    for (var i = 0; i < n; i++) Web.usages[UTF8ToString(HEAPU32[(codes >> 2) + i])] = HEAP32[(usages >> 2) + i];
    Web.install();
    Asyncify.whenDone().then(function(code) {
      try {
        _exit(code);
      } catch (e) {
        if (!e || e.name !== 'ExitStatus') throw e;  // how the runtime unwinds itself at the end
      }
    });
  },

  web_has_display: function() { return 1; },

  // Shows a page of RGBA pixels, of which the rows first..last-1 changed.
  web_present__deps: ['$Web'],
  web_present: function(pixels, width, height, first, last) {
    if (!Web.context) return;
    // The picture straight from the program's memory, without a copy of its own.
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    if (last > first) Web.context.putImageData(new ImageData(bytes, width, height), 0, 0, 0, first, width, last - first);
    var now = performance.now();
    var s = Web.stats;
    // A gap of more than 250 ms is the game showing nothing new on purpose (a wave's start).
    var gap = now - s.lastPresent;
    if (s.presents > 0 && gap <= 250) {
      if (gap > s.longestGap) s.longestGap = gap;
      if (gap > 30) s.lateFrames++;
      if (s.intervals) s.intervals.push(gap);
    }
    s.presents++;
    s.lastPresent = now;
  },

  web_set_icon: function(rgba, w, h) {
    var canvas = document.createElement('canvas');
    canvas.width = w;
    canvas.height = h;
    var bytes = new Uint8ClampedArray(HEAPU8.subarray(rgba, rgba + w * h * 4));
    canvas.getContext('2d').putImageData(new ImageData(bytes, w, h), 0, 0);
    var link = document.querySelector('link[rel="icon"]') || document.createElement('link');
    link.rel = 'icon';
    link.href = canvas.toDataURL('image/png');
    document.head.appendChild(link);
  },

  // The keyboard as it is now becomes the state the game reads until the next pump, with the
  // keys that went down meanwhile: so a key pressed and let go between two pumps still counts.
  web_take_events__deps: ['$Web'],
  web_take_events: function(keys, max, count) {
    // Besides after keys, now and then: a controller's buttons may change a setting too.
    var now = performance.now();
    if (Web.lookAtFiles || now - Web.lastLook > 1000) {
      Web.lastLook = now;
      Web.collectFiles();
    }
    Web.keys.set(Web.live);
    var n = Math.min(Web.keyDowns.length / 3, max);
    HEAP32.set(Web.keyDowns.slice(0, 3 * n), keys >> 2);
    HEAP32[count >> 2] = n;
    var happened = Web.events;
    // A key, a point or the mute or options button may have the game write its settings or a
    // screenshot.
    Web.lookAtFiles = n > 0 || Web.points.length > 0 || (happened & (16 | 32)) !== 0;
    if (happened & 32) Web.stats.options++;
    Web.keyDowns = [];
    Web.events = 0;
    return happened;
  },

  // The points since the last call, in order: at most max of them into xy, the rest kept for
  // the next call.
  web_take_points__deps: ['$Web'],
  web_take_points: function(xy, max) {
    var n = Math.min(Web.points.length / 2, max);
    if (n <= 0) return 0;
    HEAP32.set(Web.points.slice(0, 2 * n), xy >> 2);
    for (var i = 0; i < n; i++) Web.stats.points.push([Web.points[2 * i], Web.points[2 * i + 1]]);
    Web.stats.points.splice(0, Web.stats.points.length - 16);  // the last few
    Web.points = Web.points.slice(2 * n);
    return n;
  },

  web_show_bindings__deps: ['$Web'],
  web_show_bindings: function(text) { Web.bindingsChanged(UTF8ToString(text)); },

  web_toggle_full_screen__deps: ['$Web'],
  web_toggle_full_screen: function() { Web.toggleFullScreen(); },

  // The program lives at the root of the page's file system, its data files in /data beside it.
  web_executable_dir: function(out, size) { stringToUTF8('/', out, size); },

  // The usage ids of the keys held at the last pump, at most max; how many.
  web_read_keys__deps: ['$Web'],
  web_read_keys: function(out, max) {
    var n = 0;
    for (var k = 0; k < 512 && n < max; k++)
      if (Web.keys[k]) HEAP32[(out >> 2) + n++] = k;
    return n;
  },

  // Motion since the last read (x, y, wheel as 32-bit integers) and the buttons held.
  web_read_mouse__deps: ['$Web'],
  web_read_mouse: function(out) {
    var m = Web.mouse;
    HEAP32[out >> 2] = m.dx;
    HEAP32[(out >> 2) + 1] = m.dy;
    HEAP32[(out >> 2) + 2] = m.wheel;
    HEAP32[(out >> 2) + 3] = m.buttons;
    m.dx = m.dy = m.wheel = 0;
  },

  // While on, a click on the canvas locks the pointer to it, so motion has no edges.
  web_capture_mouse__deps: ['$Web'],
  web_capture_mouse: function(on) {
    Web.mouseWanted = !!on;
    if (!on && document.pointerLockElement === Web.canvas) document.exitPointerLock();
  },

  // The first connected gamepad: its name into name (size bytes), or 0 when there is none.
  web_gamepad_name__deps: ['$Web'],
  web_gamepad_name: function(name, size) {
    var pad = Web.firstPad();
    if (!pad) return 0;
    stringToUTF8(pad.id, name, size);
    return 1;
  },

  // Whether the first gamepad has the standard layout: 1 when it does, 0 otherwise or with none.
  web_gamepad_standard__deps: ['$Web'],
  web_gamepad_standard: function() {
    var pad = Web.firstPad();
    return pad && pad.mapping === 'standard' ? 1 : 0;
  },

  // The first gamepad's state as the native build reads a game controller: six axes in
  // -32768..32767 (left stick, left trigger, right stick, right trigger), 32 button bytes and
  // the pad's directions as bits (up 1, right 2, down 4, left 8). 0 when no gamepad is there.
  web_read_gamepad__deps: ['$Web'],
  web_read_gamepad: function(axes, buttons, hat) {
    var pad = Web.firstPad();
    if (!pad) return 0;
    var axis = function(v) { return Math.max(-32768, Math.min(32767, Math.round(v * 32767))); };
    var pressed = function(b) { return b && (b.pressed || b.value > 0.5) ? 1 : 0; };
    var a = pad.axes;
    var trigger = function(b) { return b ? Math.round(b.value * 32767) : 0; };
    var standard = pad.mapping === 'standard';
    var values = standard ? [a[0], a[1], null, a[2], a[3], null] : [a[0], a[1], a[2], a[3], a[4], a[5]];
    for (var k = 0; k < 6; k++) HEAP32[(axes >> 2) + k] = values[k] === undefined || values[k] === null ? 0 : axis(values[k]);
    if (standard) {
      HEAP32[(axes >> 2) + 2] = trigger(pad.buttons[6]);
      HEAP32[(axes >> 2) + 5] = trigger(pad.buttons[7]);
    }
    var order = standard ? Web.padButtons : null;
    for (var b = 0; b < 32; b++) {
      var source = order ? (b < order.length ? pad.buttons[order[b]] : null) : pad.buttons[b];
      HEAPU8[buttons + b] = pressed(source) ? 0x80 : 0;
    }
    HEAP32[hat >> 2] = standard ? (pressed(pad.buttons[12]) ? 1 : 0) | (pressed(pad.buttons[15]) ? 2 : 0) |
                                      (pressed(pad.buttons[13]) ? 4 : 0) | (pressed(pad.buttons[14]) ? 8 : 0)
                                : 0;
    return 1;
  },

  // Opens the sound output; its rate in frames per second, 0 when the browser has no audio.
  // The mixer is pulled for stereo 16-bit frames through web_audio_render: by an audio
  // worklet where the browser has them, else by a script processor.
  web_audio_open__deps: ['$Web'],
  web_audio_open: function(wantedRate) {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
      Web.audio = new Context({latencyHint: 'interactive', sampleRate: wantedRate});
    } catch (e) {
      try {
        Web.audio = new Context({latencyHint: 'interactive'});
      } catch (e2) {
        return 0;
      }
    }
    var audio = Web.audio;
    if (audio.audioWorklet && window.AudioWorkletNode) {
      Web.openWorklet(audio).catch(function() {
        if (Web.audio === audio && !Web.audioNode) Web.openScriptProcessor(audio);
      });
    } else {
      Web.openScriptProcessor(audio);
    }
    return audio.sampleRate;
  },

  web_audio_close__deps: ['$Web'],
  web_audio_close: function() {
    clearInterval(Web.napTimer);
    Web.napTimer = 0;
    Web.napping = false;
    if (Web.audioNode) Web.audioNode.disconnect();
    if (Web.audio) Web.audio.close();
    Web.audioNode = null;
    Web.audio = null;
  },

  // Hands the thread to the browser (its events, drawing and sound) and comes back; at once
  // when the browser had the thread less than a refresh ago (the program has just woken). A call that
  // resumes the program after its yield (a rewind) always goes through handleSleep.
  web_yield__deps: ['$Web', '$Asyncify'],
  web_yield: function() {
    if (Asyncify.state === Asyncify.State.Normal && performance.now() - Web.lastRun < 10) return;
    return Asyncify.handleSleep(function(wakeUp) { Web.later(wakeUp); });
  },

  // Sleeps on a timer to the millisecond (a timer never wakes early), or until the player's
  // input arrives.
  web_sleep__deps: ['$Web', '$Asyncify'],
  web_sleep: function(milliseconds) {
    return Asyncify.handleSleep(function(wakeUp) {
      Web.sleeper = wakeUp;
      Web.sleepTimer = setTimeout(function() {
        if (Web.sleeper !== wakeUp) return;
        Web.sleeper = null;
        Web.run(wakeUp);
      }, Math.ceil(milliseconds));
    });
  },
});
