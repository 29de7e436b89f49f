// No devices: the web backend under node, where the game replays recordings without a page,
// a sound output or input devices. The same calls as library_browser.js, doing nothing.

mergeInto(LibraryManager.library, {
  web_start: function(codes, usages, n) {},
  web_has_display: function() { return 0; },
  web_present: function(pixels, width, height, first, last) {},
  web_set_icon: function(rgba, w, h) {},
  web_take_events: function(keys, max, count) {
    HEAP32[count >> 2] = 0;
    return 0;
  },
  web_take_points: function(xy, max) { return 0; },
  web_show_bindings: function(text) {},
  web_toggle_full_screen: function() {},
  // The data files are looked for in data/ beside the program's script.
  web_executable_dir: function(out, size) { stringToUTF8(__dirname + '/', out, size); },
  web_read_keys: function(out, max) { return 0; },
  web_read_mouse: function(out) { HEAP32.fill(0, out >> 2, (out >> 2) + 4); },
  web_capture_mouse: function(on) {},
  web_gamepad_name: function(name, size) { return 0; },
  web_gamepad_standard: function() { return 0; },
  web_read_gamepad: function(axes, buttons, hat) { return 0; },
  web_audio_open: function(wantedRate) { return 0; },
  web_audio_close: function() {},
  web_yield: function() {},
  web_sleep: function(milliseconds) {},
});
