// Starts the web app: the page's settings and arguments for the module, the service worker that
// keeps the app for offline use, and dovrel.js at once; settings.json loads while the module is
// fetched and compiled, and main() waits for it (a run dependency). The module's own package
// holds what the first screen (the splash picture, no text) reads; the fonts and the other
// resources (dovrel-rest.data) are fetched after its first frame, and the next screen waits for
// them (Module.dovrelResourcesIn).
//   ?scenario=NAME  plays resources/scenarios/NAME.txt on the simulated phone (for the tests)
// settings.json beside the page holds settings by their DOVREL_ names (the build puts an empty one
// there, for a deployment to replace); the static-map endpoint defaults to this page's origin,
// where dovrel-mapd serves the maps.
"use strict";
(function () {
    const query = new URLSearchParams(location.search);
    const message = document.getElementById("message");
    const show = (text) => {
        message.textContent = text;
        message.hidden = false;
    };
    // The page once the application has quit: its texts, in its language, and a button that
    // loads it again.
    const showClosed = (end) => {
        const title = document.createElement("p");
        title.textContent = end.closed;
        const again = document.createElement("button");
        again.id = "start-again";
        again.textContent = end.startAgain;
        again.addEventListener("click", () => location.reload());
        message.replaceChildren(title, again);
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
    const loadFonts = () => Promise.all([
        document.fonts.load('36px "DejaVu Sans"'),
        document.fonts.load('bold 36px "DejaVu Sans"'),
    ]).catch(() => {});
    // A scenario draws texts from its first frame.
    const fonts = scenario !== null ? loadFonts() : null;
    const pageReady = Promise.all([pageSettings, fonts]).then(([fromFile]) => {
        for (const [name, value] of Object.entries(fromFile)) {
            if (name.startsWith("DOVREL_")) {
                settings[name] = value;
            }
        }
    });

    // The resources after the first screen's: the package, its loader and the fonts side by side,
    // then the loader run with the package in hand, which puts its files in the module's file
    // system at once.
    const fetched = (name, take) => fetch(name).then((answer) => {
        if (!answer.ok) {
            throw new Error(name + ": " + answer.status);
        }
        return take(answer);
    });
    const loadRest = () => Promise.all([
        fetched("dovrel-rest.data", (answer) => answer.arrayBuffer()),
        fetched("dovrel-rest.js", (answer) => answer.text()),
        loadFonts(),
    ]).then(([data, loader]) => {
        Module.getPreloadedPackage = () => data;
        const script = document.createElement("script");
        script.text = loader;
        document.body.appendChild(script);
        delete Module.getPreloadedPackage;
        Module.dovrelResourcesIn = true;
    });

    window.Module = {
        canvas: document.getElementById("screen"),
        arguments: args,
        dovrelSettings: settings,
        print: (text) => console.log(text),
        printErr: (text) => console.error(text),
        onAbort: (what) => show("Dovrel stopped: " + what),
        onStartRefused: (reason) => show("Dovrel cannot start: " + reason),
        onApplicationEnd: (end) => (end.error ? show("Dovrel stopped: " + end.error) : showClosed(end)),
        preRun: [() => {
            Module.addRunDependency("page");
            pageReady.then(() => Module.removeRunDependency("page"));
        }],
    };

    // A scenario reads every resource from the start: the rest's loader fetches its package and
    // holds main() until its files are in, as the fonts do. The application fetches them after
    // the first frame, then registers the worker, so that the worker's copy of the site competes
    // with neither and takes the page's copies of the files.
    const scripts = ["dovrel.js"];
    if (scenario !== null) {
        scripts.unshift("dovrel-rest.js");
        Module.dovrelResourcesIn = true;
    } else {
        Module.onFirstFrame = () => {
            loadRest()
                .then(() => {
                    if ("serviceWorker" in navigator) {
                        navigator.serviceWorker.register("sw.js").catch((e) => console.log("service worker: " + e));
                    }
                })
                .catch((e) => show("Dovrel could not be loaded: " + e.message));
        };
    }
    // The turn-the-phone hint in the browser's language.
    const turnTexts = {fr: "Tournez le téléphone à la verticale", pt: "Rode o telemóvel para a vertical",
                       es: "Gire el teléfono a la vertical", en: "Turn the phone upright"};
    const turnText = turnTexts[(navigator.language || "en").slice(0, 2)] || turnTexts.en;
    document.getElementById("turn-text").textContent = turnText;
    if (scenario === null && screen.orientation && screen.orientation.lock) {
        screen.orientation.lock("portrait").catch(() => {}); // only where the app is installed
    }

    for (const name of scripts) {
        const script = document.createElement("script");
        script.src = name;
        script.async = false; // in order
        script.onerror = () => show("Dovrel could not be loaded.");
        document.body.appendChild(script);
    }
})();
