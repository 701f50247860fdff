// The web app in headless Chromium: the packaged scenarios as they run natively, reading and
// writing localStorage, their screenshots compared with the native ones; the application offline
// after a first visit; and each device service of the browser through the service probe, with
// the DevTools protocol standing in for the phone (geolocation, orientation sensors, a camera).
import { after, afterEach, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import path from "node:path";

import { Browsers, orientationEvents, orientationOverride } from "./browser.mjs";
import { pageEngine, tapShown as tapButton } from "./engines.mjs";

const env = process.env;
const web = env.DOVREL_WEB_BUILD;
const shots = env.DOVREL_WEB_SCREENSHOTS;
const browsers = new Browsers();
const scratch = browsers.scratch;
const serve = (folder, options) => browsers.serve(folder, options);
const launch = (extra) => browsers.launch(extra);
const newPage = (browser) => browsers.newPage(browser);

// Plays a packaged scenario in the page; its result and screenshots (name and PNG bytes).
async function playScenario(page, site, name) {
    await page.setViewport({ width: 540, height: 960 });
    await page.goto(`${site}/?scenario=${name}`);
    await page.waitForFunction(() => window.Module && Module.dovrelScenario, { timeout: 120000 });
    return page.evaluate(() => ({
        status: Module.dovrelScenario.status,
        output: Module.dovrelScenario.output,
        screenshots: (Module.dovrelScreenshots || []).map((s) => ({ name: s.name, png: s.png })),
        storage: Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])),
    }));
}

// The same scenario played natively against the same map service, in the same language, its
// screenshots in a folder of their own.
function playNatively(name, site, language) {
    const folder = fs.mkdtempSync(path.join(scratch, `native-${name}-`));
    const run = spawnSync(env.DOVREL_NATIVE, ["--scenario", path.join(env.DOVREL_RESOURCES, "scenarios", `${name}.txt`),
                                              "--screenshots", folder],
                          { env: { ...env, DOVREL_PREFS: path.join(folder, "prefs.sqlite"), DOVREL_STATICMAP_ENDPOINT: site,
                                   DOVREL_LANGUAGE: language },
                            encoding: "utf8" });
    assert.equal(run.status, 0, run.stdout + run.stderr);
    return folder;
}

const settleFor = (ms) => new Promise((done) => setTimeout(done, ms));

// The centres of the static maps the page asks for, as it asks.
function recordMapCentres(page) {
    const centres = [];
    page.on("request", (request) => {
        const url = new URL(request.url());
        if (url.pathname.endsWith("/maps/api/staticmap")) {
            centres.push(url.searchParams.get("center"));
        }
    });
    return centres;
}

// Whether a map centred at a place starting with prefix is asked for within tries x 100 ms.
async function mapAskedAt(centres, prefix, tries) {
    const asked = () => centres.some((c) => c && c.startsWith(prefix));
    for (let i = 0; i < tries && !asked(); ++i) {
        await settleFor(100);
    }
    return asked();
}


// Taps each of the running application's buttons (operations or labels) in turn, as a finger
// would (engines.mjs).
async function tapShown(page, ...whats) {
    for (const what of whats) {
        await tapButton(pageEngine(page), what, shots);
    }
}
// From the main screen to the sky view, Astra 1KR chosen.
const toSkyView = ["SelectSatScene", "Astra 1KR", "StartInstallation", "CommencerPressed"];

async function difference(page, pngA, pngB) {
    return page.evaluate(async (a, b) => {
        const load = (url) => new Promise((done) => { const i = new Image(); i.onload = () => done(i); i.src = url; });
        const [ia, ib] = await Promise.all([load(a), load(b)]);
        if (ia.width !== ib.width || ia.height !== ib.height) {
            return { sizes: [ia.width, ia.height, ib.width, ib.height] };
        }
        const pixels = (img) => {
            const c = new OffscreenCanvas(img.width, img.height);
            const ctx = c.getContext("2d");
            ctx.drawImage(img, 0, 0);
            return ctx.getImageData(0, 0, img.width, img.height).data;
        };
        const pa = pixels(ia), pb = pixels(ib);
        let sum = 0, far = 0;
        for (let i = 0; i < pa.length; i += 4) {
            let most = 0;
            for (let c = 0; c < 3; ++c) {
                const d = Math.abs(pa[i + c] - pb[i + c]);
                sum += d;
                most = Math.max(most, d);
            }
            far += most > 64 ? 1 : 0;
        }
        return { mean: sum / (pa.length / 4 * 3), far: far / (pa.length / 4) };
    }, pngA, pngB);
}

after(() => browsers.close());

// A copy of the web app with the settings.json given, served on its own.
async function serveWithSettings(settingsJson) {
    const folder = fs.mkdtempSync(path.join(scratch, "site-"));
    fs.cpSync(path.join(web, "site"), folder, { recursive: true });
    fs.writeFileSync(path.join(folder, "settings.json"), settingsJson);
    return serve(folder);
}

// A copy of the web app whose settings.json sets the language, served on its own.
const serveInLanguage = (language) => serveWithSettings(JSON.stringify({ DOVREL_LANGUAGE: language }));

describe("the web app", () => {
    afterEach(() => browsers.closeBrowsers());
    let site;
    before(async () => {
        site = await serve(path.join(web, "site"));
    });

    // The road of one installation in both languages among them.
    const scenarios = [
        ["demo", "En"], ["list", "En"], ["main", "En"], ["skychart", "En"],
        ["journey-en", "En"], ["journey-fr", "Fr"],
    ];
    for (const [name, language] of scenarios) {
        test(`the ${name} scenario passes as it does natively, its screens alike`, async () => {
            const where = language === "En" ? site : await serveInLanguage(language);
            const page = await newPage(await launch());
            const result = await playScenario(page, where, name);
            assert.equal(result.status, 0, result.output + page.output.join("\n"));
            assert.match(result.output, /scenario: \d+ passed, 0 failed/);
            assert.equal(result.storage["dovrel:notFirstExecution"], "i:0");
            if (name !== "main") {
                assert.equal(result.storage["dovrel:satName"], "s:Astra 1KR");
                assert.equal(result.storage["dovrel:satLongitude"], "f:19.2");
                assert.equal(result.storage["dovrel:satEW"], "s:E");
            }

            const native = playNatively(name, where, language);
            fs.mkdirSync(path.join(shots, name), { recursive: true });
            assert.ok(result.screenshots.length > 0);
            for (const shot of result.screenshots) {
                fs.writeFileSync(path.join(shots, name, `${shot.name}.png`), Buffer.from(shot.png.split(",")[1], "base64"));
                const theirs = "data:image/png;base64," + fs.readFileSync(path.join(native, `${shot.name}.png`)).toString("base64");
                const d = await difference(page, shot.png, theirs);
                assert.equal(d.sizes, undefined, `${shot.name}: sizes ${d.sizes}`);
                // Text is rasterised by the browser and by FreeType: edges differ, layout not.
                assert.ok(d.mean < 4 && d.far < 0.02, `${shot.name}: mean ${d.mean}, far ${d.far}`);
            }
        });
    }

    test("the map follows the browser's location: the site moves to the geolocation override", async () => {
        const browser = await launch();
        await browser.defaultBrowserContext().overridePermissions(site, ["geolocation"]);
        const page = await newPage(browser);
        const centres = recordMapCentres(page);
        await page.setGeolocation({ latitude: 45.5017, longitude: -73.5673, accuracy: 10 });
        await page.setViewport({ width: 540, height: 960 });
        await page.goto(site + "/");
        await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
        assert.ok(await mapAskedAt(centres, "45.50", 300), `map centres: ${centres.join(" ")}`);
        fs.mkdirSync(shots, { recursive: true });
        await page.screenshot({ path: path.join(shots, "app-at-fix.png") });
    });

    // The application on the browser's location and orientation sensors, Astra 1KR chosen from
    // the default site: the phone turned away, then aimed, the compass reading magnetic north.
    async function aimingSession(extra) {
        const angles = spawnSync(env.DOVREL_NATIVE, ["angles", "48.858258", "2.295202", "19.2E"], { encoding: "utf8" }).stdout;
        const read = (name) => parseFloat(new RegExp(`^${name}: (-?[0-9.]+)`, "m").exec(angles)[1]);
        const browser = await launch(extra);
        // The permissions given are the only ones: the motion sensors' too, or Chromium sends no
        // orientation (and the site check says there is no gyroscope).
        await browser.defaultBrowserContext().overridePermissions(
            site, ["geolocation", "accelerometer", "gyroscope", "magnetometer"]);
        const page = await newPage(browser);
        await page.setGeolocation({ latitude: 48.858258, longitude: 2.295202, accuracy: 5 });
        const point = await orientationOverride(page);
        const magneticAzimuth = read("azimuth") - read("declination");
        await point(magneticAzimuth - 60, 18); // away from the satellite
        await page.setViewport({ width: 540, height: 960 });
        await page.goto(site + "/");
        await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
        await tapShown(page, "SelectSatScene", "Astra 1KR");
        return { page, point, magneticAzimuth, elevation: read("elevation") };
    }

    test("the guided installation on the browser's sensors: the sky view vibrates aimed, the compass guide sounds its tone", async () => {
        const { page, point, magneticAzimuth, elevation } =
            await aimingSession(["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"]);
        await tapShown(page, "StartInstallation", "CommencerPressed");
        await settleFor(4000); // the sky view's fade-in
        assert.equal(await page.evaluate(() => Module.dovrelVibrations || 0), 0);
        await point(magneticAzimuth, elevation);
        await page.waitForFunction(() => (Module.dovrelVibrations || 0) >= 1, { timeout: 15000 });
        assert.ok(await page.evaluate(() => [...(Module.dovrelVideos || new Map()).values()].some((v) => v.readyState >= 2)),
                  "the camera's video plays under the sky view");
        await settleFor(1000);
        fs.mkdirSync(shots, { recursive: true });
        await page.screenshot({ path: path.join(shots, "app-sky-view-aimed.png") });
        // The browser reports no field of view: the phones' default, corrected a degree and kept.
        await tapShown(page, "FieldOfViewPlus");
        assert.equal(await page.evaluate(() => localStorage.getItem("dovrel:cameraFieldOfView")), "f:56");

        // On through the plumb line, polarisation and elevation steps to the compass guide.
        await point(magneticAzimuth - 60, 0);
        for (const step of ["Next", "HideFilHelp", "NextBtnPressed", "NextBtnPressed", "NextBtnPressed", "CommencerPressed"]) {
            await tapShown(page, step);
            await settleFor(4000);
        }
        const plays = () => page.evaluate(() => Module.dovrelAudio.plays.map((p) => `${p.name}${p.loop ? " loop" : ""}`));
        assert.ok((await plays()).includes("tones/beep"), (await plays()).join(", "));
        assert.ok(!(await plays()).includes("tones/continuous loop"));
        await point(magneticAzimuth, 0); // upright, its back towards the azimuth
        await settleFor(3000);
        await page.screenshot({ path: path.join(shots, "app-compass-guide-aimed.png") });
        await page.waitForFunction(() => Module.dovrelAudio.plays.some((p) => p.name === "tones/continuous" && p.loop),
                                   { timeout: 15000 });
    });

    // Held up at the chosen satellite, never lying screen up, where the declination is large:
    // the sky view stands against true north from the first frame, on Android's absolute
    // orientation and on iOS's relative one anchored by its compass heading.
    const places = [["Cape Town", -33.9249, 18.4241], ["Reykjavik", 64.1466, -21.9426]];
    for (const style of ["android", "ios"]) {
        for (const [place, latitude, longitude] of places) {
            test(`${style}-style orientation at ${place}: the sky view's ring closes held up at the satellite`, async () => {
                const angles = spawnSync(env.DOVREL_NATIVE, ["angles", String(latitude), String(longitude), "19.2E"],
                                         { encoding: "utf8" }).stdout;
                const read = (name) => parseFloat(new RegExp(`^${name}: (-?[0-9.]+)`, "m").exec(angles)[1]);
                const browser = await launch();
                await browser.defaultBrowserContext().overridePermissions(site, ["geolocation"]);
                const page = await newPage(browser);
                const centres = recordMapCentres(page);
                await page.setGeolocation({ latitude, longitude, accuracy: 5 });
                const aim = await orientationEvents(page, style, 123);
                const magneticAzimuth = read("magnetic azimuth");
                await page.setViewport({ width: 540, height: 960 });
                await page.goto(site + "/");
                await aim(magneticAzimuth + 60, 20); // held up, away from the satellite
                await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
                await mapAskedAt(centres, String(latitude).slice(0, 5), 100);
                await tapShown(page, ...toSkyView);
                await settleFor(4000); // the sky view's fade-in
                assert.equal(await page.evaluate(() => Module.dovrelVibrations || 0), 0);
                await aim(magneticAzimuth, read("elevation"));
                await page.waitForFunction(() => (Module.dovrelVibrations || 0) >= 1, { timeout: 15000 });
                fs.mkdirSync(shots, { recursive: true });
                await page.screenshot({ path: path.join(shots, `app-sky-view-${style}-${place.replace(" ", "-")}.png`) });
            });
        }
    }

    test("orientation without any heading: the sky view says so and shows no satellite", async () => {
        const browser = await launch();
        await browser.defaultBrowserContext().overridePermissions(site, ["geolocation"]);
        const page = await newPage(browser);
        await page.setGeolocation({ latitude: 48.858258, longitude: 2.295202, accuracy: 5 });
        const aim = await orientationEvents(page, "relative", 40);
        await page.setViewport({ width: 540, height: 960 });
        await page.goto(site + "/");
        await aim(200, 30);
        await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
        await tapShown(page, ...toSkyView);
        const shown = await page.waitForFunction(
            () => Module.ccall("dovrelShownText", "string", ["string"], ["No compass in this browser"]) === "yes",
            { timeout: 30000 }).then(() => "yes", () => "no");
        assert.equal(shown, "yes", page.output.join("\n"));
        await page.screenshot({ path: path.join(shots, "app-sky-view-no-north.png") });
    });

    test("the back button is the application's back key; after Quit a page of ours, and back leaves at once", async () => {
        const browser = await launch();
        await browser.defaultBrowserContext().overridePermissions(site, ["geolocation"]);
        const page = await newPage(browser);
        await page.setGeolocation({ latitude: 48.858258, longitude: 2.295202, accuracy: 5 });
        await page.setViewport({ width: 540, height: 960 });
        await page.goto(site + "/");
        await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
        await page.reload(); // a reload finds its history entry there: no second one
        await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
        // Through the sky view, after which the tools menu opens from the main screen; without
        // orientation sensors the site check first says that there is no gyroscope.
        await tapShown(page, "SelectSatScene", "Astra 1KR", "StartInstallation", "CloseAlerte", "CommencerPressed");
        await settleFor(3000);
        const backs = [];
        for (const then of ["ToolsBtnDown", "ExitPressed", "ExitConfirmPressed"]) {
            await page.goBack(); // the sky view's back, the main screen's tools, the menu's exit
            backs.push(await page.evaluate(() => history.length));
            if (then !== "ExitConfirmPressed") {
                await page.waitForFunction((w) => {
                    const area = JSON.parse(Module.ccall("dovrelShownButton", "string", ["string"], [w]));
                    return area && area.width > 0;
                }, { timeout: 30000 }, then);
                await settleFor(2500);
            }
        }
        assert.deepEqual(backs, [backs[0], backs[0], backs[0]]); // one entry of ours, however many backs
        assert.ok(page.url().startsWith(site));
        await tapShown(page, "ExitConfirmPressed");
        await page.waitForFunction(() => window.Module && Module.dovrelEnded, { timeout: 10000 });
        const closed = await page.evaluate(() => ({ hidden: document.getElementById("message").hidden,
                                                    text: document.getElementById("message").textContent }));
        assert.equal(closed.hidden, false);
        assert.match(closed.text, /Dovrel is closed/);
        assert.match(closed.text, /Start again/);
        fs.mkdirSync(shots, { recursive: true });
        await page.screenshot({ path: path.join(shots, "app-closed.png") });
        await settleFor(500);
        await page.goBack();
        assert.equal(page.url(), "about:blank");
    });

    test("location refused by the browser: the message says to allow it for the site", async () => {
        const browser = await launch(["--use-fake-device-for-media-stream"]);
        const context = browser.defaultBrowserContext();
        await context.overridePermissions(site, []);
        const page = await newPage(browser);
        const shows = (text) => page.evaluate((t) => Module.ccall("dovrelShownText", "string", ["string"], [t]) === "yes", text);
        await page.setViewport({ width: 540, height: 960 });
        await page.goto(site + "/");
        await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
        await page.waitForFunction(() => Module.ccall("dovrelShownText", "string", ["string"], ["Allow location for this site"]) === "yes",
                                   { timeout: 30000 });
        assert.ok(!(await shows("location service")));
        fs.mkdirSync(shots, { recursive: true });
        await page.screenshot({ path: path.join(shots, "app-location-refused.png") });
    });

    test("the camera refused by the browser: the sky chart's note says to allow it for the site", async () => {
        const browser = await launch(["--use-fake-device-for-media-stream"]); // a camera, no permission
        await browser.defaultBrowserContext().overridePermissions(site, ["geolocation"]);
        const page = await newPage(browser);
        await page.setGeolocation({ latitude: 48.858258, longitude: 2.295202, accuracy: 5 });
        const aim = await orientationEvents(page, "android");
        await page.setViewport({ width: 540, height: 960 });
        await page.goto(site + "/");
        await aim(150, 30);
        await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
        await tapShown(page, ...toSkyView);
        await page.waitForFunction(() => Module.ccall("dovrelShownText", "string", ["string"],
                                                      ["Allow the camera for this site"]) === "yes", { timeout: 20000 });
        fs.mkdirSync(shots, { recursive: true });
        await page.screenshot({ path: path.join(shots, "app-camera-refused.png") });
    });

    test("a first visit logs no console error and fetches each file once; the fix's map once", async () => {
        const browser = await launch();
        await browser.defaultBrowserContext().overridePermissions(site, ["geolocation"]);
        const page = await browser.newPage();
        const errors = [];
        const fetched = new Map();
        page.on("console", (m) => { if (m.type() === "error") errors.push(m.text()); });
        page.on("pageerror", (e) => errors.push("page error: " + e.message));
        page.on("response", (r) => { if (r.status() >= 400) errors.push(`${r.status()} ${r.url()}`); });
        // Every request that reached the network, the worker's own included.
        const session = await page.createCDPSession();
        await session.send("Network.enable");
        const count = (url) => fetched.set(url, (fetched.get(url) || 0) + 1);
        browser.on("targetcreated", async (target) => {
            if (target.type() === "service_worker") {
                const worker = await target.createCDPSession();
                worker.on("Network.responseReceived", (e) => {
                    if (e.response.status === 200 && !e.response.fromDiskCache) {
                        count(e.response.url);
                    }
                });
                await worker.send("Network.enable").catch(() => {});
                await worker.send("Runtime.runIfWaitingForDebugger").catch(() => {});
            }
        });
        session.on("Network.responseReceived", (e) => {
            if (e.response.status === 200 && !e.response.fromDiskCache && !e.response.fromServiceWorker) {
                count(e.response.url);
            }
        });
        await page.setGeolocation({ latitude: 45.5017, longitude: -73.5673, accuracy: 10 });
        await page.setViewport({ width: 540, height: 960 });
        await page.goto(site + "/");
        await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
        await settleFor(6000); // the fix, its map and the worker's copy of the site
        assert.deepEqual(errors, [], page.url());
        // The manifest's icons the browser fetches for itself (its install check), apart from the
        // page's HTTP cache and in a race with the worker's install: not counted.
        const ownFetch = (url) => url.includes("/maps/api/staticmap") || /icon-(192|512)\.png$/.test(url);
        const twice = [...fetched].filter(([url, n]) => n > 1 && !ownFetch(url));
        assert.deepEqual(twice, [], JSON.stringify([...fetched]));
        const fixMaps = [...fetched].filter(([url]) => url.includes("center=45.50"));
        assert.equal(fixMaps.length, 1, JSON.stringify(fixMaps));
        assert.equal(fixMaps[0][1], 1, JSON.stringify(fixMaps));
    });

    // The first frame needs only the module and the first screen's package: with the other
    // resources and the fonts held back, it is drawn and the splash stays, its load to the main
    // screen waiting; once they are let through, the main screen follows.
    test("the first frame comes before the other resources, and the main screen waits for them", async () => {
        const browser = await launch();
        const page = await newPage(browser);
        const held = [];
        await page.setRequestInterception(true);
        page.on("request", (request) => {
            if (/dovrel-rest\.(data|js)$|\.woff2$/.test(request.url())) {
                held.push(request);
            } else {
                request.continue();
            }
        });
        await page.setViewport({ width: 540, height: 960 });
        await page.goto(site + "/");
        await page.waitForFunction(() => window.Module && Module.dovrelFirstFrameMs !== undefined, { timeout: 60000 });
        await settleFor(5000); // past the splash's 2.5 s
        assert.equal(await page.evaluate(() => Module.dovrelResourcesIn), undefined);
        assert.deepEqual(held.map((r) => path.basename(r.url())).sort(),
                         ["DejaVuSans-Bold.woff2", "DejaVuSans.woff2", "dovrel-rest.data", "dovrel-rest.js"]);
        const shown = () => page.evaluate(() => Module.ccall("dovrelShownTexts", "string", [], []));
        assert.equal(await shown(), "no text", "still the splash");
        for (const request of held) {
            request.continue();
        }
        await page.waitForFunction(() => Module.dovrelResourcesIn === true, { timeout: 30000 });
        await page.waitForFunction(() => Module.ccall("dovrelShownTexts", "string", [], []).includes("Satellite"),
                                   { timeout: 30000 });
        assert.deepEqual(page.output.filter((line) => line.startsWith("page error")), []);
    });

    // A setting the application refuses, or a settings.json that holds no settings: the page says
    // why in one line, and the application does not start. Before the mend the page stayed blank,
    // and a NUL cut a value short.
    test("a refused setting in settings.json shows its reason on the page", async () => {
        const refused = "Dovrel cannot start: settings.json";
        const cases = [
            ['{"DOVREL_LANGUAGE":"Xx"}', `${refused}: DOVREL_LANGUAGE is 'Xx': it must be Fr, En, Po or Es`],
            ['{"DOVREL_LANGUAGE":"En\\u0000Fr"}', `${refused}: DOVREL_LANGUAGE holds a NUL character`],
            ['{"DOVREL_STORE_HOST":"shop\\nexample"}', `${refused}: DOVREL_STORE_HOST holds a line break`],
            ['{"DOVREL_VERSION":2.2}', `${refused}: DOVREL_VERSION is not a text in quotes`],
            ['{"DOVREL_LANGUAGE":"En",', `${refused} is not JSON (`],
            ['["DOVREL_LANGUAGE"]', `${refused} does not hold an object of settings`],
        ];
        const browser = await launch();
        for (const [json, says] of cases) {
            const page = await newPage(browser);
            await page.setViewport({ width: 540, height: 960 });
            await page.goto((await serveWithSettings(json)) + "/");
            await page.waitForFunction(() => !document.getElementById("message").hidden, { timeout: 60000 });
            const text = await page.evaluate(() => document.getElementById("message").textContent);
            assert.ok(text.startsWith(says), `${json}: ${text}`);
            assert.equal(text.indexOf("\n"), -1, text);
            assert.equal(await page.evaluate(() => window.Module.dovrelInput === undefined), true,
                         `${json}: the application started`);
            if (json.includes("Xx")) {
                fs.mkdirSync(shots, { recursive: true });
                await page.screenshot({ path: path.join(shots, "refused-setting.png") });
            }
            await page.close();
        }
    });

    test("opens offline after a first visit, from its service worker, its map credited", async () => {
        const browser = await launch();
        await browser.defaultBrowserContext().overridePermissions(site, ["geolocation"]);
        const page = await newPage(browser);
        await page.setGeolocation({ latitude: 48.858258, longitude: 2.295202, accuracy: 5 });
        await page.setViewport({ width: 540, height: 960 });
        const credited = () => page.waitForFunction(
            () => Module.ccall("dovrelShownText", "string", ["string"], ["Natural Earth"]) === "yes", { timeout: 60000 })
            .catch(async (e) => { throw new Error(e.message + ": " + page.output.join(" / ")); });
        await page.goto(site + "/");
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null || navigator.serviceWorker.ready,
                                   { timeout: 30000 });
        await page.evaluate(() => navigator.serviceWorker.ready);
        await page.reload(); // now under the worker's control, which has cached the app
        await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 30000 });
        await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
        await credited(); // the map and its credit, through the worker
        await page.setOfflineMode(true);
        await page.reload();
        await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
        await credited(); // both from the worker's copies
        await new Promise((done) => setTimeout(done, 1000));
        const state = await page.evaluate(() => ({ ended: window.Module.dovrelEnded || null,
                                                   message: document.getElementById("message").hidden }));
        assert.equal(state.ended, null, page.output.join("\n"));
        assert.equal(state.message, true);
        fs.mkdirSync(shots, { recursive: true });
        await page.screenshot({ path: path.join(shots, "offline-app.png") });
    });
});

// A SAT>IP server's RTSP on 127.0.0.1 whose tuner the test sets: DESCRIBE answers a session
// description with the tuner field, every request its CSeq.
async function standInSatIp() {
    const tuner = { level: 0, lock: false, quality: 0 };
    const server = net.createServer((socket) => {
        let pending = "";
        socket.on("error", () => {});
        socket.on("data", (data) => {
            pending += data.toString("latin1");
            for (let end = pending.indexOf("\r\n\r\n"); end >= 0; end = pending.indexOf("\r\n\r\n")) {
                const request = pending.slice(0, end);
                pending = pending.slice(end + 4);
                const cseq = /\r\nCSeq: *([0-9]+)/i.exec(request)?.[1] ?? "0";
                const body = !request.startsWith("DESCRIBE") ? "" :
                    "v=0\r\ns=SatIPServer:1 1\r\nm=video 0 RTP/AVP 33\r\na=fmtp:33 ver=1.0;src=1;" +
                    `tuner=1,${tuner.level},${tuner.lock ? 1 : 0},${tuner.quality},11494,h,dvbs2,8psk,on,0.35,22000,34\r\n`;
                socket.write(`RTSP/1.0 200 OK\r\nCSeq: ${cseq}\r\nContent-Type: application/sdp\r\n` +
                             `Content-Length: ${Buffer.byteLength(body)}\r\n\r\n${body}`);
            }
        });
    });
    await new Promise((done) => server.listen(0, "127.0.0.1", done));
    return { tuner, source: `satip://127.0.0.1:${server.address().port}`, close: () => server.close() };
}

describe("the signal step through the map service's relay", () => {
    afterEach(() => browsers.closeBrowsers());
    test("the level of a SAT>IP server shows and drives the beeps, the tone at the best with lock", async () => {
        const receiver = await standInSatIp();
        try {
            receiver.tuner.level = 120;
            const site = await serve(path.join(web, "site"), ["--receiver", receiver.source]);
            const page = await newPage(await launch());
            await page.setViewport({ width: 540, height: 960 });
            await page.goto(site + "/");
            // The tools menu open to this visitor (the list and the sky view seen), the receiver chosen.
            await page.evaluate((source) => {
                localStorage.setItem("dovrel:isListSceneVisited", "i:0");
                localStorage.setItem("dovrel:isRASceneVisited", "i:0");
                localStorage.setItem("dovrel:receiverSource", `s:${source}`);
            }, receiver.source);
            await page.reload();
            await page.waitForFunction(() => window.Module && Module.dovrelInput, { timeout: 30000 });
            await tapShown(page, "ToolsBtnDown", "SignalPressed");
            const texts = () => page.evaluate(() => Module.ccall("dovrelShownTexts", "string", [], []));
            const shows = (text) => page.waitForFunction(
                (t) => Module.ccall("dovrelShownTexts", "string", [], []).includes(t), { timeout: 10000 }, text)
                .catch(async (e) => assert.fail(`${text} not shown: ${await texts()}\n${page.output.join("\n")}`));
            const playsSince = (name, since) => page.evaluate(
                (n, s) => Module.dovrelAudio.plays.filter((p) => p.name === n && p.at >= s).length, name, since);
            await shows("Level 47\u00a0%");
            await shows("Receiver: " + receiver.source);
            await settleFor(2000);
            assert.ok(await playsSince("tones/beep", 0) > 0, "beeps below the best");

            receiver.tuner.level = 204;
            receiver.tuner.lock = true;
            receiver.tuner.quality = 12;
            await shows("Locked");
            await page.waitForFunction(() => Module.dovrelAudio.plays.some((p) => p.name === "tones/continuous" && p.loop),
                                       { timeout: 10000 });
            fs.mkdirSync(shots, { recursive: true });
            await page.screenshot({ path: path.join(shots, "app-signal-locked.png") });

            receiver.tuner.lock = false;
            const unlocked = await page.evaluate(() => performance.now());
            await page.waitForFunction((s) => Module.dovrelAudio.plays.some((p) => p.name === "tones/beep" && p.at >= s),
                                       { timeout: 10000 }, unlocked);
            assert.ok(!(await page.evaluate(() => Module.ccall("dovrelShownTexts", "string", [], []))).includes("Locked"));
        } finally {
            receiver.close();
        }
    });
});

describe("the browser's services", () => {
    afterEach(() => browsers.closeBrowsers());
    let probe;
    before(async () => {
        // The probe with a body too large for the HTTP client beside it.
        const folder = path.join(scratch, "probe");
        fs.mkdirSync(folder);
        for (const file of fs.readdirSync(path.join(web, "probe"))) {
            fs.copyFileSync(path.join(web, "probe", file), path.join(folder, file));
        }
        fs.writeFileSync(path.join(folder, "large.bin"), Buffer.alloc(9 * 1024 * 1024, 1));
        probe = await serve(folder);
    });

    async function open(browser, beforeLoad) {
        const page = await newPage(browser);
        if (beforeLoad) {
            await beforeLoad(page);
        }
        await page.goto(probe + "/probe.html");
        await page.waitForFunction(() => window.probeReady, { timeout: 30000 });
        page.call = (name, ...args) => page.evaluate((name, args) => JSON.parse(Module.ccall(
            name, "string", args.map((a) => (typeof a === "number" ? "number" : "string")), args)), name, args);
        return page;
    }
    const settle = (ms = 400) => new Promise((done) => setTimeout(done, ms));
    // Reads until check holds: the browser answers in its own time, so the 30 s only end a test
    // that would wait for ever, however loaded the machine.
    async function until(read, check, what) {
        for (let i = 0; i < 300; ++i) {
            const value = await read();
            if (check(value)) {
                return value;
            }
            await settle(100);
        }
        assert.fail(`${what}: ${JSON.stringify(await read())}`);
    }

    test("preferences live in localStorage: typed, read back by the next page, kept when refused", async () => {
        const page = await open(await launch());
        let seen = await page.call("probePreferences", "i count 42\nf ratio 19.2\ns name Astra 1KR\nd gone", 1);
        assert.deepEqual([seen.read.count.int, seen.read.ratio.float, seen.read.name.string], [42, 19.2, "Astra 1KR"]);
        assert.equal(await page.evaluate(() => localStorage.getItem("dovrel:ratio")), "f:19.2");
        // A new page reads them; an item that is not a typed value is named and left alone.
        await page.evaluate(() => localStorage.setItem("dovrel:gone", "19.2"));
        await page.reload();
        await page.waitForFunction(() => window.probeReady);
        seen = await page.call("probePreferences", "", 1);
        assert.deepEqual([seen.read.count.int, seen.read.ratio.float, seen.read.name.string, seen.read.gone.has],
                         [42, 19.2, "Astra 1KR", false]);
        assert.ok(seen.log.some((line) => line.includes("\"gone\"")), seen.log.join("\n"));
        // Storage full: the write is logged, read back as written, and stored once there is room.
        await page.evaluate(() => {
            let n = 0;
            for (const size of [512 * 1024, 32 * 1024, 1024, 64, 1]) {
                try {
                    for (;;) localStorage.setItem("filler" + n++, "x".repeat(size));
                } catch (full) {}
            }
        });
        seen = await page.call("probePreferences", "s name Eutelsat 5 West B", 0);
        assert.equal(seen.read.name.string, "Eutelsat 5 West B");
        assert.equal(seen.waiting, 1);
        assert.ok(seen.log.some((line) => line.includes("did not store")), seen.log.join("\n"));
        await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("filler")).forEach((k) => localStorage.removeItem(k)));
        seen = await page.call("probePreferences", "i count 43", 0);
        assert.equal(seen.waiting, 0);
        assert.equal(await page.evaluate(() => localStorage.getItem("dovrel:name")), "s:Eutelsat 5 West B");
    });

    // A NUL in a stored text, or in a key: the text read back whole and no key made of its pieces;
    // a text with NUL written through the store is stored whole and read whole by the next store.
    // Before the mend a NUL cut the text and the rest read as keys of their own.
    test("preferences keep texts with NUL characters whole, both ways", async () => {
        const page = await open(await launch());
        await page.evaluate(() => {
            localStorage.setItem("dovrel:name", "s:Astra\u0000gone\u0000s:phantom");
            localStorage.setItem("dovrel:count\u0000", "i:7");
            localStorage.setItem("dovrel:ratio", "f:19.2");
        });
        let seen = await page.call("probePreferences", "", 1);
        assert.equal(seen.read.name.string, "Astra\u0000gone\u0000s:phantom");
        assert.deepEqual([seen.read.gone.has, seen.read.count.has, seen.read.ratio.float], [false, false, 19.2]);
        assert.deepEqual(seen.log, []);
        seen = await page.evaluate(() => JSON.parse(Module.ccall(
            "probePreferenceBytes", "string", ["string", "array", "number"],
            ["name", new TextEncoder().encode("Hot\u0000Bird"), 8])));
        assert.equal(seen.read.name.string, "Hot\u0000Bird");
        assert.equal(await page.evaluate(() => localStorage.getItem("dovrel:name")), "s:Hot\u0000Bird");
        seen = await page.call("probePreferences", "", 1);
        assert.equal(seen.read.name.string, "Hot\u0000Bird");
        assert.equal(seen.read.gone.has, false);
    });

    test("location follows the geolocation override; a refusal reads as switched off", async () => {
        const browser = await launch();
        await browser.defaultBrowserContext().overridePermissions(probe, ["geolocation"]);
        const page = await open(browser, (p) => p.setGeolocation({ latitude: 45.5, longitude: -73.6, accuracy: 8 }));
        await page.call("probeLocation", "start");
        let seen = await until(() => page.call("probeLocation", "read"), (s) => s.status === "running", "running");
        assert.ok(Math.abs(seen.latitude - 45.5) < 1e-4 && Math.abs(seen.longitude + 73.6) < 1e-4, JSON.stringify(seen));
        await page.setGeolocation({ latitude: 48.858258, longitude: 2.295202, accuracy: 8 });
        seen = await until(() => page.call("probeLocation", "read"), (s) => Math.abs(s.latitude - 48.858258) < 1e-4,
                           "moved fix");
        assert.equal(seen.status, "running");
        // Started again by the next screen while it runs, it keeps running on its last fix.
        assert.equal((await page.call("probeLocation", "start")).status, "running");
        await settle();
        assert.equal((await page.call("probeLocation", "read")).status, "running");
        assert.equal((await page.call("probeLocation", "stop")).status, "stopped");

        const refused = await launch();
        await refused.defaultBrowserContext().overridePermissions(probe, []);
        const other = await open(refused);
        await other.call("probeLocation", "start");
        seen = await until(() => other.call("probeLocation", "read"), (s) => s.status === "failed", "refused");
        assert.equal(seen.enabledByUser, false);
    });

    test("the orientation sensors turn the phone: attitude as the simulated phone's, headings, gravity", async () => {
        // The phone upright in portrait, its back camera towards 330 degrees from magnetic north:
        // the device frame turned from east-north-up by Rz(30) Rx(90).
        const half = Math.PI / 360;
        const a = 30 * half, b = 90 * half;
        const quaternion = { x: Math.cos(a) * Math.sin(b), y: Math.sin(a) * Math.sin(b),
                             z: Math.sin(a) * Math.cos(b), w: Math.cos(a) * Math.cos(b) };
        const page = await open(await launch(), async (p) => {
            const session = await p.createCDPSession();
            for (const type of ["absolute-orientation", "relative-orientation"]) {
                await session.send("Emulation.setSensorOverrideEnabled", { enabled: true, type });
                await session.send("Emulation.setSensorOverrideReadings", { type, reading: { quaternion } });
            }
        });
        await page.call("probeMotion", 2.5);
        const seen = await until(() => page.call("probeMotion", 2.5), (s) => s.present && s.compass, "orientation");
        // The attitude against true north: the magnetic heading turned by the declination.
        const expected = await page.call("probePose", 332.5, 0, 0);
        seen.attitude.forEach((v, i) => assert.ok(Math.abs(v - expected[i]) < 1e-4, `attitude ${seen.attitude} ${expected}`));
        assert.equal(seen.northKnown, true);
        assert.ok(Math.abs(seen.magneticHeading - 330) < 0.01, JSON.stringify(seen));
        assert.ok(Math.abs(seen.trueHeading - 332.5) < 0.01, JSON.stringify(seen));
        assert.ok(Math.abs(seen.gravity[1] + 1) < 1e-4, JSON.stringify(seen));
        assert.equal(seen.orientation, 1); // portrait
    });

    test("the iOS-style motion permission is asked on the first tap; a refusal leaves the sensors silent", async () => {
        const page = await open(await launch(), (p) => p.evaluateOnNewDocument(() => {
            window.permissionAsks = 0;
            const ask = () => { window.permissionAsks++; return Promise.resolve("denied"); };
            window.DeviceOrientationEvent.requestPermission = ask;
            window.DeviceMotionEvent.requestPermission = ask;
        }));
        await page.evaluate(() => Module.ccall("probeAskPermissions", null, [], []));
        assert.equal((await page.call("probeMotion", 0)).permission, "prompt");
        await page.mouse.click(100, 100);
        const seen = await until(() => page.call("probeMotion", 0), (s) => s.permission === "denied", "refusal");
        assert.equal(seen.present, false);
        assert.equal(seen.compass, false);
        assert.equal(await page.evaluate(() => window.permissionAsks), 2);
    });

    test("the rear camera's video is drawn straight onto the canvas", async () => {
        const page = await open(await launch(["--use-fake-device-for-media-stream", "--use-fake-ui-for-media-stream"]));
        await page.call("probeCamera", "open");
        const seen = await until(() => page.call("probeCamera", "frame"), (s) => s.playing && s.revision > 0, "playing");
        assert.equal(seen.bytes, 0); // no copy of the pixels in memory
        assert.equal(seen.uploads, 0);
        assert.ok(seen.width > 0 && seen.height > 0);
        const centre = await page.evaluate(() => Array.from(
            document.getElementById("screen").getContext("2d").getImageData(160, 120, 1, 1).data));
        assert.ok(centre[0] + centre[1] + centre[2] > 60, `the fake camera's picture, not black: ${centre}`);
        assert.equal((await page.call("probeCamera", "close")).playing, false);
    });

    test("sound plays through Web Audio, looped until stopped; vibration reaches navigator.vibrate", async () => {
        const page = await open(await launch());
        await page.call("probeSound", "load");
        await page.waitForFunction(() => Module.dovrelAudio && [...Module.dovrelAudio.sounds.values()].every((s) => s.buffer));
        assert.equal((await page.call("probeSound", "loop")).playing, true);
        await settle(500);
        assert.equal((await page.call("probeSound", "read")).playing, true); // longer than the tone
        assert.equal((await page.call("probeSound", "stop")).playing, false);
        assert.equal((await page.call("probeSound", "once")).playing, true);
        await settle(600);
        assert.equal((await page.call("probeSound", "read")).playing, false);
        const plays = await page.evaluate(() => Module.dovrelAudio.plays.map((p) => p.loop));
        assert.deepEqual(plays, [true, false]);
        await page.evaluate(() => Module.ccall("probeVibrate", null, [], []));
        assert.equal(await page.evaluate(() => Module.dovrelVibrations), 1);
    });

    test("HTTP through fetch: the map decoded, error statuses, an oversized body, escaping", async () => {
        const page = await open(await launch());
        const map = "/maps/api/staticmap?center=48.858258,2.295202&zoom=5&size=256x256&scale=1&maptype=roadmap";
        for (const get of [`${map} image`, "/missing.txt text", `${map}&key=another image`, "/large.bin text"]) {
            await page.call("probeHttp", "get " + get);
        }
        const seen = await until(() => page.call("probeHttp", "pump"), (s) => s.pending === 0, "answers");
        const [image, missing, refused, large] = seen.requests;
        assert.deepEqual([image.status, image.error, image.image], [200, "", [256, 256]]);
        assert.deepEqual([missing.status, missing.error], [404, "HTTP 404 Not Found"]);
        assert.ok(missing.textBytes > 0); // the body of an error status is kept as text
        assert.deepEqual([refused.status, refused.error], [403, "HTTP 403 Forbidden"]);
        assert.equal(large.error, "the body is larger than 8 MB");
        assert.equal(seen.escaped, "Astra+1KR%2B19.2%C2%B0E%2F%C3%A4~");
        assert.equal(seen.decoded, "a b+c=%zz%4");
    });
});
