// The browser's devices for the web backend: the canvas, the keyboard by physical key, the
// mouse through pointer lock, the first gamepad, Web Audio fed by the project's own mixer, and
// the yield that lets the browser run while the game waits. Linked with --js-library.

mergeInto(LibraryManager.library, {
  $Web: {
    canvas: null,
    context: null,
    keys: null,  // Uint8Array(256), made by install: the library's values are written out as text
    mouse: {dx: 0, dy: 0, wheel: 0, buttons: 0},
    mouseWanted: false,
    audio: null,
    audioNode: null,
    channel: null,
    wakeUps: [],
    events: 0,  // WEB_EVENT_* bits (web_devices.h) since the last web_take_events
    // What the page, its tests and its benchmark read: frames shown and how evenly.
    stats: {presents: 0, lastPresent: 0, longestGap: 0, lateFrames: 0, audioFrames: 0, audioPeak: 0},

    // KeyboardEvent.code to the engine's key codes (the PC keyboard's set-1 scan codes, the
    // extended keys at 0x80 + their code): the physical key, whatever the layout prints on it.
    keyCodes: {
      Escape: 0x01, Digit1: 0x02, Digit2: 0x03, Digit3: 0x04, Digit4: 0x05, Digit5: 0x06, Digit6: 0x07,
      Digit7: 0x08, Digit8: 0x09, Digit9: 0x0A, Digit0: 0x0B, Minus: 0x0C, Equal: 0x0D, Backspace: 0x0E,
      Tab: 0x0F, KeyQ: 0x10, KeyW: 0x11, KeyE: 0x12, KeyR: 0x13, KeyT: 0x14, KeyY: 0x15, KeyU: 0x16,
      KeyI: 0x17, KeyO: 0x18, KeyP: 0x19, BracketLeft: 0x1A, BracketRight: 0x1B, Enter: 0x1C,
      ControlLeft: 0x1D, KeyA: 0x1E, KeyS: 0x1F, KeyD: 0x20, KeyF: 0x21, KeyG: 0x22, KeyH: 0x23,
      KeyJ: 0x24, KeyK: 0x25, KeyL: 0x26, Semicolon: 0x27, Quote: 0x28, Backquote: 0x29, ShiftLeft: 0x2A,
      Backslash: 0x2B, KeyZ: 0x2C, KeyX: 0x2D, KeyC: 0x2E, KeyV: 0x2F, KeyB: 0x30, KeyN: 0x31,
      KeyM: 0x32, Comma: 0x33, Period: 0x34, Slash: 0x35, ShiftRight: 0x36, NumpadMultiply: 0x37,
      AltLeft: 0x38, Space: 0x39, CapsLock: 0x3A, F1: 0x3B, F2: 0x3C, F3: 0x3D, F4: 0x3E, F5: 0x3F,
      F6: 0x40, F7: 0x41, F8: 0x42, F9: 0x43, F10: 0x44, NumLock: 0x45, ScrollLock: 0x46, Numpad7: 0x47,
      Numpad8: 0x48, Numpad9: 0x49, NumpadSubtract: 0x4A, Numpad4: 0x4B, Numpad5: 0x4C, Numpad6: 0x4D,
      NumpadAdd: 0x4E, Numpad1: 0x4F, Numpad2: 0x50, Numpad3: 0x51, Numpad0: 0x52, NumpadDecimal: 0x53,
      IntlBackslash: 0x56, F11: 0x57, F12: 0x58, F13: 0x64, F14: 0x65, F15: 0x66, KanaMode: 0x70,
      IntlRo: 0x73, Convert: 0x79, NonConvert: 0x7B, IntlYen: 0x7D, NumpadEqual: 0x8D,
      MediaTrackPrevious: 0x90, MediaTrackNext: 0x99, NumpadEnter: 0x9C, ControlRight: 0x9D,
      AudioVolumeMute: 0xA0, LaunchApp2: 0xA1, MediaPlayPause: 0xA2, MediaStop: 0xA4,
      AudioVolumeDown: 0xAE, AudioVolumeUp: 0xB0, BrowserHome: 0xB2, NumpadComma: 0xB3,
      NumpadDivide: 0xB5, PrintScreen: 0xB7, AltRight: 0xB8, Pause: 0xC5, Home: 0xC7, ArrowUp: 0xC8,
      PageUp: 0xC9, ArrowLeft: 0xCB, ArrowRight: 0xCD, End: 0xCF, ArrowDown: 0xD0, PageDown: 0xD1,
      Insert: 0xD2, Delete: 0xD3, MetaLeft: 0xDB, MetaRight: 0xDC, ContextMenu: 0xDD, Power: 0xDE,
      Sleep: 0xDF, BrowserSearch: 0xE5, BrowserFavorites: 0xE6, BrowserRefresh: 0xE7, BrowserStop: 0xE8,
      BrowserForward: 0xE9, BrowserBack: 0xEA, LaunchApp1: 0xEB, LaunchMail: 0xEC, MediaSelect: 0xED,
    },

    // The standard gamepad's buttons in the order of a game controller's on the native build
    // (A, B, X, Y, back, guide, start, sticks, shoulders, then the pad's four directions).
    padButtons: [0, 1, 2, 3, 8, 16, 9, 10, 11, 4, 5, 12, 13, 14, 15],

    // Keys the browser keeps doing its own work with (reload, full screen, its tools, media),
    // while the game sees them too; every other key of the game's is the game's alone.
    browserKey: function(e) { return /^F\d+$|^Browser|^Audio|^Media|^Launch/.test(e.code); },

    // Sound must wait for the player's first key or click: browsers start audio only then.
    wakeAudio: function() {
      if (Web.audio && Web.audio.state !== 'running') Web.audio.resume();
    },

    toggleFullScreen: function() {
      if (document.fullscreenElement) {
        document.exitFullscreen();
      } else {
        var stage = document.getElementById('stage') || Web.canvas;
        if (stage && stage.requestFullscreen) stage.requestFullscreen().catch(function() {});
      }
    },

    install: function() {
      Web.keys = new Uint8Array(256);
      Web.canvas = Module['canvas'] || document.getElementById('screen');
      Web.context = Web.canvas.getContext('2d', {alpha: false});
      var mapped = function(e) { return Object.prototype.hasOwnProperty.call(Web.keyCodes, e.code); };
      window.addEventListener('keydown', function(e) {
        Web.wakeAudio();
        if (e.code === 'Enter' && e.altKey) {
          Web.toggleFullScreen();
          e.preventDefault();
          return;
        }
        if (e.code === 'Escape' && !e.repeat) Web.events |= 1;
        if (!mapped(e) || e.ctrlKey || e.metaKey) return;
        Web.keys[Web.keyCodes[e.code]] = 0x80;
        if (!Web.browserKey(e)) e.preventDefault();
      });
      window.addEventListener('keyup', function(e) {
        if (!mapped(e)) return;
        Web.keys[Web.keyCodes[e.code]] = 0;
        if (!Web.browserKey(e)) e.preventDefault();
      });
      // Keys let go while another window has the focus would otherwise stay held.
      window.addEventListener('blur', function() {
        Web.keys.fill(0);
        Web.mouse.buttons = 0;
        Web.events |= 2;
      });
      window.addEventListener('focus', function() { Web.events |= 4; });
      document.addEventListener('fullscreenchange', function() { Web.events |= 8; });
      Web.canvas.addEventListener('mousedown', function(e) {
        Web.wakeAudio();
        if (Web.mouseWanted && document.pointerLockElement !== Web.canvas && Web.canvas.requestPointerLock)
          Web.canvas.requestPointerLock();
        if (e.button < 3) Web.mouse.buttons |= 1 << [0, 2, 1][e.button];
        e.preventDefault();
      });
      window.addEventListener('mouseup', function(e) {
        if (e.button < 3) Web.mouse.buttons &= ~(1 << [0, 2, 1][e.button]);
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
      window['zorblets'] = window['zorblets'] || {};
      window['zorblets']['stats'] = Web.stats;
      window['zorblets']['toggleFullScreen'] = Web.toggleFullScreen;
      window['zorblets']['audio'] = function() { return Web.audio; };
    },

    // A task posted through a message channel runs as soon as the browser has handled what
    // waits, without the few milliseconds a timer is held back by.
    later: function(wakeUp) {
      if (!Web.channel) {
        Web.channel = new MessageChannel();
        Web.channel.port1.onmessage = function() {
          var wake = Web.wakeUps.shift();
          if (wake) wake();
        };
      }
      Web.wakeUps.push(wakeUp);
      Web.channel.port2.postMessage(0);
    },
  },

  // main itself returns only after its last rewind, where nobody waits for it: end the
  // program then, as a return from main does elsewhere.
  web_start__deps: ['$Web', '$Asyncify', 'exit'],
  web_start: function() {
    if (Web.canvas) return;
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

  // Shows a page of RGBA pixels.
  web_present__deps: ['$Web'],
  web_present: function(pixels, width, height) {
    if (!Web.context) return;
    // The picture straight from the program's memory, without a copy of its own.
    var bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    Web.context.putImageData(new ImageData(bytes, width, height), 0, 0);
    var now = performance.now();
    var s = Web.stats;
    // A gap of more than 250 ms is the game showing nothing new on purpose (a wave's start).
    var gap = now - s.lastPresent;
    if (s.presents > 0 && gap <= 250) {
      if (gap > s.longestGap) s.longestGap = gap;
      if (gap > 30) s.lateFrames++;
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

  web_take_events__deps: ['$Web'],
  web_take_events: function() {
    var happened = Web.events;
    Web.events = 0;
    return happened;
  },

  // The program lives at the root of the page's file system, its data files in /data beside it.
  web_executable_dir: function(out, size) { stringToUTF8('/', out, size); },

  // The keyboard's 256 bytes by key code, 0x80 while held.
  web_read_keys__deps: ['$Web'],
  web_read_keys: function(out) { HEAPU8.set(Web.keys, out); },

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
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    for (var i = 0; i < pads.length; i++) {
      if (pads[i] && pads[i].connected) {
        stringToUTF8(pads[i].id, name, size);
        return 1;
      }
    }
    return 0;
  },

  // The first gamepad's state as the native build reads a game controller: six axes in
  // -32768..32767 (left stick, left trigger, right stick, right trigger), 32 button bytes and
  // the pad's directions as bits (up 1, right 2, down 4, left 8). 0 when no gamepad is there.
  web_read_gamepad__deps: ['$Web'],
  web_read_gamepad: function(axes, buttons, hat) {
    var pads = navigator.getGamepads ? navigator.getGamepads() : [];
    var pad = null;
    for (var i = 0; i < pads.length && !pad; i++)
      if (pads[i] && pads[i].connected) pad = pads[i];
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
  // The mixer is pulled for stereo 16-bit frames through web_audio_render.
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
    var frames = 2048;
    var node = Web.audio.createScriptProcessor(frames, 0, 2);
    node.onaudioprocess = function(e) {
      var left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
      var n = left.length;
      var p = Module['_web_audio_render'](n) >> 1;
      var peak = Web.stats.audioPeak;
      for (var i = 0; i < n; i++) {
        var l = HEAP16[p + 2 * i], r = HEAP16[p + 2 * i + 1];
        left[i] = l / 32768;
        right[i] = r / 32768;
        peak = Math.max(peak, l, -l, r, -r);
      }
      Web.stats.audioFrames += n;
      Web.stats.audioPeak = peak;
    };
    node.connect(Web.audio.destination);
    Web.audioNode = node;
    return Web.audio.sampleRate;
  },

  web_audio_close__deps: ['$Web'],
  web_audio_close: function() {
    if (Web.audioNode) Web.audioNode.disconnect();
    if (Web.audio) Web.audio.close();
    Web.audioNode = null;
    Web.audio = null;
  },

  // Hands the thread to the browser (its events, drawing and sound) and comes back.
  web_yield__deps: ['$Web', '$Asyncify'],
  web_yield: function() {
    return Asyncify.handleSleep(function(wakeUp) { Web.later(wakeUp); });
  },

  // A timer wakes late by up to a millisecond, and never before 4 ms once timers follow one
  // another: it takes only whole milliseconds short of the end, and a message the rest (the
  // program sleeps again until its moment).
  web_sleep__deps: ['$Web', '$Asyncify'],
  web_sleep: function(milliseconds) {
    return Asyncify.handleSleep(function(wakeUp) {
      if (milliseconds >= 5) setTimeout(wakeUp, Math.floor(milliseconds) - 1);
      else Web.later(wakeUp);
    });
  },
});
