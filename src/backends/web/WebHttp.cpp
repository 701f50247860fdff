/*
 * Runs GET requests through the browser and hands their results over only when the caller pumps.
 * get files an entry in a shared table under a fresh number, then either starts an emscripten
 * fetch at once or queues the address until settle requests it synchronously. Callbacks write only
 * to that table, and pump moves finished entries into the caller's request and marks it done.
 * Because a number and not a pointer links the two sides, a callback never reaches into a client
 * that has been destroyed.
 */
#include "backends/web/WebHttp.hpp"

#include "text/UrlEscape.hpp"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

namespace dovrel {

// What the browser said about one fetch. The entries live in a table of their own, so that a
// callback that comes after its client has gone (or gave the request up) still finds its entry
// and closes its fetch: an emscripten fetch may be closed only once it is done.
struct FetchArrival {
    bool arrived = false;
    bool succeeded = false;
    // Can be set before arrived, by a progress report, and is enough on its own for pump to end
    // the request.
    bool tooLarge = false;
    bool abandoned = false; // nobody waits for it any more: dropped when it arrives
    long status = 0;
    std::string statusText;
    std::string body;
    // Lets complete tell a timeout from other failures that come without a status.
    double startedMs = 0.0;
};

namespace {

std::map<std::uint64_t, FetchArrival>& arrivals() {
    static std::map<std::uint64_t, FetchArrival> table;
    return table;
}

std::uint64_t nextFetchId = 1;

std::uint64_t idOf(emscripten_fetch_t* fetch) {
    // userData carries the number itself in the form of a pointer; it is never dereferenced.
    return static_cast<std::uint64_t>(reinterpret_cast<std::uintptr_t>(fetch->userData));
}

std::string bodyTooLargeError() {
    return "the body is larger than " + std::to_string(WebHttp::maxBodyBytes / (1024 * 1024)) +
           " MB";
}

void arrive(emscripten_fetch_t* fetch, bool succeeded) {
    const auto it = arrivals().find(idOf(fetch));
    if (it != arrivals().end()) {
        FetchArrival& a = it->second;
        a.arrived = true;
        a.succeeded = succeeded;
        a.status = fetch->status;
        a.statusText = fetch->statusText;
        // Once set by a progress report the mark stays, and no body is stored.
        a.tooLarge = a.tooLarge || fetch->numBytes > WebHttp::maxBodyBytes;
        if (!a.tooLarge && fetch->data != nullptr) {
            a.body.assign(fetch->data, static_cast<std::size_t>(fetch->numBytes));
        }
        // No pump will come for an abandoned entry, so it is erased here.
        if (a.abandoned) {
            arrivals().erase(it);
        }
    }
    // Runs even when no entry was found. The body and status text had to be copied before this,
    // because closing frees the fetch's memory.
    emscripten_fetch_close(fetch);
}

void onSuccess(emscripten_fetch_t* fetch) {
    arrive(fetch, true);
}

void onError(emscripten_fetch_t* fetch) {
    arrive(fetch, false);
}

// The body's announced or loaded size beyond the limit ends the request at the next pump; the
// fetch itself runs on until it is done and is then closed.
void onProgress(emscripten_fetch_t* fetch) {
    const auto it = arrivals().find(idOf(fetch));
    // The announced total is 0 when the server gives no length, so the amount loaded so far is
    // checked as well.
    if (it != arrivals().end() && (fetch->totalBytes > WebHttp::maxBodyBytes ||
                                   fetch->dataOffset + fetch->numBytes > WebHttp::maxBodyBytes)) {
        it->second.tooLarge = true;
    }
}

// clang-format off
// A synchronous GET: [status, body length] into out, the body (as bytes: the text decoded as
// x-user-defined) into a malloc'd block at *body and the status text at *statusText; status 0
// with the browser's reason when no answer came.
EM_JS(void, fetchNow, (const char* url, double* out, char** body, char** statusText), {
    const text = (value) => {
        const size = lengthBytesUTF8(value) + 1;
        const block = _malloc(size);
        stringToUTF8(value, block, size);
        return block;
    };
    let status = 0, bytes = "", reason = "";
    try {
        const xhr = new XMLHttpRequest();
        xhr.open("GET", UTF8ToString(url), false);
        // A synchronous request on a page may not ask for binary data, so the body comes as text
        // in a charset that keeps each byte distinct.
        xhr.overrideMimeType("text/plain; charset=x-user-defined");
        xhr.send();
        status = xhr.status;
        bytes = xhr.responseText || "";
        reason = xhr.statusText || "";
    } catch (e) {
        reason = "the browser could not reach the server";
    }
    const block = _malloc(Math.max(1, bytes.length));
    for (let i = 0; i < bytes.length; ++i) {
        // Bytes from 128 up arrive as code units from U+F780, and the mask recovers them: 0xE9
        // comes as U+F7E9 and is stored as 0xE9.
        HEAPU8[block + i] = bytes.charCodeAt(i) & 255;
    }
    HEAPF64[out >> 3] = status;
    HEAPF64[(out >> 3) + 1] = bytes.length;
    HEAPU32[body >> 2] = block;
    HEAPU32[statusText >> 2] = text(reason);
});
// clang-format on

} // namespace

WebHttp::WebHttp(const ImageDecoder& decoder, std::chrono::milliseconds timeout,
                 Completion completion)
    : decoder_(decoder), timeout_(timeout), completion_(completion) {}

WebHttp::~WebHttp() {
    for (const auto& [id, waiting] : waiting_) {
        const auto it = arrivals().find(id);
        if (it != arrivals().end()) {
            // An arrived entry awaits no further callback and a queued one never had a fetch, so
            // both can go now. Any other is left for arrive, which erases it.
            if (it->second.arrived || queued_.count(id) != 0) {
                arrivals().erase(it);
            } else {
                it->second.abandoned = true;
            }
        }
    }
}

HttpRequestPtr WebHttp::get(std::string_view url, HttpBody body) {
    auto request = std::make_shared<HttpRequest>();
    const std::uint64_t id = nextFetchId++;
    // The entry is made before the request starts, so that a callback or a refusal to start finds
    // it with its starting time.
    arrivals()[id].startedMs = emscripten_get_now();
    waiting_.emplace(id, Waiting{request, body});

    if (completion_ == Completion::WhenSettled) {
        queued_.emplace(id, std::string(url));
    } else {
        start(id, std::string(url));
    }
    return request;
}

void WebHttp::start(std::uint64_t id, const std::string& url) {
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::strcpy(attr.requestMethod, "GET");
    // Without this attribute the success callback would receive no body.
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = static_cast<std::uint32_t>(timeout_.count());
    attr.onsuccess = onSuccess;
    attr.onerror = onError;
    attr.onprogress = onProgress;
    attr.userData = reinterpret_cast<void*>(static_cast<std::uintptr_t>(id));
    if (emscripten_fetch(&attr, url.c_str()) == nullptr) {
        // No fetch means no callback, so the failure is recorded as an arrival for pump to
        // deliver.
        FetchArrival& arrival = arrivals()[id];
        arrival.arrived = true;
        arrival.statusText = "the browser refused to start the request";
    }
}

// Blocks until every queued address has been answered. The answers go into the table in the form
// the callbacks use, so requests still become done only at the next pump.
void WebHttp::settle() {
    for (const auto& [id, url] : queued_) {
        double answer[2] = {};
        char* body = nullptr;
        char* statusText = nullptr;
        fetchNow(url.c_str(), answer, &body, &statusText);
        FetchArrival& arrival = arrivals()[id];
        arrival.arrived = true;
        arrival.status = static_cast<long>(answer[0]);
        // There is no success callback on this path, so the status decides: 204 succeeds, while
        // 304, 404 and 0 do not.
        arrival.succeeded = arrival.status >= 200 && arrival.status < 300;
        arrival.statusText = statusText;
        const auto length = static_cast<std::size_t>(answer[1]);
        arrival.tooLarge = length > maxBodyBytes;
        if (!arrival.tooLarge) {
            arrival.body.assign(body, length);
        }
        // fetchNow allocates both blocks even when the request fails, and they belong to this
        // loop.
        std::free(body);
        std::free(statusText);
    }
    queued_.clear();
}

void WebHttp::pump() {
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        const auto found = arrivals().find(it->first);
        FetchArrival& arrival = found->second;
        // An oversized body ends the request early, without waiting for the rest to load.
        if (!arrival.arrived && !arrival.tooLarge) {
            ++it;
            continue;
        }
        complete(*it->second.request, it->second.body, arrival);
        // Set after complete, so a request marked done already holds its result or error.
        it->second.request->done = true;
        if (arrival.arrived) {
            arrivals().erase(found);
        } else {
            // The fetch is still running; its entry must remain until the callback closes it.
            arrival.abandoned = true;
        }
        it = waiting_.erase(it);
    }
}

void WebHttp::complete(HttpRequest& request, HttpBody body, FetchArrival& arrival) const {
    request.status = arrival.status;
    if (arrival.tooLarge) {
        request.error = bodyTooLargeError();
        return;
    }
    if (!arrival.succeeded) {
        if (arrival.status > 0) {
            request.error = "HTTP " + std::to_string(arrival.status) +
                            (arrival.statusText.empty() ? "" : " " + arrival.statusText);
            // The body of an HTTP error is kept as text, even when an image was asked for.
            request.text = std::move(arrival.body);
        } else if (emscripten_get_now() - arrival.startedMs >=
                   static_cast<double>(timeout_.count())) {
            // A failure with status 0 does not say why, so the elapsed time decides: with a limit
            // of 5000 ms, one after 5003 ms counts as a timeout and one after 40 ms does not.
            request.error = "Timeout was reached";
        } else {
            request.error = arrival.statusText.empty() ? "the browser could not reach the server"
                                                       : arrival.statusText;
            request.status = 0;
        }
        return;
    }
    if (body == HttpBody::Image) {
        // Decoding runs inside pump, on its caller's time. An error from the decoder becomes the
        // request's error while the status stays the server's.
        DecodedImage decoded = decoder_.decode(arrival.body);
        request.error = std::move(decoded.error);
        request.image = std::move(decoded.picture);
        return;
    }
    request.text = std::move(arrival.body);
}

int WebHttp::pending() const {
    // Counts requests not yet handed over, including those whose answer has arrived but was not
    // pumped.
    return static_cast<int>(waiting_.size());
}

std::string WebHttp::escapeUrl(std::string_view text) const {
    // The qualified name selects the free function; unqualified, the member would call itself
    // without end.
    return dovrel::escapeUrl(text);
}

std::string WebHttp::decodeForm(std::string_view text) const {
    return dovrel::decodeForm(text);
}

} // namespace dovrel
