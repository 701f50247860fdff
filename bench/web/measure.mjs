// Measures the web app in headless Chromium: the cold load (empty profile, no cache) up to the
// first frame, on loopback and throttled (9 Mbit/s with 40 ms latency, the processor 4 times
// slower), and the list screen's frame time while a finger scrolls it (logic and draw calls, then
// with the canvas rasterised). Prints a Markdown table; docs/PERFORMANCE.md holds the figures and the command.
//   usage: node bench/web/measure.mjs   (after ./test.sh, which builds everything it loads)
//   DOVREL_BENCH_SCREENSHOT=FILE also writes the screen whose frames were timed.
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../..");
const env = process.env;
env.DOVREL_NPM_TOOLS ||= path.join(root, "build/npm-tools");
env.DOVREL_MAPD ||= path.join(root, "build/test/mapserver/dovrel-mapd");
env.DOVREL_MAP_DATA ||= path.join(root, "build/map-data");
const { Browsers } = await import(path.join(root, "tests/web/browser.mjs"));

const runs = 5;
const browsers = new Browsers();
const site = await browsers.serve(path.join(root, "build/web/site"));
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const percentile = (values, p) => [...values].sort((a, b) => a - b)[Math.floor((values.length - 1) * p)];
const settle = (ms) => new Promise((done) => setTimeout(done, ms));

async function coldLoad(throttled) {
    const times = [];
    for (let i = 0; i < runs; ++i) {
        const browser = await browsers.launch();
        const page = await browser.newPage();
        const session = await page.createCDPSession();
        await session.send("Network.enable");
        await session.send("Network.setCacheDisabled", { cacheDisabled: true });
        if (throttled) {
            await session.send("Network.emulateNetworkConditions", {
                offline: false, latency: 40, downloadThroughput: 9e6 / 8, uploadThroughput: 9e6 / 8 });
            await session.send("Emulation.setCPUThrottlingRate", { rate: 4 });
        }
        await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 2 });
        await page.goto(site + "/");
        await page.waitForFunction(() => window.Module && Module.dovrelFirstFrameMs !== undefined, { timeout: 60000 });
        times.push(await page.evaluate(() => Module.dovrelFirstFrameMs));
        await browser.close();
    }
    return median(times);
}

// The list scrolled by a finger, down and up a screen a second for 3 s: every frame is drawn
// (a still screen is not).
async function frameTimes(page, rasterise) {
    await page.evaluate((r) => {
        Module.dovrelRasterise = r;
        Module.dovrelFrameTimes = [];
        Module.dovrelFramesDrawn = [];
    }, rasterise);
    for (const [from, to] of [[800, 200], [200, 800], [800, 200]]) {
        await page.mouse.move(270, from);
        await page.mouse.down();
        for (let step = 1; step <= 30; ++step) {
            await page.mouse.move(270, from + ((to - from) * step) / 30);
            await settle(1000 / 30);
        }
        await page.mouse.up();
    }
    const times = await page.evaluate(() => Module.dovrelFrameTimes.filter((t, i) => Module.dovrelFramesDrawn[i]));
    return { median: median(times), p95: percentile(times, 0.95), frames: times.length };
}

const loopback = await coldLoad(false);
const throttled = await coldLoad(true);

const page = await browsers.newPage(await browsers.launch());
await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 2 }); // a 1080 x 1920 canvas
await page.goto(site + "/");
await settle(5500); // the splash, then the main screen's fade-in
await page.mouse.click(270, 798); // the satellite button
await settle(6000); // the fade, then the list's buttons one a frame
const list = await frameTimes(page, false);
const rasterised = await frameTimes(page, true);
const screen = await page.evaluate(() => [Module.canvas.width, Module.canvas.height]);
if (env.DOVREL_BENCH_SCREENSHOT) {
    await page.screenshot({ path: env.DOVREL_BENCH_SCREENSHOT });
}
await browsers.close();

const ms = (v) => v.toFixed(1) + " ms";
console.log(`| measure | value |\n| --- | --- |`);
console.log(`| first frame after a cold load, loopback (median of ${runs}) | ${ms(loopback)} |`);
console.log(`| first frame after a cold load, 9 Mbit/s + 40 ms, CPU / 4 (median of ${runs}) | ${ms(throttled)} |`);
console.log(`| list screen frame at ${screen.join(" x ")}, scrolled: logic and draw calls (median, p95 of the ${list.frames} frames drawn) | ${ms(list.median)}, ${ms(list.p95)} |`);
console.log(`| list screen frame, scrolled, rasterised (median, p95 of the ${rasterised.frames} frames drawn) | ${ms(rasterised.median)}, ${ms(rasterised.p95)} |`);
