// Keeps the game playable offline: the page and its files are cached when the service worker
// installs, and served from that cache first. A new build carries a new cache name
// (scripts/web-build writes it in), which replaces the old copy once the new one is in.
const CACHE = "marrowind-@BUILD_VERSION@";
const FILES = ["./", "index.html", "index.js", "index.wasm", "index.data", "manifest.webmanifest",
               "icons/icon-192.png", "icons/icon-512.png"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(CACHE).then((c) => c.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("marrowind-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim()));
});

self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  const url = new URL(event.request.url);
  if (url.origin !== self.location.origin) return;
  // The page with its query (test options) is the same page.
  const key = url.pathname.endsWith("/") || url.pathname.endsWith("/index.html") ? "index.html" : event.request;
  event.respondWith(
    caches.open(CACHE).then((c) => c.match(key, {ignoreSearch: true}).then((hit) => hit || fetch(event.request))));
});
