#pragma once

#include "platform/Http.hpp"

#include <vector>

namespace dovrel {

// The phone's network connection in front of a real HTTP client. Online, requests go to the
// client; offline, each new request fails at the next pump as a lookup with no network does.
class SimNetwork final : public Http {
public:
    static constexpr const char* offlineError = "Could not resolve host: no network";

    // client: the real client, which outlives this connection.
    explicit SimNetwork(Http& client) : client_(client) {}

    void setOffline(bool offline) { offline_ = offline; }
    bool offline() const { return offline_; }

    HttpRequestPtr get(std::string_view url) override;
    void pump() override;
    int pending() const override;

private:
    Http& client_;
    bool offline_ = false;
    std::vector<HttpRequestPtr> failing_;
};

} // namespace dovrel
