/*
 * Passes signal readings and searches to the relay as HTTP GETs. read() and search() return an
 * unfinished request at once and queue it beside its HTTP request; pump() later fills in those
 * whose HTTP request is done and drops them from the queue. Callers therefore see no result until
 * pump() runs.
 */
#include "backends/host/RelayReceiver.hpp"

#include "backends/host/ReceiverAddress.hpp"
#include "backends/host/RelayProtocol.hpp"

#include <algorithm>

namespace dovrel {

namespace {
constexpr long httpOk = 200;
constexpr std::size_t longestWhy = 160;
} // namespace

SignalRequestPtr RelayReceiver::read(std::string_view source,
                                     const std::optional<Transponder>& transponder) {
    std::string url =
        origin_ + std::string(RelayProtocol::signalPath) + "?source=" + http_.escapeUrl(source);
    if (transponder) {
        url += "&freq=" + std::to_string(transponder->frequency) +
               "&pol=" + transponder->polarisation +
               "&sr=" + std::to_string(transponder->symbolRate) +
               "&msys=" + (transponder->dvbs2 ? "dvbs2" : "dvbs");
    }
    auto request = std::make_shared<SignalRequest>();
    readings_.emplace_back(http_.get(url, HttpBody::Text), request);
    return request;
}

ReceiverSearchPtr RelayReceiver::search() {
    auto search = std::make_shared<ReceiverSearch>();
    searches_.emplace_back(
        http_.get(origin_ + std::string(RelayProtocol::sourcesPath), HttpBody::Text), search);
    return search;
}

void RelayReceiver::pump() {
    // The predicate does the work as well as the choosing: it completes a request, then returns
    // true to have the pair removed.
    std::erase_if(readings_, [](const auto& entry) {
        const auto& [http, request] = entry;
        if (!http->done) {
            return false;
        }
        if (http->error.empty() && http->status == httpOk) {
            request->reading = RelayProtocol::parseReading(http->text);
            request->error = request->reading ? "" : "the relay's answer is not a reading";
        } else {
            // The relay says why in its answer's first line (a refusal, the receiver's fault).
            const std::string why =
                http->text.substr(0, std::min(http->text.find('\n'), longestWhy));
            // An empty first line, as when the relay was never reached, leaves the HTTP client's
            // own error.
            request->error = why.empty() ? http->error : "the relay: " + why;
        }
        // Set last, once reading and error hold their final values.
        request->done = true;
        return true;
    });
    std::erase_if(searches_, [](const auto& entry) {
        const auto& [http, search] = entry;
        if (!http->done) {
            return false;
        }
        if (http->error.empty() && http->status == httpOk) {
            // A failed request or an unreadable address still completes the search, with nothing
            // found.
            if (const auto address = ReceiverAddress::parse(http->text)) {
                search->found.push_back(address->text());
            }
        }
        search->done = true;
        return true;
    });
}

} // namespace dovrel
