/*
 * Downloads one tile over HTTP and sorts the answer into fetched, unchanged, absent or failed.
 * fetch() repeats attempt() while it reports a passing fault and retries remain; each attempt has
 * its own curl handle and Transfer, which the two callbacks fill during curl_easy_perform(). The
 * status is judged afterwards, and for a 200 or 304 the collected headers give the ETag, whether
 * the tile may be stored and until when it is fresh.
 */
#include "TileFetcher.hpp"

#include "text/NumberReader.hpp"
#include "text/Trim.hpp"

#include <algorithm>
#include <cctype>
#include <ctime>
#include <curl/curl.h>
#include <memory>
#include <thread>

namespace dovrel::mapd {

namespace {

struct Transfer {
    std::size_t maxBytes;
    std::string body;
    bool tooLarge = false;
    std::string etag;
    std::string cacheControl;
    std::string expires;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t length = size * count;
    // Covers answers whose size is not announced beforehand. Returning less than was given makes
    // libcurl abort, and tooLarge then tells this case from other errors.
    if (transfer->body.size() + length > transfer->maxBytes) {
        transfer->tooLarge = true;
        return 0;
    }
    transfer->body.append(data, length);
    return length;
}

std::string lowerCase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::string_view line(data, size * count);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
        const std::string name = lowerCase(line.substr(0, colon));
        const std::string value(trimWhiteSpace(line.substr(colon + 1)));
        if (name == "etag") {
            transfer->etag = value;
        } else if (name == "cache-control") {
            // Lower case because readFreshness() searches for lower-case directives; an ETag is
            // opaque and must be sent back unchanged, so its case is kept.
            transfer->cacheControl = lowerCase(value);
        } else if (name == "expires") {
            transfer->expires = value;
        }
    }
    return size * count;
}

// A day when the server says nothing: tiles change slowly.
constexpr std::int64_t heuristicFreshness = 24 * 3600;

// Freshness from the answer's headers: max-age, else Expires; no-cache means revalidate each
// time.
void readFreshness(const Transfer& transfer, FetchResult& result) {
    const std::int64_t now = std::time(nullptr);
    result.freshUntil = now + heuristicFreshness;
    const std::string& control = transfer.cacheControl;
    result.storable = control.find("no-store") == std::string::npos;
    // Tested before max-age, so it wins when both are given. The tile may still be stored, with 0
    // forcing a revalidation.
    if (control.find("no-cache") != std::string::npos) {
        result.freshUntil = 0;
        return;
    }
    if (const std::size_t at = control.find("max-age="); at != std::string::npos) {
        std::size_t end = at + 8;
        while (end < control.size() && std::isdigit(static_cast<unsigned char>(control[end]))) {
            ++end;
        }
        // "max-age=" has 8 characters: for "public, max-age=3600" the digits from at + 8 give now
        // + 3600. If no number can be read, Expires decides.
        if (const auto seconds = readInt(std::string_view(control).substr(at + 8, end - at - 8))) {
            result.freshUntil = now + std::max(0, *seconds);
            return;
        }
    }
    if (!transfer.expires.empty()) {
        const time_t expires = curl_getdate(transfer.expires.c_str(), nullptr);
        // curl_getdate() gives -1 for a date it cannot read, which counts as already stale.
        result.freshUntil = expires > 0 ? expires : 0;
    }
}

FetchResult attempt(const std::string& url, const std::string& etag, const FetchPolicy& policy,
                    bool& mayRetry) {
    FetchResult result;
    mayRetry = false;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(),
                                                                   curl_easy_cleanup);
    if (!curl) {
        result.error = "cannot start a transfer";
        return result;
    }
    Transfer transfer{policy.maxBytes, {}, false, {}, {}, {}};
    curl_slist* headers = nullptr;
    if (!etag.empty()) {
        headers = curl_slist_append(headers, ("If-None-Match: " + etag).c_str());
    }
    // libcurl does not copy the list, so it must live until the transfer ends.
    const std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headerList(
        headers, curl_slist_free_all);
    CURL* h = curl.get();
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_FOLLOWLOCATION, 1L);
    // Keeps a redirect from leading to another scheme, such as file.
    curl_easy_setopt(h, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(h, CURLOPT_MAXREDIRS, 3L);
    curl_easy_setopt(h, CURLOPT_USERAGENT, policy.userAgent.c_str());
    curl_easy_setopt(h, CURLOPT_HTTPHEADER, headerList.get());
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(policy.connectTimeout.count()));
    curl_easy_setopt(h, CURLOPT_TIMEOUT_MS, static_cast<long>(policy.transferTimeout.count()));
    // Without it libcurl may use signals for time-outs, which does not go with several threads.
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(h, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(policy.maxBytes));
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, onBody);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(h, CURLOPT_HEADERFUNCTION, onHeader);
    curl_easy_setopt(h, CURLOPT_HEADERDATA, &transfer);
    const CURLcode code = curl_easy_perform(h);
    long status = 0;
    curl_easy_getinfo(h, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK) {
        result.error = transfer.tooLarge
                           ? "tile larger than " + std::to_string(policy.maxBytes) + " bytes"
                           : curl_easy_strerror(code);
        // Connection faults may pass; a time-out or a tile that is too large is not tried again.
        mayRetry = code == CURLE_COULDNT_CONNECT || code == CURLE_RECV_ERROR ||
                   code == CURLE_SEND_ERROR || code == CURLE_GOT_NOTHING;
        return result;
    }
    if (status == 304) {
        // An unchanged tile comes without a body: the caller uses its cached one.
        result.outcome = FetchResult::Outcome::NotModified;
    } else if (status == 200) {
        result.outcome = FetchResult::Outcome::Fetched;
        result.body = std::move(transfer.body);
    } else if (status >= 400 && status < 500 && status != 429) {
        // Such a status is taken to concern this tile and not the server's health, so it is not
        // retried; 429, too many requests, may pass and is handled below.
        result.outcome = FetchResult::Outcome::Absent;
        result.error = "HTTP " + std::to_string(status);
        return result;
    } else {
        result.error = "HTTP " + std::to_string(status);
        mayRetry = status >= 500 || status == 429;
        return result;
    }
    result.etag = transfer.etag;
    readFreshness(transfer, result);
    return result;
}

} // namespace

FetchResult TileFetcher::fetch(const std::string& url, const std::string& etag,
                               const FetchPolicy& policy) {
    auto wait = policy.backOff;
    for (int tried = 0;; ++tried) {
        bool mayRetry = false;
        FetchResult result = attempt(url, etag, policy, mayRetry);
        // With 2 retries and a back-off of 200 ms there are at most three attempts, with waits of
        // 200 and 400 ms between them. The sleep blocks the caller, which in RemoteTileSource
        // holds a download permit meanwhile.
        if (!mayRetry || tried >= policy.retries) {
            return result;
        }
        std::this_thread::sleep_for(wait);
        wait *= 2;
    }
}

} // namespace dovrel::mapd
