// dovrel-mapd: the local static-map service.
#include "MapComposer.hpp"
#include "MapLevels.hpp"
#include "MapService.hpp"
#include "PackCommand.hpp"
#include "TileOptions.hpp"
#include "text/NumberReader.hpp"

#include <csignal>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <pthread.h>
#include <string>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace {

const std::string usage =
    "usage: dovrel-mapd --port N (--key K | DOVREL_MAPD_KEY=K) [--data DIR]\n"
    "       dovrel-mapd --port N --web SITE [--key K] [--listen ADDR] [--tls CERT KEY] [--data "
    "DIR]\n"
    "       tile sources, for both: " +
    std::string(dovrel::mapd::tileOptionsUsage) +
    "\n"
    "       dovrel-mapd pack --tiles URL_TEMPLATE|osm --around LAT,LON --radius-km R --zooms "
    "Z1-Z2 OUT.mbtiles";

// Returns the exit status as well, so that main can report and leave in one statement.
int fail(const std::string& message) {
    std::cerr << "dovrel-mapd: " << message << "\n";
    return 2;
}

} // namespace

// The order of the locals matters: the composer holds on to the levels and the tile source, the
// service to the composer, and the log function to its mutex. Each is declared after what it uses,
// so that destruction, in reverse, takes the user away first.
int main(int argc, char** argv) {
    if (argc > 1 && std::string_view(argv[1]) == "pack") {
        // Shifted by one, so that the pack command sees its own name as argv[0] and its options
        // from argv[1].
        return dovrel::mapd::runPackCommand(argc - 1, argv + 1);
    }
    // -1 stands for "not given", since 0 is accepted as a port.
    int port = -1;
    dovrel::mapd::TileOptions tileOptions;
    std::string tileError;
    dovrel::mapd::MapServiceOptions options;
    std::string address = "127.0.0.1";
    std::string folder = DOVREL_MAP_DATA_DIR;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        // Each option takes one value, except --tls, which takes two. With `--tls CERT` alone argc
        // is 3 and i is 1: 1 + 2 >= 3, so the usage is shown and argv is not read past its end.
        const int values = option == "--tls" ? 2 : 1;
        if (i + values >= argc) {
            return fail(std::string(usage));
        }
        const std::string_view value = argv[++i];
        if (option == "--port") {
            const auto number = dovrel::readInt(value);
            if (!number || *number < 0 || *number > 65535) {
                return fail("--port: \"" + std::string(value.substr(0, 20)) +
                            "\" is not a port number");
            }
            port = *number;
        } else if (option == "--key") {
            options.key = value;
        } else if (option == "--data") {
            folder = value;
        } else if (option == "--web") {
            options.site = value;
        } else if (option == "--listen") {
            address = value;
        } else if (option == "--tls") {
            options.certificate = value;
            options.privateKey = argv[++i];
        } else if (!dovrel::mapd::takeTileOption(option, value, tileOptions, tileError)) {
            return fail(std::string(usage));
        } else if (!tileError.empty()) {
            // takeTileOption knew the option but could not use its value, so its own message is
            // shown and not the usage.
            return fail(tileError);
        }
    }
    // The key from the environment keeps it out of the process list.
    if (const char* fromEnvironment = std::getenv("DOVREL_MAPD_KEY");
        options.key.empty() && fromEnvironment) {
        // A --key on the command line wins over the environment.
        options.key = fromEnvironment;
    }
    // Serving the web app, the page's map requests carry no key, so a key is optional.
    if (port < 0 || (options.key.empty() && options.site.empty())) {
        return fail(std::string(usage));
    }
    // The tile source is called from several threads and logs through logLine: the lock keeps one
    // line from running into another.
    std::mutex logMutex;
    const auto logLine = [&logMutex](const std::string& line) {
        const std::lock_guard lock(logMutex);
        std::cerr << "dovrel-mapd: " << line << "\n";
    };
    // Without --tiles or --mbtiles, the land map alone: no request leaves the machine.
    std::string error;
    dovrel::mapd::TileSetup tiles;
    if (!dovrel::mapd::openTiles(tileOptions, logLine, tiles, error)) {
        return fail(error);
    }
    const auto levels = dovrel::mapd::MapLevels::open(folder, error);
    if (!levels) {
        return fail(error + "; run scripts/map-data.sh to install the map data");
    }

    // SIGINT and SIGTERM end the service: they are taken by a thread of their own.
    sigset_t signals;
    // A new thread inherits the signal mask of the one that starts it. Blocking both signals here,
    // before the service and the stopper thread exist, leaves them pending for sigwait; unblocked,
    // they would end the process at once, without stop().
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    // The source pointer is null when no tile option was given, and the composer then has the land
    // data alone.
    const dovrel::mapd::MapComposer composer(*levels, tiles.source.get());
    // Must be set before the service is built from these options.
    options.composer = &composer;
    if (tiles.source) {
        logLine("maps from " + tiles.description);
    }
    dovrel::mapd::MapService service(*levels, options, logLine);
    if (!service.valid()) {
        // The two causes are told apart by whether --tls was given.
        return fail(options.certificate.empty()
                        ? "cannot serve the folder " + options.site
                        : "cannot use the certificate " + options.certificate + " and its key " +
                              options.privateKey);
    }
    // bind returns the port in use, and the start-up line prints that one, not the number asked
    // for.
    const int bound = service.bind(address, port);
    if (bound < 0) {
        return fail(service.error());
    }
    const char* scheme = options.certificate.empty() ? "http" : "https";
    // A colon marks an IPv6 address, which a URL puts in brackets: ::1 becomes [::1].
    const std::string host = address.find(':') != std::string::npos ? "[" + address + "]" : address;
    // std::endl flushes, so a program reading this through a pipe learns at once that the service
    // is up. Log lines go to stderr instead.
    std::cout << "dovrel-mapd: serving on " << scheme << "://" << host << ":" << bound << std::endl;
    // serve() holds the main thread, so stop() has to come from another one. The captured
    // references stay good because the thread is joined before main returns.
    std::thread stopper([&service, &signals] {
        int received = 0;
        sigwait(&signals, &received);
        service.stop();
    });
    service.serve();
    // The signal is blocked in this thread, so sending it does not keep main from reaching its
    // return.
    kill(getpid(), SIGTERM); // ends the waiting thread when serve() ended without a signal
    stopper.join();
    return 0;
}
