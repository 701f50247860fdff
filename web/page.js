// Starts the web app: the page's settings and arguments for the module, the service worker that
// keeps the app for offline use, and dovrel.js at once; the fonts and settings.json load while
// the module is fetched and compiled, and main() waits for them (a run dependency).
//   ?scenario=NAME  plays resources/scenarios/NAME.txt on the simulated phone (for the tests)
// settings.json beside the page (optional) holds settings by their DOVREL_ names; the static-map
// endpoint defaults to this page's origin, where dovrel-mapd serves the maps.
"use strict";
(function () {
    const query = new URLSearchParams(location.search);
    const message = document.getElementById("message");
    const show = (text) => {
        message.textContent = text;
        message.hidden = false;
    };

    const args = [];
    const scenario = query.get("scenario");
    if (scenario !== null) {
        if (!/^[a-z0-9-]+$/.test(scenario)) {
            show("No such scenario: " + scenario);
            return;
        }
        args.push("--scenario", "/resources/scenarios/" + scenario + ".txt");
    }

    // settings.json that is there but no JSON object is refused, naming it; the module is left
    // waiting. Each DOVREL_ value goes to the module, which refuses what it cannot take.
    const settings = { DOVREL_STATICMAP_ENDPOINT: location.origin };
    const refuse = (why) => {
        show("Dovrel cannot start: " + why);
        return new Promise(() => {});
    };
    const pageSettings = fetch("settings.json", { cache: "no-cache" })
        .then((answer) => (answer.ok ? answer.text() : "{}"))
        .catch(() => "{}") // offline without a copy: none
        .then((text) => {
            let parsed;
            try {
                parsed = JSON.parse(text);
            } catch (e) {
                return refuse("settings.json is not JSON (" + e.message + ")");
            }
            if (parsed === null || typeof parsed !== "object" || Array.isArray(parsed)) {
                return refuse("settings.json does not hold an object of settings");
            }
            return parsed;
        });
    const fonts = Promise.all([
        document.fonts.load('36px "DejaVu Sans"'),
        document.fonts.load('bold 36px "DejaVu Sans"'),
    ]).catch(() => {});
    const pageReady = Promise.all([pageSettings, fonts]).then(([fromFile]) => {
        for (const [name, value] of Object.entries(fromFile)) {
            if (name.startsWith("DOVREL_")) {
                settings[name] = value;
            }
        }
    });

    window.Module = {
        canvas: document.getElementById("screen"),
        arguments: args,
        dovrelSettings: settings,
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        onAbort: (what) => show("Dovrel stopped: " + what),
        onStartRefused: (reason) => show("Dovrel cannot start: " + reason),
        onApplicationEnd: (end) => { if (end.error) show("Dovrel stopped: " + end.error); },
        preRun: [() => {
            Module.addRunDependency("page");
            pageReady.then(() => Module.removeRunDependency("page"));
        }],
    };

    // Once the page has loaded, so the worker's copy of the site does not compete with it.
    if (scenario === null && "serviceWorker" in navigator) {
        window.addEventListener("load", () => {
            navigator.serviceWorker.register("sw.js").catch((e) => console.log("service worker: " + e));
        });
    }
    // The turn-the-phone hint in the browser's language.
    const turnTexts = {fr: "Tournez le téléphone à la verticale", pt: "Rode o telemóvel para a vertical",
                       es: "Gire el teléfono a la vertical", en: "Turn the phone upright"};
    const turnText = turnTexts[(navigator.language || "en").slice(0, 2)] || turnTexts.en;
    document.getElementById("turn-text").textContent = turnText;
    if (scenario === null && screen.orientation && screen.orientation.lock) {
        screen.orientation.lock("portrait").catch(() => {}); // only where the app is installed
    }

    const script = document.createElement("script");
    script.src = "dovrel.js";
    script.onerror = () => show("Dovrel could not be loaded.");
    document.body.appendChild(script);
})();
