#pragma once

#include "platform/Http.hpp"
#include "platform/Receiver.hpp"

#include <utility>
#include <vector>

namespace dovrel {

// The receiver service of the browser: readings through the map service's relay on the page's
// origin (RelayProtocol), over the platform's HTTP client; a search finds the one receiver the
// relay serves. Built everywhere, so that it is tested against the real relay.
class RelayReceiver final : public Receiver {
public:
    // http outlives this; origin is prefixed to the relay's paths (empty: the page's own).
    RelayReceiver(Http& http, std::string origin) : http_(http), origin_(std::move(origin)) {}

    SignalRequestPtr read(std::string_view source,
                          const std::optional<Transponder>& transponder) override;
    ReceiverSearchPtr search() override;
    void release() override {}
    void pump() override;
    int pending() const override { return static_cast<int>(readings_.size() + searches_.size()); }

private:
    Http& http_;
    std::string origin_;
    std::vector<std::pair<HttpRequestPtr, SignalRequestPtr>> readings_;
    std::vector<std::pair<HttpRequestPtr, ReceiverSearchPtr>> searches_;
};

} // namespace dovrel
