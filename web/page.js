// The page around the game: the loading indicator, the picture on whole device pixels with the
// legend or the touch controls around it, the full-screen, mute and options buttons, the keys
// shown as the player has bound them, the offline copy, and plain words for every way the game
// cannot start or ends: what the native game prints, shown on the page.
(function () {
  var canvas = document.getElementById('screen');
  var overlay = document.getElementById('overlay');
  var status = document.getElementById('status');
  var progress = document.getElementById('progress');
  var notice = document.getElementById('notice');
  var stage = document.getElementById('stage');
  var info = document.getElementById('info');
  var keysButton = document.getElementById('keys');
  var touchPanel = document.getElementById('touch');
  window.zorblets = window.zorblets || {};
  window.zorblets.state = 'loading';

  function fail(text) {
    if (window.zorblets.state === 'failed') return;  // the first reason is the one that counts
    window.zorblets.state = 'failed';
    window.zorblets.message = text;
    overlay.hidden = false;
    status.className = 'error message';
    status.textContent = text;
    progress.hidden = true;
  }

  // What the program printed, as the native game prints it on its terminal.
  var printed = [], complaints = [];

  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  window.zorblets.layout = layout;
  layout();
  watchPixelRatio();
  keysButton.addEventListener('click', function () {
    var open = keysButton.getAttribute('aria-expanded') !== 'true';
    keysButton.setAttribute('aria-expanded', String(open));
    info.className = open ? 'open' : '';
  });
  window.addEventListener('load', keepOffline);

  document.getElementById('fullscreen').addEventListener('click', function () {
    if (window.zorblets.toggleFullScreen) window.zorblets.toggleFullScreen();
    else if (stage.requestFullscreen) stage.requestFullscreen();
    canvas.focus();
  });

  document.getElementById('options').addEventListener('click', function () {
    if (window.zorblets.pressOptions) window.zorblets.pressOptions();
    canvas.focus();
  });

  markLegend();
  window.addEventListener('zorblets-bindings', function (e) { showBindings(e.detail); });
  if (window.zorblets.bindings) showBindings(window.zorblets.bindings);

  var mute = document.getElementById('mute');
  if (mute) {
    mute.addEventListener('click', function () {
      if (window.zorblets.toggleMute) window.zorblets.toggleMute();
      canvas.focus();
    });
    window.addEventListener('zorblets-settings', function (e) {
      mute.textContent = e.detail.muted ? 'Sound on (0)' : 'Mute (0)';
      mute.setAttribute('aria-pressed', e.detail.muted ? 'true' : 'false');
    });
  }

  // Errors while the game loads (a file the server does not have, a damaged download) would
  // otherwise leave the page on its loading words for ever.
  window.addEventListener('error', function (e) {
    if (window.zorblets.state === 'loading') fail('The game could not start: ' + (e.message || 'an error in the page'));
  });
  window.addEventListener('unhandledrejection', function (e) {
    var why = e.reason && e.reason.message ? e.reason.message : String(e.reason);
    if (window.zorblets.state === 'loading') fail('The game could not start: ' + why);
  });

  if (location.protocol === 'file:') {
    fail('This page was opened from disk, where the browser lets it read none of the game\'s files. ' +
         'Serve the folder instead (./web/serve) and open http://127.0.0.1:8000/');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    fail('This browser cannot run WebAssembly, which the game needs. A current Firefox, Chrome, Edge or Safari can.');
    return;
  }
  if (!(window.AudioContext || window.webkitAudioContext)) {
    notice.textContent = 'This browser has no Web Audio: the game plays without sound.';
  } else {
    notice.textContent = 'Sound starts with your first key or click.';
    var soundOn = function () {
      setTimeout(function () {
        var audio = window.zorblets.audio && window.zorblets.audio();
        notice.textContent = audio && audio.state === 'running' ? '' : 'Sound could not start in this browser.';
      }, 300);
      window.removeEventListener('keydown', soundOn);
      window.removeEventListener('mousedown', soundOn);
    };
    window.addEventListener('keydown', soundOn);
    window.addEventListener('mousedown', soundOn);
  }

  // Options as on the command line, from the address, one per &: index.html?--nosound
  var args = [];
  var words = location.search.length > 1 ? location.search.slice(1).split('&') : [];
  for (var i = 0; i < words.length; i++) {
    try {
      args.push(decodeURIComponent(words[i].replace(/\+/g, ' ')));
    } catch (e) {
      fail('The page\'s address cannot be read: "' + words[i] + '" holds a % that starts no valid escape. ' +
           'Write a % itself as %25.');
      return;
    }
    // The page always shows the game: an option to show nothing makes no sense here
    // (abbreviated as the program takes its options, from --hea on).
    if (/^--hea/.test(args[i]) && 'headless'.indexOf(args[i].slice(2).split('=')[0]) === 0) {
      fail('--headless has no use in the page, which always shows the game; ' +
           'the node build (zorblets-node) runs without a display.');
      return;
    }
  }

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) {
      printed.push(text);
      console.log(text);
    },
    printErr: function (text) {
      complaints.push(text);
      console.warn(text);
    },
    setStatus: function (text) {
      // "Downloading data... (done/total)" while the data files arrive.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) progress.value = Number(m[1]) / Number(m[2]);
      if (text && window.zorblets.state === 'loading')
        status.textContent = text.replace(/\s*\(.*\)$/, '').replace(/(\.\.\.|…)$/, '') + '…';
    },
    onRuntimeInitialized: function () {
      window.zorblets.state = 'running';
      overlay.hidden = true;
      canvas.focus();
    },
    onExit: function (code) {
      if (window.zorblets.state === 'failed') return;
      window.zorblets.state = 'ended';
      window.zorblets.exitCode = code;
      overlay.hidden = false;
      progress.hidden = true;
      status.innerHTML = '';
      status.className = code === 0 ? '' : 'error';
      // What it printed (its help, its version, a replay's figures, why it could not go on).
      var said = (code === 0 ? printed : complaints.concat(printed)).join('\n');
      window.zorblets.message = said;
      if (said) {
        var text = document.createElement('pre');
        text.className = 'message';
        text.textContent = said;
        status.append(text);
      }
      var again = document.createElement('button');
      again.textContent = 'Play again';
      again.addEventListener('click', function () { location.reload(); });
      status.append(code === 0 ? 'The game has ended. ' : 'The game could not go on. ', again);
    },
    onAbort: function (what) {
      fail('The game stopped with an error: ' + (complaints.length ? complaints.join('\n') + '\n' : '') + what);
    },
  };
  var script = document.createElement('script');
  script.src = 'zorblets.js';
  script.onerror = function () {
    fail('The game\'s program (zorblets.js) could not be loaded from the server.');
  };
  document.body.appendChild(script);

  // ---- The keys shown as the player has bound them: the legend's and the touch buttons'.

  // Marks each key of the legend's first line, the game's actions, with the action it shows,
  // by the key the page is written with (the game's own).
  function markLegend() {
    var legendActions = {'1': 'trainee', '2': 'regular', '3': 'pro', 'Esc': 'quit', 'Z': 'left', 'X': 'right',
                         'K': 'up', 'M': 'down', 'Space': 'fire', 'P': 'pause', 'C': 'continue'};
    var line = document.querySelector('#info .controls');
    for (var node = line.firstChild; node && node.nodeName !== 'BR'; node = node.nextSibling) {
      var action = node.nodeName === 'KBD' && legendActions[node.textContent];
      if (action && !line.querySelector('kbd[data-action="' + action + '"]')) node.dataset.action = action;
    }
  }

  // A key's words, from its KeyboardEvent.code.
  function keyLabel(code) {
    var keyWords = {Escape: 'Esc', ArrowLeft: '\u2190', ArrowUp: '\u2191', ArrowRight: '\u2192', ArrowDown: '\u2193',
                    Minus: '-', Equal: '=', BracketLeft: '[', BracketRight: ']', Semicolon: ';', Quote: '\'',
                    Backquote: '`', Backslash: '\\', IntlBackslash: '\\', Comma: ',', Period: '.', Slash: '/',
                    PageUp: 'Page Up', PageDown: 'Page Down', CapsLock: 'Caps Lock', ContextMenu: 'Menu'};
    var keypadWords = {Add: '+', Subtract: '-', Multiply: '*', Divide: '/', Decimal: '.', Equal: '=', Comma: ','};
    if (keyWords[code]) return keyWords[code];
    var m = /^(?:Key|Digit)(.)$/.exec(code);
    if (m) return m[1];
    if ((m = /^Numpad(.+)$/.exec(code))) return 'Keypad ' + (keypadWords[m[1]] || m[1]);
    if ((m = /^(Shift|Control|Alt|Meta)(Left|Right)$/.exec(code))) return m[2] + ' ' + m[1].replace('Control', 'Ctrl');
    return code;
  }

  // bindings: {action: [KeyboardEvent.code, ...]}, the first the one to press. An action not
  // named keeps what is shown; one without a key shows none.
  function showBindings(bindings) {
    var line = document.querySelector('#info .controls');
    line.querySelectorAll('[data-more]').forEach(function (e) { e.remove(); });
    line.querySelectorAll('kbd[data-action]').forEach(function (kbd) {
      var codes = bindings[kbd.dataset.action];
      if (!codes) return;
      kbd.hidden = codes.length === 0;
      if (codes.length) kbd.textContent = keyLabel(codes[0]);
      // The action's other keys after its first.
      for (var i = codes.length - 1; i >= 1; i--) {
        var more = document.createElement('span');
        more.dataset.more = kbd.dataset.action;
        more.append(' ', document.createElement('kbd'));
        more.lastChild.textContent = keyLabel(codes[i]);
        kbd.after(more);
      }
    });
    touchPanel.querySelectorAll('button[data-action] b').forEach(function (b) {
      var codes = bindings[b.parentNode.dataset.action];
      if (codes) b.textContent = codes.length ? keyLabel(codes[0]) : '\u2013';
    });
    layout();  // the legend's size may have changed
  }

  // ---- Layout: the picture on whole device pixels, the legend or the touch controls around it.

  // A CSS length that falls on the device's pixel grid.
  function snap(css, dpr) { return Math.round(css * dpr) / dpr; }

  // The picture's size in CSS pixels for a room of w x h: the largest whole number of device
  // pixels a game pixel that fits, or, where not even one does, smaller and smooth, still 4:3.
  function pictureSize(w, h, dpr) {
    var scale = Math.floor(Math.min(w * dpr / 640, h * dpr / 480));
    if (scale >= 1) return {w: 640 * scale / dpr, h: 480 * scale / dpr, scale: scale, smooth: false};
    var across = Math.max(4, Math.floor(Math.min(w * dpr, h * dpr * 4 / 3) / 4) * 4);
    return {w: across / dpr, h: across * 3 / 4 / dpr, scale: across / 640, smooth: true};
  }

  function place(el, x, y, w, h) {
    el.style.left = x + 'px';
    el.style.top = y + 'px';
    if (w !== undefined) el.style.width = w + 'px';
    if (h !== undefined) el.style.height = h + 'px';
  }

  // The stage at (x, y) of the window; in full screen the stage is the screen and the picture
  // sits in its middle.
  function showPicture(size, x, y, dpr) {
    var full = document.fullscreenElement === stage;
    place(stage, full ? 0 : x, full ? 0 : y, size.w, size.h);
    place(canvas, full ? x : 0, full ? y : 0, size.w, size.h);
    canvas.classList.toggle('smooth', size.smooth);
    window.zorblets.view = {scale: size.scale, smooth: size.smooth, dpr: dpr, x: x, y: y, w: size.w, h: size.h,
                            window: [window.innerWidth, window.innerHeight]};
  }

  function layout() {
    var dpr = window.devicePixelRatio || 1;
    var vw = window.innerWidth, vh = window.innerHeight;
    if (document.fullscreenElement === stage) {
      var size = pictureSize(vw, vh, dpr);
      showPicture(size, snap((vw - size.w) / 2, dpr), snap((vh - size.h) / 2, dpr), dpr);
    } else if (document.body.classList.contains('touch')) {
      layoutTouch(vw, vh, dpr);
    } else {
      layoutDesk(vw, vh, dpr);
    }
  }

  // With a keyboard: the legend below the picture, or beside it, or folded behind a button
  // where neither leaves the picture its largest scale.
  function layoutDesk(vw, vh, dpr) {
    var margin = 8, size = pictureSize(vw - 2 * margin, vh - 2 * margin, dpr);
    var width = Math.min(vw - 2 * margin, 900);
    info.className = '';
    info.style.width = width + 'px';
    var x = snap((vw - size.w) / 2, dpr), y = margin;
    var infoX = (vw - width) / 2, infoY = y + size.h + 4, mode = 'below';
    if (y + size.h + 4 + info.offsetHeight > vh) {
      width = Math.min(360, vw - size.w - 3 * margin);
      info.style.width = width + 'px';
      mode = width >= 240 && info.offsetHeight <= vh - 2 * margin ? 'beside' : 'folded';
      if (mode === 'beside') {
        x = snap((vw - size.w - width - 2 * margin) / 2, dpr);
        infoX = x + size.w + 2 * margin;
        infoY = Math.max(margin, y + (size.h - info.offsetHeight) / 2);
      } else {
        width = Math.min(vw - 6 * margin, 520);
        info.style.width = width + 'px';
        infoX = vw - width - margin;
        infoY = 48;
      }
    }
    showPicture(size, x, y, dpr);
    place(info, infoX, infoY);
    keysButton.hidden = mode !== 'folded';
    info.className = mode === 'folded' ? (keysButton.getAttribute('aria-expanded') === 'true' ? 'open' : '') : mode;
  }

  // With touch: in portrait the picture on top and the controls below it; in landscape the
  // picture in the middle, steering on the left and FIRE on the right.
  function layoutTouch(vw, vh, dpr) {
    var size, x, y;
    var portrait = vh >= vw;
    touchPanel.className = portrait ? 'portrait' : 'landscape';
    if (portrait) {
      size = pictureSize(vw, vh - Math.max(250, vh * 0.36), dpr);
      x = snap((vw - size.w) / 2, dpr);
      y = 0;
      place(touchPanel, 0, size.h, vw, vh - size.h);
    } else {
      var sides = 2 * Math.min(220, Math.max(110, vw * 0.17));
      size = pictureSize(vw - sides, vh, dpr);
      x = snap((vw - size.w) / 2, dpr);
      y = snap((vh - size.h) / 2, dpr);
      place(touchPanel, 0, 0, vw, vh);
      touchPanel.style.setProperty('--middle', size.w + 'px');
    }
    showPicture(size, x, y, dpr);
    // The pad and FIRE as large as their cells allow, within a thumb's reach.
    touchPanel.style.setProperty('--pad', '0px');
    touchPanel.style.setProperty('--fire', '0px');
    var columns = getComputedStyle(touchPanel).gridTemplateColumns.split(' ').map(parseFloat);
    var rows = getComputedStyle(touchPanel).gridTemplateRows.split(' ').map(parseFloat);
    var room = Math.min(columns[0], rows[rows.length - 1]) - 4;
    touchPanel.style.setProperty('--pad', Math.floor(Math.min(room, 240)) + 'px');
    touchPanel.style.setProperty('--fire', Math.floor(Math.min(room * 0.85, 190)) + 'px');
  }

  // A window moved to a screen of another pixel ratio lays itself out again.
  function watchPixelRatio() {
    if (!window.matchMedia) return;
    var query = window.matchMedia('(resolution: ' + (window.devicePixelRatio || 1) + 'dppx)');
    var changed = function () {
      query.removeEventListener('change', changed);
      layout();
      watchPixelRatio();
    };
    query.addEventListener('change', changed);
  }

  // The deployed page (its build named on the html element) keeps a copy of itself for
  // playing offline; the worker replaces it when a new build comes.
  function keepOffline() {
    if (!document.documentElement.dataset.build || !navigator.serviceWorker) return;
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('The page cannot keep an offline copy: ' + e.message);
    });
  }
})();
