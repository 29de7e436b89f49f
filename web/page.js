// The page around the game: the loading indicator, the canvas at a whole-number scale, the
// full-screen and mute buttons, and plain words for every way the game cannot start or ends:
// what the native game prints, shown on the page.
(function () {
  var canvas = document.getElementById('screen');
  var overlay = document.getElementById('overlay');
  var status = document.getElementById('status');
  var progress = document.getElementById('progress');
  var notice = document.getElementById('notice');
  var stage = document.getElementById('stage');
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

  // The largest whole-number scale that fits, so every pixel stays square and sharp.
  function fit() {
    var full = document.fullscreenElement === stage;
    var room = full ? [window.innerWidth, window.innerHeight] : [window.innerWidth - 16, window.innerHeight - 110];
    var scale = Math.max(1, Math.floor(Math.min(room[0] / 640, room[1] / 480)));
    canvas.style.width = 640 * scale + 'px';
    canvas.style.height = 480 * scale + 'px';
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  document.getElementById('fullscreen').addEventListener('click', function () {
    if (window.zorblets.toggleFullScreen) window.zorblets.toggleFullScreen();
    else if (stage.requestFullscreen) stage.requestFullscreen();
    canvas.focus();
  });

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
})();
