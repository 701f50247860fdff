// Helpers of the browser tests and the web benchmark: the map service serving a folder, and
// headless Chromium (the system's, through puppeteer-core) with an empty profile each time.
// Both read their paths from the environment that CTest or the benchmark's caller sets.
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";

const env = process.env;
const { default: puppeteer } = await import(
    path.join(env.DOVREL_NPM_TOOLS, "node_modules/puppeteer-core/lib/puppeteer/puppeteer-core.js"));

// The quaternion of the orientation sensors for a phone upright in portrait, its back camera
// towards heading (degrees clockwise from north) and pitch degrees above the horizon: the device
// frame turned from east-north-up by Rz(360 - heading) Rx(90 + pitch).
export function aimedAt(heading, pitch) {
    const a = ((360 - heading) * Math.PI) / 360, b = ((90 + pitch) * Math.PI) / 360;
    return { x: Math.cos(a) * Math.sin(b), y: Math.sin(a) * Math.sin(b), z: Math.sin(a) * Math.cos(b), w: Math.cos(a) * Math.cos(b) };
}

// Takes the page's orientation sensors over through the DevTools protocol; the function it gives
// points the phone at (heading, pitch).
export async function orientationOverride(page) {
    const session = await page.createCDPSession();
    const types = ["absolute-orientation", "relative-orientation"];
    for (const type of types) {
        await session.send("Emulation.setSensorOverrideEnabled", { enabled: true, type });
    }
    return async (heading, pitch) => {
        for (const type of types) {
            await session.send("Emulation.setSensorOverrideReadings", { type, reading: { quaternion: aimedAt(heading, pitch) } });
        }
    };
}

export class Browsers {
    constructor() {
        this.scratch = fs.mkdtempSync(path.join(os.tmpdir(), "dovrel-browser-"));
        this.services = [];
        this.browsers = [];
    }

    // dovrel-mapd serving folder (with its further options), and its address.
    async serve(folder, options = []) {
        const service = spawn(env.DOVREL_MAPD, ["--port", "0", "--web", folder, "--data", env.DOVREL_MAP_DATA, ...options],
                              { stdio: ["ignore", "pipe", "ignore"] });
        this.services.push(service);
        const lines = readline.createInterface({ input: service.stdout });
        for await (const line of lines) {
            const at = line.indexOf("serving on ");
            if (at >= 0) {
                return line.slice(at + "serving on ".length);
            }
        }
        throw new Error("dovrel-mapd did not start");
    }

    // A new browser with an empty profile; the flags keep it off the network and quiet.
    async launch(extra = []) {
        const browser = await puppeteer.launch({
            executablePath: env.DOVREL_CHROMIUM || "/usr/bin/chromium",
            userDataDir: fs.mkdtempSync(path.join(this.scratch, "profile-")),
            args: ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update", "--disable-sync",
                   "--autoplay-policy=no-user-gesture-required",
                   ...(process.getuid?.() === 0 ? ["--no-sandbox"] : []), ...extra],
        });
        this.browsers.push(browser);
        return browser;
    }

    // A page whose console lines are kept in page.output.
    async newPage(browser) {
        const page = await browser.newPage();
        const output = [];
        page.on("console", (message) => output.push(message.text()));
        page.on("pageerror", (error) => output.push("page error: " + error.message));
        page.output = output;
        return page;
    }

    // Closes the browsers launched so far: a page left open runs the application's frames on,
    // taking the processors from the tests after it.
    async closeBrowsers() {
        for (const browser of this.browsers.splice(0)) {
            await browser.close().catch(() => {});
        }
    }

    async close() {
        await this.closeBrowsers();
        for (const service of this.services) {
            service.kill();
        }
        fs.rmSync(this.scratch, { recursive: true, force: true });
    }
}

// Orientation events dispatched in the page as a phone's browser sends them, 20 a second from
// before the page's own script runs; the function it gives points the phone upright in
// portrait, its back camera towards magneticHeading (degrees clockwise from magnetic north) at
// pitch degrees above the horizon. style "android": "deviceorientationabsolute" (alpha from
// magnetic north); "ios": "deviceorientation" whose alpha starts anywhere (offset by start
// degrees), with webkitCompassHeading; "relative": the same without any heading.
export async function orientationEvents(page, style, start = 0) {
    await page.evaluateOnNewDocument((style, start) => {
        window.dovrelAim = null;
        setInterval(() => {
            const aim = window.dovrelAim;
            if (aim === null) {
                return;
            }
            const alpha = (((360 - aim.heading + (style === "android" ? 0 : start)) % 360) + 360) % 360;
            const init = { alpha, beta: 90 + aim.pitch, gamma: 0, absolute: style === "android" };
            const type = style === "android" ? "deviceorientationabsolute" : "deviceorientation";
            const event = new DeviceOrientationEvent(type, init);
            if (style === "ios") {
                Object.defineProperty(event, "webkitCompassHeading", { value: aim.heading });
            }
            window.dispatchEvent(event);
        }, 50);
    }, style, start);
    return (magneticHeading, pitch) =>
        page.evaluate((heading, pitch) => { window.dovrelAim = { heading, pitch }; }, magneticHeading, pitch);
}
