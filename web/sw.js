// The page's offline copy: every file of one build in a cache named after the build, so that
// once loaded the game starts and plays with the server gone. A new build's worker (the list
// below changes with any file) fills its own cache, then drops the older ones.
var BUILD = 'unbuilt';
var FILES = [];
var CACHE = 'zorblets-' + BUILD;

self.addEventListener('install', function (e) {
  e.waitUntil(caches.open(CACHE).then(function (cache) {
    // Past the browser's own cache, which may still hold an older build's files.
    return cache.addAll(FILES.map(function (f) { return new Request(f, {cache: 'reload'}); }));
  }).then(function () { return self.skipWaiting(); }));
});

self.addEventListener('activate', function (e) {
  e.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (n) { return /^zorblets-/.test(n) && n !== CACHE; })
                            .map(function (n) { return caches.delete(n); }));
  }).then(function () { return self.clients.claim(); }));
});

// Every file from the one build's cache, so the page never mixes two builds; the page itself
// whatever options its address carries. Anything else goes to the network.
self.addEventListener('fetch', function (e) {
  var request = e.request;
  if (request.method !== 'GET') return;
  var page = request.mode === 'navigate';
  e.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(page ? new URL('index.html', self.registration.scope).href : request, {ignoreSearch: page});
  }).then(function (cached) { return cached || fetch(request); }));
});
