// The web app in each of the three engines (engines.mjs): the demo and list scenarios pass as
// they do natively, and the sky view, on stand-ins for the phone's location and orientation
// loaded before the page's own script, shows the aligned ring held up at the chosen satellite
// from Cape Town (a declination of 27 degrees). An engine that cannot be installed here is
// skipped with the reason.
import { after, before, describe, test } from "node:test";
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";

import { Browsers } from "./browser.mjs";
import { engineMissing, engines, openEngine, tapShown as tapButton, until as waitFor } from "./engines.mjs";

const env = process.env;
const shots = env.DOVREL_WEB_SCREENSHOTS;
const browsers = new Browsers();
const settle = (ms) => new Promise((done) => setTimeout(done, ms));

// The site with the stand-ins: the script that index.html loads first answers geolocation with
// the fix and dispatches orientation events 20 a second for the phone upright in portrait, its
// back camera at window.dovrelAim (degrees from magnetic north, pitch above the horizon), in the
// style of ?style=: "android" (deviceorientationabsolute) or "ios" (a relative alpha started 123
// degrees off, with webkitCompassHeading). Plain events carry the angles, as not every engine
// has DeviceOrientationEvent.
const standIns = `"use strict";
(function () {
    const style = new URLSearchParams(location.search).get("style") || "android";
    const fix = () => ({ coords: { latitude: -33.9249, longitude: 18.4241, altitude: 0, accuracy: 5 }, timestamp: Date.now() });
    const watches = new Map();
    let next = 1;
    const geolocation = {
        getCurrentPosition: (ok) => setTimeout(() => ok(fix()), 50),
        watchPosition: (ok) => { const id = next++; watches.set(id, setInterval(() => ok(fix()), 500)); return id; },
        clearWatch: (id) => { clearInterval(watches.get(id)); watches.delete(id); },
    };
    Object.defineProperty(Navigator.prototype, "geolocation", { get: () => geolocation, configurable: true });
    window.dovrelAim = null;
    setInterval(() => {
        const aim = window.dovrelAim;
        if (!aim) {
            return;
        }
        const android = style === "android";
        const event = new Event(android ? "deviceorientationabsolute" : "deviceorientation");
        const alpha = ((360 - aim.heading + (android ? 0 : 123)) % 360 + 360) % 360;
        const values = { alpha, beta: 90 + aim.pitch, gamma: 0, absolute: android };
        if (!android) {
            values.webkitCompassHeading = aim.heading;
        }
        for (const [name, value] of Object.entries(values)) {
            Object.defineProperty(event, name, { value });
        }
        window.dispatchEvent(event);
    }, 50);
})();
`;

function siteWithStandIns() {
    const folder = fs.mkdtempSync(path.join(browsers.scratch, "site-"));
    fs.cpSync(path.join(env.DOVREL_WEB_BUILD, "site"), folder, { recursive: true });
    fs.writeFileSync(path.join(folder, "stand-ins.js"), standIns);
    const page = path.join(folder, "index.html");
    fs.writeFileSync(page, fs.readFileSync(page, "utf8").replace('<script src="page.js">', '<script src="stand-ins.js"></script>\n<script src="page.js">'));
    return folder;
}

after(() => browsers.close());

for (const name of engines) {
    const missing = engineMissing(name);
    describe(`in ${name}`, { skip: missing || false }, () => {
        let site, standInSite, engine;
        before(async () => {
            site = await browsers.serve(path.join(env.DOVREL_WEB_BUILD, "site"));
            standInSite = await browsers.serve(siteWithStandIns());
            engine = await openEngine(name, browsers.scratch);
        });
        after(() => engine && engine.close());

        const until = (expression, timeoutMs, what) => waitFor(engine, expression, timeoutMs, `${name}: ${what}`, shots);
        const tapShown = (what) => tapButton(engine, what, shots);

        for (const scenario of ["demo", "list"]) {
            test(`the ${scenario} scenario passes`, async () => {
                await engine.goto(`${site}/?scenario=${scenario}`);
                const result = JSON.parse(await until(
                    "window.Module && Module.dovrelScenario ? JSON.stringify(Module.dovrelScenario) : null", 180000, "scenario end"));
                assert.equal(result.status, 0, result.output);
                assert.match(result.output, /scenario: \d+ passed, 0 failed/);
            });
        }

        test("the sky view shows the aligned ring held up at the chosen satellite", async () => {
            const angles = spawnSync(env.DOVREL_NATIVE, ["angles", "-33.9249", "18.4241", "19.2E"], { encoding: "utf8" }).stdout;
            const read = (label) => parseFloat(new RegExp(`^${label}: (-?[0-9.]+)`, "m").exec(angles)[1]);
            const style = name === "webkit" ? "ios" : "android"; // WebKit is every iPhone's engine
            await engine.goto(`${standInSite}/?style=${style}`);
            const aim = (heading, pitch) => engine.evaluate(`(window.dovrelAim = { heading: ${heading}, pitch: ${pitch} }, true)`);
            await aim(read("magnetic azimuth") + 60, 20); // held up, away from the satellite
            await until("window.Module && Module.dovrelInput ? true : null", 30000, "the application");
            await settle(3000); // the splash screen, the fix
            await tapShown("SelectSatScene");
            await tapShown("Astra 1KR");
            await tapShown("StartInstallation");
            await tapShown("CommencerPressed");
            await settle(4000); // the sky view's fade-in
            assert.equal(await engine.evaluate("Module.dovrelVibrations || 0"), 0);
            await aim(read("magnetic azimuth"), read("elevation"));
            await until("(Module.dovrelVibrations || 0) >= 1 ? true : null", 15000, "aligned ring");
            fs.mkdirSync(shots, { recursive: true });
            await engine.screenshot(path.join(shots, `${name}-sky-view-aligned.png`));
        });
    });
}
