/*
 * Lets web clients read the signal of one configured receiver through the map server. Requests
 * pass from the routes to a dispatcher by path, and a reading is attempted only after the
 * parameter names, the target and the transponder have been checked in that order. A timed lock
 * admits one reading at a time and guards the reader's session and the time of the last reading.
 * Refusals on the two relay paths are logged before they are returned.
 */
#include "ReceiverRelay.hpp"

#include "backends/host/RelayProtocol.hpp"
#include "text/NumberReader.hpp"

#include <set>

namespace dovrel::mapd {

namespace {

constexpr int httpOk = 200;
constexpr int badRequest = 400;
constexpr int forbidden = 403;
constexpr int badGateway = 502;
constexpr int serviceUnavailable = 503;
// A page gone for this long has left the step: its tuning session is torn down before the next
// reading.
constexpr auto sessionIdle = std::chrono::seconds(10);

// What a signal request may carry besides its source.
const std::set<std::string> transponderKeys{"freq", "pol", "sr", "msys"};

// The value of a parameter given once, or null.
const std::string* single(const ReceiverRelay::Parameters& parameters, const std::string& key) {
    // A missing and a repeated parameter look the same to callers, so "freq" given twice is
    // refused rather than one being picked. The pointer reaches into the map and lives no longer
    // than it.
    const auto [first, last] = parameters.equal_range(key);
    return first != last && std::next(first) == last ? &first->second : nullptr;
}

// A reading goes out as its own text, a refusal as one line; neither is kept by a cache.
HttpResponse respond(const ReceiverRelay::Answer& answer) {
    HttpResponse response = answer.status == httpOk
                                ? HttpResponse{answer.status, {}, answer.body, std::nullopt}
                                : textResponse(answer.status, answer.body);
    // Replaces the headers as a whole, so readings and refusals go out with the same ones.
    response.headers = {{"Content-Type", "text/plain; charset=utf-8"},
                        {"Cache-Control", "no-store"}};
    return response;
}

} // namespace

ReceiverRelay::ReceiverRelay(ReceiverAddress receiver, LogLine log,
                             std::chrono::milliseconds timeout)
    : receiver_(std::move(receiver)), log_(std::move(log)), timeout_(timeout), reader_(timeout) {}

std::vector<HttpRoute> ReceiverRelay::routes() {
    std::vector<HttpRoute> routes;
    for (const std::string_view path : {RelayProtocol::signalPath, RelayProtocol::sourcesPath}) {
        // The handlers hold a plain pointer to this relay, which must outlive whatever table they
        // are added to.
        routes.push_back(
            {"GET", std::string(path), [this](const HttpRequest& request) {
                 return respond(this->answer(
                     request.path, Parameters(request.query.begin(), request.query.end())));
             }});
    }
    return routes;
}

ReceiverRelay::Answer ReceiverRelay::answer(const std::string& path, const Parameters& parameters) {
    if (path == RelayProtocol::sourcesPath) {
        if (!parameters.empty()) {
            log_("400 receiver sources: parameters given");
            return {badRequest, "The receiver's sources take no parameter."};
        }
        return {httpOk, receiver_.text()};
    }
    if (path == RelayProtocol::signalPath) {
        return signal(parameters);
    }
    // The routes above only pass the two known paths; this answers a direct caller with another
    // one.
    return {404, "Not found."};
}

ReceiverRelay::Answer ReceiverRelay::signal(const Parameters& parameters) {
    for (const auto& [key, value] : parameters) {
        if (key != "source" && transponderKeys.count(key) == 0) {
            log_("400 receiver signal: an unknown parameter");
            return {badRequest, "Unknown parameter."};
        }
    }
    const std::string* source = single(parameters, "source");
    if (source == nullptr) {
        log_("400 receiver signal: no source, or more than one");
        return {badRequest, "One source is needed."};
    }
    const auto address = ReceiverAddress::parse(*source);
    // Compared as parsed addresses, not as text. This check keeps the relay from contacting any
    // host a client names.
    if (!address || *address != receiver_) {
        log_("403 receiver signal: a target other than the configured receiver");
        return {forbidden, "Only the configured receiver is relayed."};
    }
    std::optional<Transponder> transponder;
    // Exactly one source is certain by now and unknown names are gone, so anything more must
    // belong to a transponder. With the source alone, the reader is given none.
    if (parameters.size() > 1) {
        const std::string* freq = single(parameters, "freq");
        const std::string* pol = single(parameters, "pol");
        const std::string* sr = single(parameters, "sr");
        const std::string* msys = single(parameters, "msys");
        const auto frequency = freq != nullptr ? readInt(*freq) : std::nullopt;
        const auto rate = sr != nullptr ? readInt(*sr) : std::nullopt;
        // One source plus four parameters makes five: freq and pol alone come to three and are
        // refused. The length test on pol also makes taking its first character below valid.
        if (parameters.size() != 5 || !frequency || !rate || pol == nullptr || pol->size() != 1 ||
            msys == nullptr || (*msys != "dvbs" && *msys != "dvbs2")) {
            log_("400 receiver signal: a transponder not whole");
            return {badRequest, "A transponder is freq, pol, sr and msys."};
        }
        transponder = Transponder{*frequency, (*pol)[0], *rate, *msys == "dvbs2"};
        if (!transponder->valid()) {
            log_("400 receiver signal: a transponder out of range");
            return {badRequest, "The transponder is out of range."};
        }
    }
    // Left unlocked at first so that the wait can be timed: a request behind a slow reading gets a
    // 503 after timeout_ instead of waiting without end. Once taken, the lock is held until the
    // return.
    std::unique_lock lock(mutex_, std::defer_lock);
    if (!lock.try_lock_for(timeout_)) {
        log_("503 receiver signal: a reading already in flight");
        return {serviceUnavailable, "A reading is already in flight."};
    }
    const auto now = std::chrono::steady_clock::now();
    // Readings started at 0 and 8 seconds share a session; one at 19 comes 11 seconds after the
    // last and starts afresh. The steady clock is not moved by changes of the system time.
    if (now - lastReading_ > sessionIdle) {
        reader_.release();
    }
    // Set before the reading, so the idle time runs from the start of an attempt, and a failed one
    // counts as well.
    lastReading_ = now;
    std::string why;
    const auto reading = reader_.read(receiver_, transponder, why);
    if (!reading) {
        log_("502 receiver signal: " + why);
        return {badGateway, why};
    }
    return {httpOk, RelayProtocol::formatReading(*reading)};
}

} // namespace dovrel::mapd
