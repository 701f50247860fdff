// Keeps the web app for offline use on the roof. The build writes the list of the app's files
// and a version made from their contents in place of the two markers below.
//  - the app's files: from the cache, filled whole at install (a new version replaces the old
//    cache once it is complete);
//  - maps (/maps/api/staticmap): from the network, their latest answers kept as a fallback for
//    when the network is gone;
//  - anything else: the network.
"use strict";
const version = "@SITE_VERSION@";
const files = [@SITE_FILES@];
const appCache = "dovrel-app-" + version;
const mapCache = "dovrel-maps";
const mapsKept = 60;

self.addEventListener("install", (event) => {
    event.waitUntil(caches.open(appCache).then((cache) => cache.addAll(files)).then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
    event.waitUntil(
        caches.keys()
            .then((names) => Promise.all(names.filter((n) => n.startsWith("dovrel-app-") && n !== appCache).map((n) => caches.delete(n))))
            .then(() => self.clients.claim()));
});

async function mapAnswer(request) {
    const cache = await caches.open(mapCache);
    try {
        const answer = await fetch(request);
        if (answer.ok) {
            await cache.put(request, answer.clone());
            const kept = await cache.keys();
            for (const old of kept.slice(0, Math.max(0, kept.length - mapsKept))) {
                await cache.delete(old);
            }
        }
        return answer;
    } catch (error) {
        const kept = await cache.match(request);
        if (kept) {
            return kept;
        }
        throw error;
    }
}

self.addEventListener("fetch", (event) => {
    const url = new URL(event.request.url);
    if (event.request.method !== "GET" || url.origin !== location.origin) {
        return;
    }
    if (url.pathname.endsWith("/maps/api/staticmap")) {
        event.respondWith(mapAnswer(event.request));
        return;
    }
    event.respondWith(
        caches.match(event.request, { ignoreSearch: true }).then((kept) => kept || fetch(event.request)));
});
