#pragma once

#include "platform/Http.hpp"

#include <vector>

namespace dovrel {

// The phone's network connection in front of an HTTP client. Online, requests go to the client;
// offline, each new request fails at the next pump as a lookup with no network does. Escaping is
// the client's.
class SimNetwork final : public Http {
public:
    static constexpr const char* offlineError = "Could not resolve host: no network";

    // client: the client behind the connection, which outlives it.
    explicit SimNetwork(Http& client) : client_(client) {}

    void setOffline(bool offline) { offline_ = offline; }
    bool offline() const { return offline_; }

    HttpRequestPtr get(std::string_view url, HttpBody body) override;
    void pump() override;
    int pending() const override;
    std::string escapeUrl(std::string_view text) const override { return client_.escapeUrl(text); }
    std::string decodeForm(std::string_view text) const override {
        return client_.decodeForm(text);
    }

private:
    Http& client_;
    bool offline_ = false;
    std::vector<HttpRequestPtr> failing_;
};

} // namespace dovrel
