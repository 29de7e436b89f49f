// Touch controls: a thumb pad (the keys Z X K M), FIRE (Space) and the screens' choices, shown
// from the first touch and hidden again by a key of a real keyboard. Each control presses the
// key it stands for as a keyboard event, so the game, its recordings and replays see keys only.
(function () {
  var panel = document.getElementById('touch');
  var pad = document.getElementById('pad');
  var target = document.getElementById('screen');
  var held = {};      // key code -> how many controls hold it
  var pointers = {};  // pointer id -> {element, keys: [codes]}
  // The pad's eight directions from the right, clockwise (the screen's y grows downwards).
  var padSectors = [['KeyX'], ['KeyX', 'KeyM'], ['KeyM'], ['KeyZ', 'KeyM'], ['KeyZ'], ['KeyZ', 'KeyK'],
                    ['KeyK'], ['KeyX', 'KeyK']];
  var keyNames = {KeyZ: 'z', KeyX: 'x', KeyK: 'k', KeyM: 'm', KeyC: 'c', KeyP: 'p', Space: ' ', Escape: 'Escape',
                  Digit0: '0', Digit1: '1', Digit2: '2', Digit3: '3'};
  var arrows = {KeyZ: 'left', KeyX: 'right', KeyK: 'up', KeyM: 'down'};

  function send(type, code) {
    target.dispatchEvent(new KeyboardEvent(type, {code: code, key: keyNames[code], bubbles: true, cancelable: true}));
  }
  function press(code) {
    held[code] = (held[code] || 0) + 1;
    if (held[code] === 1) send('keydown', code);
  }
  function release(code) {
    if (!held[code]) return;
    if (--held[code] === 0) send('keyup', code);
  }

  // The keys of a finger on the pad: none near its middle, else the sector it points at.
  function padKeys(e) {
    var r = pad.getBoundingClientRect();
    var dx = e.clientX - (r.left + r.width / 2), dy = e.clientY - (r.top + r.height / 2);
    if (Math.hypot(dx, dy) < r.width * 0.12) return [];
    var sector = Math.round(Math.atan2(dy, dx) / (Math.PI / 4));
    return padSectors[(sector + 8) % 8];
  }

  function showHeld() {
    for (var code in arrows) pad.querySelector('.' + arrows[code]).classList.toggle('held', !!held[code]);
    var padTouched = false;
    for (var id in pointers) if (pointers[id].element === pad) padTouched = true;
    pad.classList.toggle('held', padTouched);
  }

  function setKeys(pointer, keys) {
    keys.forEach(press);
    pointer.keys.forEach(release);
    pointer.keys = keys;
    showHeld();
  }

  function down(e) {
    var element = e.target.closest('#pad, #touch button');
    if (!element) return;
    e.preventDefault();
    if (element.setPointerCapture) element.setPointerCapture(e.pointerId);
    var pointer = pointers[e.pointerId] = {element: element, keys: []};
    if (element.dataset.action === 'fullscreen') {
      fullScreen();
    } else {
      element.classList.add('held');
      setKeys(pointer, element === pad ? padKeys(e) : [element.dataset.key]);
    }
  }
  function move(e) {
    var pointer = pointers[e.pointerId];
    if (pointer && pointer.element === pad) setKeys(pointer, padKeys(e));
  }
  function up(e) {
    var pointer = pointers[e.pointerId];
    if (!pointer) return;
    delete pointers[e.pointerId];
    pointer.element.classList.remove('held');
    setKeys(pointer, []);
    // Browsers start sound only on a finger lifted (a touch's first moment does not count).
    if (window.zorblets && window.zorblets.wakeAudio) window.zorblets.wakeAudio();
  }
  function releaseAll() {
    for (var id in pointers) up({pointerId: id});
  }

  // The whole page, controls and all, rather than the picture alone.
  function fullScreen() {
    var root = document.documentElement;
    if (document.fullscreenElement) document.exitFullscreen();
    else if (root.requestFullscreen) root.requestFullscreen().catch(function () {});
  }

  function show(on) {
    if (document.body.classList.contains('touch') === on) return;
    if (!on) releaseAll();
    document.body.classList.toggle('touch', on);
    panel.hidden = !on;
    if (window.zorblets && window.zorblets.layout) window.zorblets.layout();
  }

  panel.addEventListener('pointerdown', down);
  panel.addEventListener('pointermove', move);
  panel.addEventListener('pointerup', up);
  panel.addEventListener('pointercancel', up);
  window.addEventListener('blur', releaseAll);
  window.addEventListener('touchstart', function () { show(true); }, {passive: true, capture: true});
  // A real key hides the controls; the controls' own key events are not trusted ones.
  window.addEventListener('keydown', function (e) { if (e.isTrusted) show(false); }, true);
  // No menu on a long press, no zoom on a double tap.
  document.addEventListener('contextmenu', function (e) {
    if (document.body.classList.contains('touch')) e.preventDefault();
  });
  panel.addEventListener('touchstart', function (e) { e.preventDefault(); }, {passive: false});
  panel.addEventListener('dblclick', function (e) { e.preventDefault(); });
  if (window.matchMedia && window.matchMedia('(hover: none) and (pointer: coarse)').matches) show(true);
})();
