// Touch controls: a thumb pad (steering), FIRE and the screens' choices, shown from the first
// touch and hidden again by a key of a real keyboard. Each control stands for one of the game's
// actions (data-action) and presses the first key the player has bound to it (the bindings the
// game hands the page), as a keyboard event: so the game, its recordings and replays see keys
// only. The sound button presses the mute key; full screen and options are the page's own.
(function () {
  var panel = document.getElementById('touch');
  var pad = document.getElementById('pad');
  var target = document.getElementById('screen');
  var held = {};      // key code -> how many controls hold it
  var pointers = {};  // pointer id -> {element, actions: [names], keys: [codes]}
  // The pad's eight directions from the right, clockwise (the screen's y grows downwards).
  var padSectors = [['right'], ['right', 'down'], ['down'], ['left', 'down'], ['left'], ['left', 'up'],
                    ['up'], ['right', 'up']];
  var arrows = ['left', 'right', 'up', 'down'];

  // The key an action's control presses now: the first bound to it; none when it has none.
  function keyOf(action) {
    var bindings = window.zorblets && window.zorblets.bindings;
    var codes = bindings && bindings[action];
    return codes && codes.length ? codes[0] : null;
  }

  // What the key would type, as a keyboard would say it (the game reads the code alone).
  function keyName(code) {
    var m = /^(?:Key|Digit)(.)$/.exec(code);
    return m ? m[1].toLowerCase() : code === 'Space' ? ' ' : code;
  }

  function send(type, code) {
    target.dispatchEvent(new KeyboardEvent(type, {code: code, key: keyName(code), bubbles: true, cancelable: true}));
  }
  function press(code) {
    held[code] = (held[code] || 0) + 1;
    if (held[code] === 1) send('keydown', code);
  }
  function release(code) {
    if (!held[code]) return;
    if (--held[code] === 0) send('keyup', code);
  }

  // The actions of a finger on the pad: none near its middle, else the sector it points at.
  function padActions(e) {
    var r = pad.getBoundingClientRect();
    var dx = e.clientX - (r.left + r.width / 2), dy = e.clientY - (r.top + r.height / 2);
    if (Math.hypot(dx, dy) < r.width * 0.12) return [];
    var sector = Math.round(Math.atan2(dy, dx) / (Math.PI / 4));
    return padSectors[(sector + 8) % 8];
  }

  function showHeld() {
    var padTouched = false, steering = {};
    for (var id in pointers) {
      if (pointers[id].element !== pad) continue;
      padTouched = true;
      pointers[id].actions.forEach(function (a) { steering[a] = true; });
    }
    arrows.forEach(function (a) { pad.querySelector('.' + a).classList.toggle('held', !!steering[a]); });
    pad.classList.toggle('held', padTouched);
  }

  // The pointer holds the keys of these actions from now on (codes: the keys themselves).
  function setActions(pointer, actions, codes) {
    var keys = codes || [];
    if (!codes) actions.forEach(function (a) { if (keyOf(a)) keys.push(keyOf(a)); });
    keys.forEach(press);
    pointer.keys.forEach(release);
    pointer.actions = actions;
    pointer.keys = keys;
    showHeld();
  }

  function down(e) {
    var element = e.target.closest('#pad, #touch button');
    if (!element) return;
    e.preventDefault();
    if (element.setPointerCapture) element.setPointerCapture(e.pointerId);
    var pointer = pointers[e.pointerId] = {element: element, actions: [], keys: []};
    if (element.dataset.page === 'fullscreen') {
      fullScreen();
    } else if (element.dataset.page === 'options') {
      if (window.zorblets && window.zorblets.pressOptions) window.zorblets.pressOptions();
    } else {
      element.classList.add('held');
      if (element === pad) setActions(pointer, padActions(e));
      else if (element.dataset.action) setActions(pointer, [element.dataset.action]);
      else setActions(pointer, [], [element.dataset.key]);
    }
  }
  function move(e) {
    var pointer = pointers[e.pointerId];
    if (pointer && pointer.element === pad) setActions(pointer, padActions(e));
  }
  function up(e) {
    var pointer = pointers[e.pointerId];
    if (!pointer) return;
    delete pointers[e.pointerId];
    pointer.element.classList.remove('held');
    setActions(pointer, [], []);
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
