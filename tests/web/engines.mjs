// The three engines of the browser tests behind one small interface: Chromium (the DevTools
// protocol) and Firefox (WebDriver BiDi) through puppeteer-core, WebKit through
// selenium-webdriver and the system's WebKitWebDriver (WebKitGTK's MiniBrowser, on an Xvfb
// display of its own). Each gives goto(url), evaluate(expression), click(x, y) and
// drag(x, fromY, toY) in CSS pixels, screenshot(file) and close(); engineMissing(name) says why
// an engine cannot run here, or nothing. tapShown(engine, what, shots) taps the application's
// button as a finger would.
import { spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { createRequire } from "node:module";

const env = process.env;
const tools = path.join(env.DOVREL_NPM_TOOLS || "", "node_modules");
const chromium = env.DOVREL_CHROMIUM || "/usr/bin/chromium";
const firefox = env.DOVREL_FIREFOX || "/usr/bin/firefox-esr";
const webkitDriver = env.DOVREL_WEBKIT_DRIVER || "/usr/bin/WebKitWebDriver";
const miniBrowser = env.DOVREL_MINIBROWSER || "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser";
const puppeteerPath = path.join(tools, "puppeteer-core/lib/puppeteer/puppeteer-core.js");
const seleniumPath = path.join(tools, "selenium-webdriver/package.json");

export const engines = ["chromium", "firefox", "webkit"];

export function engineMissing(name) {
    const needs = {
        chromium: [[chromium, "Chromium is not installed (Debian package chromium)"],
                   [puppeteerPath, "puppeteer-core is not installed (scripts/npm-tools.sh)"]],
        firefox: [[firefox, "Firefox is not installed (Debian package firefox-esr)"],
                  [puppeteerPath, "puppeteer-core is not installed (scripts/npm-tools.sh)"]],
        webkit: [[webkitDriver, "WebKitWebDriver is not installed (Debian package webkit2gtk-driver)"],
                 [miniBrowser, "WebKitGTK's MiniBrowser is not installed (Debian package libwebkit2gtk-4.1-0)"],
                 ["/usr/bin/xvfb-run", "xvfb-run is not installed (Debian package xvfb)"],
                 [seleniumPath, "selenium-webdriver is not installed (scripts/npm-tools.sh)"]],
    }[name];
    const missing = needs.find(([file]) => !fs.existsSync(file));
    return missing ? missing[1] : null;
}

const width = 540, height = 960;

async function puppeteerEngine(name, scratch) {
    const { default: puppeteer } = await import(puppeteerPath);
    const options = name === "firefox"
        ? { browser: "firefox", executablePath: firefox, headless: true }
        : { executablePath: chromium,
            args: ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                   "--disable-component-update", "--disable-sync",
                   ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])] };
    const browser = await puppeteer.launch({ ...options, userDataDir: fs.mkdtempSync(path.join(scratch, `${name}-`)) });
    const page = await browser.newPage();
    await page.setViewport({ width, height });
    return { ...pageEngine(page), close: () => browser.close() };
}

// The interface over a page of puppeteer-core's, without close().
export function pageEngine(page) {
    return {
        goto: (url) => page.goto(url),
        evaluate: (expression) => page.evaluate(expression),
        click: (x, y) => page.mouse.click(x, y),
        drag: async (x, fromY, toY) => {
            await page.mouse.move(x, fromY);
            await page.mouse.down();
            for (let step = 1; step <= 10; ++step) {
                await page.mouse.move(x, fromY + ((toY - fromY) * step) / 10);
                await new Promise((done) => setTimeout(done, 30));
            }
            await page.mouse.up();
        },
        screenshot: (file) => page.screenshot({ path: file }),
    };
}

const settle = (ms) => new Promise((done) => setTimeout(done, ms));

// Waits until expression (evaluated in the page) gives a value and returns it; past timeoutMs,
// saves a screenshot named after what into shots and fails.
export async function until(engine, expression, timeoutMs, what, shots) {
    const end = Date.now() + timeoutMs;
    for (;;) {
        const value = await engine.evaluate(expression).catch(() => null);
        if (value) {
            return value;
        }
        if (Date.now() > end) {
            fs.mkdirSync(shots, { recursive: true });
            await engine.screenshot(path.join(shots, `no-${what.replace(/[^A-Za-z0-9]/g, "-")}.png`)).catch(() => {});
            throw new Error(`${what}: not there after ${timeoutMs} ms`);
        }
        await settle(250);
    }
}

// Taps the running application's button (its operation or label) where the page shows it, as a
// finger would: waits until it is there (a list builds its rows one a frame), drags its list
// until it is shown whole, waits until a tap reaches it (nothing over it), taps its middle. Every
// wait is on what the application reports, so that a slow machine only makes it slower.
export async function tapShown(engine, what, shots) {
    const where = `(() => {
        const area = window.Module && Module.ccall && JSON.parse(Module.ccall("dovrelShownButton", "string", ["string"], [${JSON.stringify(what)}]));
        if (!area) return null;
        const box = Module.canvas.getBoundingClientRect(), r = box.width / Module.canvas.width;
        return JSON.stringify({ x: box.left + (area.x + area.width / 2) * r, y: box.top + (area.y + area.height / 2) * r,
                                travel: area.travel * r, reachable: area.reachable && area.width > 0 && area.height > 0,
                                middleX: box.left + box.width / 2, middleY: box.top + box.height / 2 });
    })()`;
    let at = JSON.parse(await until(engine, where, 60000, `button ${what}`, shots));
    for (let drags = 0; at.travel !== 0; ++drags) {
        if (drags === 40) {
            throw new Error(`button ${what}: still not in view after 40 drags`);
        }
        const travel = Math.max(-300, Math.min(300, at.travel + Math.sign(at.travel) * 20));
        const from = at.middleY - travel / 2;
        await engine.drag(at.middleX, from, from + travel);
        await settle(300);
        at = JSON.parse(await until(engine, where, 30000, `button ${what}`, shots));
    }
    at = JSON.parse(await until(engine, `(() => { const a = ${where}; return a && JSON.parse(a).reachable ? a : null; })()`,
                                60000, `reachable button ${what}`, shots));
    await engine.click(at.x, at.y);
    await settle(500);
}

function freePort() {
    return new Promise((done, fail) => {
        const server = net.createServer();
        server.on("error", fail);
        server.listen(0, "127.0.0.1", () => {
            const { port } = server.address();
            server.close(() => done(port));
        });
    });
}

async function webkitEngine() {
    const require = createRequire(seleniumPath);
    const { Builder, Origin } = require("selenium-webdriver");
    const port = await freePort();
    // Its own process group, so that closing ends the display and the browser with it.
    const driverProcess = spawn("xvfb-run", ["-a", webkitDriver, `--port=${port}`, "--host=127.0.0.1"],
                                { stdio: "ignore", detached: true });
    const end = () => { try { process.kill(-driverProcess.pid); } catch { /* already gone */ } };
    try {
        let driver = null;
        for (let tries = 0; !driver && tries < 40; ++tries) {
            await new Promise((done) => setTimeout(done, 250));
            driver = await new Builder().usingServer(`http://127.0.0.1:${port}`).withCapabilities({
                browserName: "MiniBrowser",
                "webkitgtk:browserOptions": { binary: miniBrowser, args: ["--automation"] },
            }).build().catch(() => null);
        }
        if (!driver) {
            throw new Error("WebKitWebDriver did not start");
        }
        await driver.manage().window().setRect({ width, height });
        return {
            goto: (url) => driver.get(url),
            evaluate: (expression) => driver.executeScript(`return (${expression});`),
            click: (x, y) => driver.actions().move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT })
                .press().release().perform(),
            drag: (x, fromY, toY) => {
                let actions = driver.actions().move({ x: Math.round(x), y: Math.round(fromY), origin: Origin.VIEWPORT }).press();
                for (let step = 1; step <= 10; ++step) {
                    actions = actions.move({ x: Math.round(x), y: Math.round(fromY + ((toY - fromY) * step) / 10),
                                             origin: Origin.VIEWPORT, duration: 30 });
                }
                return actions.release().perform();
            },
            screenshot: async (file) => fs.writeFileSync(file, Buffer.from(await driver.takeScreenshot(), "base64")),
            close: async () => { await driver.quit().catch(() => {}); end(); },
        };
    } catch (error) {
        end();
        throw error;
    }
}

export function openEngine(name, scratch = os.tmpdir()) {
    return name === "webkit" ? webkitEngine() : puppeteerEngine(name, scratch);
}
