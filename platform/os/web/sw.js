// Keeps the page's files in the browser, so a second visit starts at once
// and without the network. The build puts its own name on the store: a new
// build's files replace the old ones the visit after it is installed.
"use strict";
const STORE = "game-@BUILD@";
const FILES = ["./", "index.html", "page.js", "game.js", "game.wasm", "game.data", "icon.png",
               "manifest.webmanifest", "icons/game-128.png", "icons/game-256.png", "icons/game.svg"];

self.addEventListener("install", (event) => {
  event.waitUntil(caches.open(STORE).then((store) => store.addAll(FILES)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names.filter((n) => n !== STORE).map((n) => caches.delete(n))))
    .then(() => self.clients.claim()));
});

// The page's own files from the store (a query such as "?level" names the
// same file); anything else, and a file not yet kept, from the network.
self.addEventListener("fetch", (event) => {
  if (event.request.method !== "GET") return;
  event.respondWith(caches.open(STORE)
    .then((store) => store.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
