// Keeps the web app for offline use on the roof. The build writes the app's files with the
// SHA-256 of each and a version made from them in place of the two markers below.
//  - the app's files: from the cache, filled whole at install (a new version replaces the old
//    cache once it is complete). A file the page has just downloaded is taken from the browser's
//    HTTP cache when its contents are this build's, so a first visit downloads each file once;
//    any other copy is downloaded again;
//  - maps and their attribution (/maps/api/staticmap, /maps/api/attribution): from the network,
//    their latest answers kept as a fallback for when the network is gone;
//  - anything else: the network.
"use strict";
const version = "@SITE_VERSION@";
const files = {@SITE_FILES@};
const appCache = "dovrel-app-" + version;
const mapCache = "dovrel-maps";
const mapsKept = 60;

async function sha256(buffer) {
    const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", buffer));
    return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
}

// The file's answer whose contents are this build's: the HTTP cache's copy, else the network's.
async function buildsCopy(name, digest) {
    for (const mode of ["force-cache", "reload"]) {
        const answer = await fetch(name, { cache: mode });
        if (answer.ok && (await sha256(await answer.clone().arrayBuffer())) === digest) {
            return answer;
        }
    }
    throw new Error(name + " is not this build's");
}

self.addEventListener("install", (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(appCache);
        await Promise.all(Object.entries(files).map(async ([name, digest]) => cache.put(name, await buildsCopy(name, digest))));
        await self.skipWaiting();
    })());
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
    if (url.pathname.endsWith("/maps/api/staticmap") || url.pathname.endsWith("/maps/api/attribution")) {
        event.respondWith(mapAnswer(event.request));
        return;
    }
    event.respondWith(
        caches.match(event.request, { ignoreSearch: true }).then((kept) => kept || fetch(event.request)));
});
