// Offline play: every file the game fetched from this folder is kept, and served from the cache when
// the network cannot be reached. Online, the network answers first, so a new build shows at once.
const CACHE = 'prospector-v1';
const CORE = ['./', 'index.html', 'prospector.js', 'prospector.wasm', 'prospector.data', 'manifest.webmanifest',
              'icon-256.png', 'icon-512.png'];

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(CORE)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
                      .then((keys) => Promise.all(keys.filter((k) => k !== CACHE).map((k) => caches.delete(k))))
                      .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(fetch(request)
                        .then((response) => {
                          if (response.ok) {
                            const copy = response.clone();
                            caches.open(CACHE).then((cache) => cache.put(request, copy));
                          }
                          return response;
                        })
                        .catch(() => caches.match(request, { ignoreSearch: true })
                                         .then((hit) => hit || Response.error())));
});
