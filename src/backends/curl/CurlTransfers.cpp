/*
 * Runs GETs side by side on one curl multi handle. start() pairs an easy handle with a Transfer,
 * and curl's callbacks fill that Transfer with the body and status line while perform() moves the
 * handles on. perform() also collects the handles that ended, lets finish() turn each into an
 * answer, and frees them. Both report through the caller's vector, so a request refused at once
 * arrives the same way as one that ended later. Between calls of perform(), wait() sleeps until
 * there is something to do.
 */
#include "backends/curl/CurlTransfers.hpp"

#include "backends/curl/ShortLine.hpp"

#include <algorithm>
#include <curl/curl.h>

namespace dovrel {

// curl holds raw pointers into this object (the callbacks' data and errorText), so it must stay at
// one address while curl can still write to it.
struct CurlTransfers::Transfer {
    std::uint64_t id = 0;
    HttpBody want = HttpBody::Text;
    std::string body;
    bool bodyTooLarge = false;
    std::string statusLine; // of the last response, redirects included, as a short line
    char errorText[CURL_ERROR_SIZE] = {};
};

namespace {

// A ninth redirect makes curl end the transfer with an error.
constexpr long maxRedirects = 8;
constexpr std::chrono::milliseconds maxConnectTime = std::chrono::seconds(10);

std::string bodyTooLargeError() {
    return "the answer is larger than " +
           std::to_string(CurlTransfers::maxBodyBytes / (1024 * 1024)) + " MB";
}

// Keeps the body up to the limit; past it, taking less than was given ends the transfer.
std::size_t appendBody(char* data, std::size_t size, std::size_t count, void* transfer) {
    auto& t = *static_cast<CurlTransfers::Transfer*>(transfer);
    const std::size_t bytes = size * count;
    // A body of exactly maxBodyBytes is still accepted. This check also catches bodies that
    // announce no length, or that grow past the limit as they are decompressed.
    if (t.body.size() + bytes > CurlTransfers::maxBodyBytes) {
        // curl reports the short count as a plain write error, so this flag is what lets finish()
        // name the real cause.
        t.bodyTooLarge = true;
        return 0;
    }
    t.body.append(data, bytes);
    return bytes;
}

// Keeps the status line ("HTTP/1.1 403 Forbidden") of each response.
std::size_t readHeader(char* data, std::size_t size, std::size_t count, void* transfer) {
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // curl hands over the line with its line break and no terminating NUL, hence the explicit
        // length above and the trimming by shortLine().
        static_cast<CurlTransfers::Transfer*>(transfer)->statusLine = shortLine(line);
    }
    // Any other count would make curl abort the transfer, so lines of no interest are reported as
    // taken too.
    return size * count;
}

// A status of 0 means that no response arrived before the failure.
CurlTransfers::Finished failed(std::uint64_t id, std::string_view error, long status = 0) {
    CurlTransfers::Finished out{id, {}};
    out.answer.error = shortLine(error);
    out.answer.status = status;
    return out;
}

} // namespace

CurlTransfers::CurlTransfers(std::string userAgent, const ImageDecoder& decoder,
                             std::chrono::milliseconds timeout, std::chrono::seconds stallTime)
    : userAgent_(std::move(userAgent)), decoder_(decoder), timeout_(timeout), stallTime_(stallTime),
      multi_(curl_multi_init()) {}

CurlTransfers::~CurlTransfers() {
    // Each transfer was made with CURLOPT_QUICK_EXIT, so removing one whose name lookup is still
    // running leaves the lookup's thread to end on its own instead of waiting for it.
    for (auto& [easy, transfer] : transfers_) {
        // Easy handles leave the multi handle before either is cleaned up, the order libcurl asks
        // for. The Transfers they point to live until the map is destroyed, after this body.
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
    }
    curl_multi_cleanup(multi_);
}

void CurlTransfers::start(std::uint64_t id, const std::string& url, HttpBody body,
                          std::vector<Finished>& finished) {
    CURL* easy = curl_easy_init();
    // The constructor does not check curl_multi_init(), so its failure shows up here as an error
    // for each request. Cleaning up a null easy handle does nothing, so one branch serves both
    // cases.
    if (easy == nullptr || multi_ == nullptr) {
        curl_easy_cleanup(easy);
        finished.push_back(failed(id, curl_easy_strerror(CURLE_FAILED_INIT)));
        return;
    }
    // On the heap, the Transfer keeps its address when the pointer moves into transfers_ below.
    auto transfer = std::make_unique<Transfer>();
    transfer->id = id;
    transfer->want = body;
    // curl copies string options, so url need not outlive this call.
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_USERAGENT, userAgent_.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_.count()));
    // Connecting gets at most 10 seconds and never more than the whole transfer: a timeout of 5 s
    // gives 5 s here, one of 30 s gives 10 s.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(std::min(timeout_, maxConnectTime).count()));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, slowestBytesPerSecond);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(stallTime_.count()));
    // A body whose announced length is over the limit is refused before any of it is read.
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBodyBytes));
    // Keeps curl from using signals for its timeouts, which would affect the whole process when it
    // runs on a worker thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    curl_easy_setopt(easy, CURLOPT_ACCEPT_ENCODING, "");
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer->errorText);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, readHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    const CURLMcode added = curl_multi_add_handle(multi_, easy);
    if (added != CURLM_OK) {
        // The handle never joined the multi handle or the map, so it is freed here; the Transfer
        // goes when this function returns.
        curl_easy_cleanup(easy);
        finished.push_back(failed(id, curl_multi_strerror(added)));
        return;
    }
    transfers_.emplace(easy, std::move(transfer));
}

void CurlTransfers::perform(std::vector<Finished>& finished) {
    // With a null multi_, start() never adds to the map, so this return also keeps curl from being
    // called with a null handle.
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
        // The message belongs to curl and does not survive the removal of its handle, so the
        // handle and result are copied out first.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        const auto found = transfers_.find(easy);
        if (found != transfers_.end()) {
            finished.push_back(finish(*found->second, easy, result));
            transfers_.erase(found);
        }
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
    }
}

void CurlTransfers::wait(std::chrono::milliseconds longest) {
    // Unlike curl_multi_wait(), this sleeps even when there are no transfers, and
    // curl_multi_wakeup() can interrupt it.
    curl_multi_poll(multi_, nullptr, 0, static_cast<int>(longest.count()), nullptr);
}

void CurlTransfers::wakeup() {
    curl_multi_wakeup(multi_);
}

CurlTransfers::Finished CurlTransfers::finish(Transfer& transfer, void* easy, int result) const {
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    // Comes before the general error check, because a body cut off by appendBody() also has a
    // failing result and would get curl's write error as its text.
    if (transfer.bodyTooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        return failed(transfer.id, bodyTooLargeError(), status);
    }
    if (result != CURLE_OK) {
        // curl does not fill the error buffer for every failure; the fallback is its general text
        // for the code.
        return failed(transfer.id,
                      transfer.errorText[0] != '\0'
                          ? transfer.errorText
                          : curl_easy_strerror(static_cast<CURLcode>(result)),
                      status);
    }
    // curl counts a 404 as a success, so HTTP errors are sorted out here. The body is kept as
    // text, even for an Image request, since servers often explain the refusal in it.
    if (status >= 400) {
        Finished out = failed(transfer.id,
                              transfer.statusLine.empty() ? "HTTP " + std::to_string(status)
                                                          : transfer.statusLine,
                              status);
        out.answer.text = std::move(transfer.body);
        return out;
    }
    if (transfer.want == HttpBody::Image) {
        DecodedImage decoded = decoder_.decode(transfer.body);
        if (!decoded.picture) {
            return failed(transfer.id, decoded.error, status);
        }
        Finished out{transfer.id, {}};
        out.answer.image = std::move(decoded.picture);
        out.answer.status = status;
        return out;
    }
    Finished out{transfer.id, {}};
    out.answer.text = std::move(transfer.body);
    out.answer.status = status;
    return out;
}

} // namespace dovrel
