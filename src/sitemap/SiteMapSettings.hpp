#pragma once

#include <string>

namespace dovrel {

// The settings the main screen reaches out with: the static-map endpoint and its four keys, and
// the version endpoint. The application root installs them for each process (`installed`); until
// then all are empty, so that a run that was not given a service (a test's) never reaches a real
// one: its requests fail at once. Read on the frame loop only. The keys are secrets: never
// logged, never shown.
struct SiteMapSettings {
    // Scheme, host and port of the static-map service; the path is the application's.
    std::string staticMapEndpoint;
    std::string mapsKeyFr;       // the French key
    std::string mapsKeyEs;       // Spanish and Portuguese
    std::string mapsKeyEn;       // every other language
    std::string mapsKeyFallback; // after a refused request, for every language
    // Scheme, host and port of the version document; the path is the application's. Empty (the
    // default): no version check is made.
    std::string versionEndpoint;

    // The static-map address without its query: the endpoint and "/maps/api/staticmap".
    std::string staticMapAddress() const;
    // The address of the maps' credit: the endpoint and "/maps/api/attribution".
    std::string attributionAddress() const;
    // The version document's address: the endpoint and "/dovrel/version/android/"; empty without
    // an endpoint.
    std::string versionAddress() const;

    static SiteMapSettings installed;
    // `installed` back to empty.
    static void restoreStartValues();
};

} // namespace dovrel
