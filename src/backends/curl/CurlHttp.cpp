#include "backends/curl/CurlHttp.hpp"

#include "backends/sdl/ImageCodec.hpp"

#include <algorithm>
#include <curl/curl.h>
#include <mutex>
#include <string>

namespace dovrel {

struct CurlHttp::Transfer {
    HttpRequestPtr request;
    std::string body;
    std::string statusLine; // of the last response, redirects included
    char errorText[CURL_ERROR_SIZE] = {};

    // Fills the request from the finished transfer.
    void complete(CURL* easy, CURLcode result) {
        HttpRequest& out = *request;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &out.status);
        if (result != CURLE_OK) {
            out.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
        } else if (out.status >= 400) {
            out.error = statusLine.empty() ? "HTTP " + std::to_string(out.status) : statusLine;
            out.text = std::move(body);
        } else {
            out.image = decodeImage(body.data(), body.size());
            out.text = std::move(body);
        }
        out.done = true;
    }
};

namespace {

constexpr long maxRedirects = 8;
constexpr std::chrono::milliseconds maxConnectTime = std::chrono::seconds(10);

void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* body) {
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

// Keeps the status line ("HTTP/1.1 403 Forbidden") of each response, without its line end.
std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* statusLine) {
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        const auto end = line.find_last_not_of("\r\n");
        static_cast<std::string*>(statusLine)->assign(line.substr(0, end + 1));
    }
    return size * count;
}

void fail(HttpRequest& request, std::string error) {
    request.error = std::move(error);
    request.done = true;
}

} // namespace

CurlHttp::CurlHttp(std::string_view version, std::chrono::milliseconds timeout)
    : userAgent_("Dovrel/" + std::string(version)), timeout_(timeout),
      multi_((initCurlOnce(), curl_multi_init())) {}

CurlHttp::~CurlHttp() {
    for (auto& [easy, transfer] : transfers_) {
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
    }
    curl_multi_cleanup(multi_);
}

HttpRequestPtr CurlHttp::get(std::string_view url) {
    auto request = std::make_shared<HttpRequest>();
    CURL* easy = curl_easy_init();
    if (easy == nullptr || multi_ == nullptr) {
        curl_easy_cleanup(easy);
        fail(*request, curl_easy_strerror(CURLE_FAILED_INIT));
        return request;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    const std::string address(url);
    curl_easy_setopt(easy, CURLOPT_URL, address.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::min(timeout_, maxConnectTime).count()));
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &transfer->body);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &transfer->statusLine);
    const CURLMcode added = curl_multi_add_handle(multi_, easy);
    if (added != CURLM_OK) {
        curl_easy_cleanup(easy);
        fail(*request, curl_multi_strerror(added));
        return request;
    }
    transfers_.emplace(easy, std::move(transfer));
    return request;
}

void CurlHttp::pump() {
    if (transfers_.empty()) {
        return;
    }
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        const auto found = transfers_.find(easy);
        if (found != transfers_.end()) {
            found->second->complete(easy, result);
            transfers_.erase(found);
        }
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
    }
}

int CurlHttp::pending() const {
    return static_cast<int>(transfers_.size());
}

} // namespace dovrel
