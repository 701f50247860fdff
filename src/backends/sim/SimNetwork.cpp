/*
 * Passes requests to the client while online and holds them back to fail while offline.
 */
#include "backends/sim/SimNetwork.hpp"

namespace dovrel {

HttpRequestPtr SimNetwork::get(std::string_view url, HttpBody body) {
    if (!offline_) {
        return client_.get(url, body);
    }
    auto request = std::make_shared<HttpRequest>();
    // The caller shares this request and sees it finish at the next pump, even if the network is
    // back by then.
    failing_.push_back(request);
    return request;
}

void SimNetwork::pump() {
    client_.pump();
    for (const HttpRequestPtr& request : failing_) {
        request->error = offlineError;
        request->done = true;
    }
    failing_.clear();
}

int SimNetwork::pending() const {
    return client_.pending() + static_cast<int>(failing_.size());
}

} // namespace dovrel
