// The page around the game: the loading indicator, the canvas at a whole-number scale, the
// full-screen button, and plain words when the browser lacks what the game needs.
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
    window.zorblets.state = 'failed';
    overlay.hidden = false;
    status.className = 'error';
    status.textContent = text;
    progress.hidden = true;
  }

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

  // Options as on the command line, from the address: index.html?--nosound
  var args = location.search.length > 1 ? decodeURIComponent(location.search.slice(1)).split('&') : [];

  window.Module = {
    canvas: canvas,
    arguments: args,
    print: function (text) { console.log(text); },
    printErr: function (text) { console.warn(text); },
    setStatus: function (text) {
      // "Downloading data... (done/total)" while the data files arrive.
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
      if (m) progress.value = Number(m[1]) / Number(m[2]);
      if (text) status.textContent = text.replace(/\s*\(.*\)$/, '…');
    },
    onRuntimeInitialized: function () {
      window.zorblets.state = 'running';
      overlay.hidden = true;
      canvas.focus();
    },
    onExit: function (code) {
      window.zorblets.state = 'ended';
      window.zorblets.exitCode = code;
      overlay.hidden = false;
      progress.hidden = true;
      status.innerHTML = '';
      var again = document.createElement('button');
      again.textContent = 'Play again';
      again.addEventListener('click', function () { location.reload(); });
      status.append('The game has ended. ', again);
    },
    onAbort: function (what) {
      fail('The game stopped with an error: ' + what);
    },
  };
  var script = document.createElement('script');
  script.src = 'zorblets.js';
  script.onerror = function () { fail('The game could not be loaded from the server.'); };
  document.body.appendChild(script);
})();
