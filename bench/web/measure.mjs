// Measures the web app in headless Chromium: the cold load (empty profile, no cache) up to the
// first frame, on loopback and throttled as a phone on a slow network (1.6 Mbit/s with 150 ms
// latency, the processor 4 times slower), beside the empty module's and the application's files'
// alone (bench/web/floor.html) in the same run; the list screen's frame time while a finger
// scrolls it, and the sky view's while the phone turns over the camera's picture with 20 satellite
// labels (logic and draw calls, then with the canvas rasterised). Prints Markdown tables: the
// site's files as built, then the figures; docs/PERFORMANCE.md holds them and the command.
//   usage: node bench/web/measure.mjs   (after ./test.sh, which builds everything it loads)
//   DOVREL_BENCH_SCREENSHOT=FILE also writes the screens whose frames were timed (FILE with
//   "-list" and "-sky" before its extension).
//   DOVREL_BENCH_SITE=FOLDER measures another build of the site (build/web/site by default);
//   DOVREL_BENCH_FLOOR=FOLDER takes the floors from another folder (build/web/floor).
//   DOVREL_BENCH_LOAD_ONLY=1 times the cold loads only; DOVREL_BENCH_RUNS=N makes N of each
//   (5 by default).
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const env = process.env;
env.DOVREL_NPM_TOOLS ||= path.join(root, "build/npm-tools");
env.DOVREL_MAPD ||= path.join(root, "build/test/mapserver/dovrel-mapd");
env.DOVREL_MAP_DATA ||= path.join(root, "build/map-data");
const { Browsers, orientationOverride } = await import(path.join(root, "tests/web/browser.mjs"));
const { siteFileTable } = await import(path.join(root, "bench/web/siteFiles.mjs"));

const runs = Number(env.DOVREL_BENCH_RUNS || 5);
const browsers = new Browsers();
// The site, with the floors' page and the empty module beside it.
const siteFolder = env.DOVREL_BENCH_SITE || path.join(root, "build/web/site");
const served = path.join(browsers.scratch, "site");
// Their times kept: the map service sends a packed copy only when it is not older than its file.
fs.cpSync(siteFolder, served, { recursive: true, preserveTimestamps: true });
fs.cpSync(env.DOVREL_BENCH_FLOOR || path.join(root, "build/web/floor"), served, { recursive: true, preserveTimestamps: true });
const site = await browsers.serve(served);
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) * p)];
const settle = (ms) => new Promise((done) => setTimeout(done, ms));

// The pages whose cold loads are timed: the application and its two floors.
const loaded = { app: "/", empty: "/floor.html", files: "/floor.html?files" };

// The first frame of each page's cold loads, taken in turns so that all see the same machine;
// their medians.
async function coldLoads(throttled) {
    const times = Object.fromEntries(Object.keys(loaded).map((name) => [name, []]));
    for (let i = 0; i < runs; ++i) {
        for (const [name, address] of Object.entries(loaded)) {
            times[name].push(await coldLoad(throttled, address));
        }
    }
    return Object.fromEntries(Object.entries(times).map(([name, values]) => [name, median(values)]));
}

async function coldLoad(throttled, address) {
    const browser = await browsers.launch();
    const page = await browser.newPage();
    const session = await page.createCDPSession();
    await session.send("Network.enable");
    await session.send("Network.setCacheDisabled", { cacheDisabled: true });
    if (throttled) {
        await session.send("Network.emulateNetworkConditions", {
            offline: false, latency: 150, downloadThroughput: 1.6e6 / 8, uploadThroughput: 750e3 / 8 });
        await session.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    }
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 2 });
    await page.goto(site + address);
    await page.waitForFunction(() => window.Module && Module.dovrelFirstFrameMs !== undefined, { timeout: 60000 });
    const ms = await page.evaluate(() => Module.dovrelFirstFrameMs);
    await browser.close();
    return ms;
}

// The frames drawn while moving runs: logic and draw calls, or with the canvas rasterised.
async function frameTimes(page, rasterise, moving) {
    await page.evaluate((r) => {
        Module.dovrelRasterise = r;
        Module.dovrelFrameTimes = [];
        Module.dovrelFramesDrawn = [];
    }, rasterise);
    await moving();
    const times = await page.evaluate(() => Module.dovrelFrameTimes.filter((t, i) => Module.dovrelFramesDrawn[i]));
    return { median: median(times), p95: percentile(times, 0.95), frames: times.length };
}

// The list scrolled by a finger, down and up a screen a second for 3 s: every frame is drawn
// (a still screen is not).
async function scrollList(page) {
    for (const [from, to] of [[800, 200], [200, 800], [800, 200]]) {
        await page.mouse.move(270, from);
        await page.mouse.down();
        for (let step = 1; step <= 30; ++step) {
            await page.mouse.move(270, from + ((to - from) * step) / 30);
            await settle(1000 / 30);
        }
        await page.mouse.up();
    }
}

// Taps the shown button bound to an operation once it stands still (the screen's fade-in).
async function tapShown(page, operation) {
    for (let tries = 0; tries < 40; ++tries) {
        // Canvas pixels, the page's in CSS pixels.
        const where = () => page.evaluate((w) => {
            const area = JSON.parse(Module.ccall("dovrelShownButton", "string", ["string"], [w]));
            const r = devicePixelRatio;
            return area && { x: area.x / r, y: area.y / r, width: area.width / r, height: area.height / r };
        }, operation);
        if ((await where())?.width > 0) {
            await settle(2500);
            const at = await where();
            await page.mouse.click(at.x + at.width / 2, at.y + at.height / 2);
            return;
        }
        await settle(500);
    }
    throw new Error("no shown button " + operation);
}


// The sky view from the tools menu over the fake camera, with 20 favourites along the arc seen
// from the default site and no chosen satellite; the phone turns 40 degrees along the arc and back
// in 3 s.
async function openSkyView() {
    const browser = await browsers.launch(["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"]);
    await browser.defaultBrowserContext().overridePermissions(site, ["geolocation", "accelerometer", "gyroscope", "magnetometer"]);
    const page = await browsers.newPage(browser);
    const point = await orientationOverride(page);
    await point(160, 30);
    await page.setGeolocation({ latitude: 48.858258, longitude: 2.295202, accuracy: 5 });
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 2 });
    await page.goto(site + "/");
    const favourites = Array.from({ length: 20 }, (_, i) => `Bench ${i + 1};${(5 + i * 1.5).toFixed(1)};E|`).join("");
    await page.evaluate((text) => {
        localStorage.setItem("dovrel:favorisSatellitesList", "s:" + text);
        // A user who has seen the list and the sky view before reaches the tools at once.
        localStorage.setItem("dovrel:isListSceneVisited", "i:0");
        localStorage.setItem("dovrel:isRASceneVisited", "i:0");
    }, favourites);
    await page.reload();
    await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
    await tapShown(page, "ToolsBtnDown");
    await tapShown(page, "SatellitesPressed");
    await settle(4000); // the fade-in, the camera's first pictures
    const turn = async () => {
        for (const [from, to] of [[140, 180], [180, 140]]) {
            for (let step = 1; step <= 45; ++step) {
                await point(from + ((to - from) * step) / 45, 30);
                await settle(1000 / 30);
            }
        }
    };
    return { page, turn };
}

console.log(siteFileTable(siteFolder) + "\n");
const loopback = await coldLoads(false);
const throttled = await coldLoads(true);
const ms = (v) => v.toFixed(1) + " ms";
const beside = (l) => `${ms(l.app)}; empty module ${ms(l.empty)}, ratio ${(l.app / l.empty).toFixed(2)}; ` +
    `its files alone ${ms(l.files)}, ratio ${(l.app / l.files).toFixed(2)}`;
console.log(`| measure | value |\n| --- | --- |`);
console.log(`| first frame after a cold load, loopback (median of ${runs}) | ${beside(loopback)} |`);
console.log(`| first frame after a cold load, 1.6 Mbit/s + 150 ms, CPU / 4 (median of ${runs}) | ${beside(throttled)} |`);
if (env.DOVREL_BENCH_LOAD_ONLY) {
    await browsers.close();
    process.exit(0);
}

const page = await browsers.newPage(await browsers.launch());
await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 2 }); // a 1080 x 1920 canvas
await page.goto(site + "/");
await settle(5500); // the splash, then the main screen's fade-in
await page.mouse.click(270, 798); // the satellite button
await settle(6000); // the fade, then the list's buttons one a frame
const list = await frameTimes(page, false, () => scrollList(page));
const rasterised = await frameTimes(page, true, () => scrollList(page));
const screen = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
const screenshot = async (shown, name) => {
    if (env.DOVREL_BENCH_SCREENSHOT) {
        await shown.screenshot({ path: env.DOVREL_BENCH_SCREENSHOT.replace(/(\.[a-z]+)?$/, `-${name}$1`) });
    }
};
await screenshot(page, "list");

const sky = await openSkyView();
const skyFrames = await frameTimes(sky.page, false, sky.turn);
const skyRasterised = await frameTimes(sky.page, true, sky.turn);
await screenshot(sky.page, "sky");
await browsers.close();

console.log(`| list screen frame at ${screen.join(" x ")}, scrolled: logic and draw calls (median, p95 of the ${list.frames} frames drawn) | ${ms(list.median)}, ${ms(list.p95)} |`);
console.log(`| list screen frame, scrolled, rasterised (median, p95 of the ${rasterised.frames} frames drawn) | ${ms(rasterised.median)}, ${ms(rasterised.p95)} |`);
console.log(`| sky view frame at ${screen.join(" x ")}, camera picture and 20 favourites' labels, turning: logic and draw calls (median, p95 of the ${skyFrames.frames} frames drawn) | ${ms(skyFrames.median)}, ${ms(skyFrames.p95)} |`);
console.log(`| sky view frame, turning, rasterised (median, p95 of the ${skyRasterised.frames} frames drawn) | ${ms(skyRasterised.median)}, ${ms(skyRasterised.p95)} |`);
