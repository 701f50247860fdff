// Runs browser.test.mjs when what it needs is there, else says why it is skipped (exit 77, which
// CTest counts as skipped): the system's Chromium, puppeteer-core (scripts/npm-tools.sh), the
// web build (test.sh builds it into build/web), the map service and its data.
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const env = process.env;
const web = env.DOVREL_WEB_BUILD || "";
const chromium = env.DOVREL_CHROMIUM || "/usr/bin/chromium";
// The argument names the test file: browser.test.mjs (Chromium's own), or engines.test.mjs,
// which skips each engine that is missing by itself.
const file = process.argv[2] || "browser.test.mjs";
const needs = [
    ...(file === "browser.test.mjs" ? [
        [chromium, "Chromium is not installed (Debian package chromium; scripts/install-deps.sh installs it)"],
        [path.join(env.DOVREL_NPM_TOOLS || "", "node_modules/puppeteer-core/package.json"),
         "puppeteer-core is not installed (scripts/npm-tools.sh installs it)"]] : []),
    [path.join(web, "site/index.html"), `the web app is not built in ${web}/site (test.sh builds it with emcmake)`],
    [path.join(web, "probe/probe.js"), `the service probe is not built in ${web}/probe (test.sh builds it)`],
    [env.DOVREL_MAPD || "", "the map service is not built"],
    [path.join(env.DOVREL_MAP_DATA || "", "world-110m.dmap"), "the map data is missing (scripts/map-data.sh)"],
];
for (const [file, why] of needs) {
    if (!file || !fs.existsSync(file)) {
        console.log("browser tests: Skipped");
        console.log(why);
        process.exit(77);
    }
}
const run = spawnSync(process.execPath, ["--test", "--test-reporter=spec", path.join(here, file)],
                      { stdio: "inherit", env: { ...env, DOVREL_CHROMIUM: chromium } });
process.exit(run.status === null ? 1 : run.status);
