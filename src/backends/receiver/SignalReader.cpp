/*
 * Asks a receiver for its current signal, either over RTSP or with an HTTP GET of JSON. RTSP
 * receivers keep one session each, so that a stream set up for a transponder survives from one
 * read to the next; a changed transponder tears the old stream down before a new SETUP and PLAY,
 * and DESCRIBE then fetches the values. HTTP receivers get a new handle per request, and only the
 * shape of their answer is remembered. Both ways share perform(), which turns a transport error,
 * an oversized body or a status other than 200 into a reason.
 */
#include "backends/receiver/SignalReader.hpp"

#include "backends/receiver/TunerField.hpp"

#include <curl/curl.h>
#include <strings.h>

namespace dovrel {

namespace {

constexpr std::size_t longestAnswer = 64 * 1024;
constexpr long httpOk = 200;
constexpr long httpNotFound = 404;
// A session unused for this long could time out on the server (60 s by default): an OPTIONS
// keeps it.
constexpr auto keepAlive = std::chrono::seconds(20);
// Where a session's stream would go; with no PIDs asked for, nothing is sent there.
constexpr const char* transport = "RTP/AVP;unicast;client_port=45170-45171";
constexpr std::string_view streamIdHeader = "com.ses.streamID:";

// Collects what the two callbacks receive during one request; a new request needs an empty one,
// because the body is appended to.
struct Answer {
    std::string body;
    std::string streamId;
    bool tooLarge = false;
};

std::size_t writeBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto& answer = *static_cast<Answer*>(user);
    const std::size_t bytes = size * count;
    if (answer.body.size() + bytes > longestAnswer) {
        answer.tooLarge = true;
        // A count smaller than the one passed in makes libcurl abort the transfer; the flag tells
        // perform() why.
        return 0;
    }
    answer.body.append(data, bytes);
    return bytes;
}

std::size_t writeHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto& answer = *static_cast<Answer*>(user);
    const std::size_t bytes = size * count;
    // libcurl passes one header line per call without a terminating zero, so the length has to go
    // with it.
    const std::string_view line(data, bytes);
    if (line.size() > streamIdHeader.size() &&
        strncasecmp(line.data(), streamIdHeader.data(), streamIdHeader.size()) == 0) {
        std::string_view id = line.substr(streamIdHeader.size());
        const std::size_t first = id.find_first_not_of(" \t");
        const std::size_t last = id.find_last_not_of(" \t\r\n");
        // A line "com.ses.streamID: 12\r\n" leaves "12"; a blank value leaves an empty string,
        // which tune() refuses.
        answer.streamId = first == id.npos ? "" : std::string(id.substr(first, last - first + 1));
    }
    return bytes;
}

// Owns one libcurl handle; a copy would clean the same handle up twice.
struct EasyHandle {
    CURL* easy = curl_easy_init();
    EasyHandle() = default;
    EasyHandle(const EasyHandle&) = delete;
    EasyHandle& operator=(const EasyHandle&) = delete;
    ~EasyHandle() { curl_easy_cleanup(easy); }
};

void commonOptions(CURL* easy, std::chrono::milliseconds timeout, const char* protocol) {
    // Keeps libcurl from using signals for its time-outs, which would not suit a worker thread.
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    // The limit holds for each request, so a read that changes transponder can wait for four in
    // turn: TEARDOWN, SETUP, PLAY and DESCRIBE.
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeout.count()));
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, protocol);
    curl_easy_setopt(easy, CURLOPT_PROXY, ""); // a receiver of the home network, never proxied
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, writeBody);
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, writeHeader);
}

// Performs the request set up on easy; false with why unless it was answered 200.
bool perform(CURL* easy, Answer& answer, const char* what, std::string& why) {
    // Set again for every request, because the handle outlives the caller's Answer.
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &answer);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, &answer);
    const CURLcode result = curl_easy_perform(easy);
    // Tested before the result, since the aborted transfer also reports an error, whose text would
    // hide the real cause.
    if (answer.tooLarge) {
        why = std::string("the ") + what + " answer is larger than 64 KB";
        return false;
    }
    if (result != CURLE_OK) {
        why = std::string(what) + ": " + curl_easy_strerror(result);
        return false;
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    if (status != httpOk) {
        why = std::string(what) + " answered " + std::to_string(status);
        return false;
    }
    return true;
}

} // namespace

// One RTSP connection to a receiver, with at most one stream. The handle is kept between requests
// because libcurl holds the RTSP session id in it. While tuned has a value, streamUri names a
// stream that still has to be torn down.
struct SignalReader::Session {
    EasyHandle handle;
    std::string base;
    std::optional<Transponder> tuned; // with a stream of our own
    std::string streamUri;
    std::chrono::steady_clock::time_point usedAt;

    Session(const ReceiverAddress& address, std::chrono::milliseconds timeout)
        : base(address.base()) {
        commonOptions(handle.easy, timeout, "rtsp");
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // The body runs before the members are destroyed, so the handle can still send the TEARDOWN.
    ~Session() { teardown(); }

    bool request(const std::string& uri, long kind, Answer& answer, const char* what,
                 std::string& why) {
        curl_easy_setopt(handle.easy, CURLOPT_URL, uri.c_str());
        // Without this option libcurl names "*" in the request instead of the stream.
        curl_easy_setopt(handle.easy, CURLOPT_RTSP_STREAM_URI, uri.c_str());
        curl_easy_setopt(handle.easy, CURLOPT_RTSP_REQUEST, kind);
        usedAt = std::chrono::steady_clock::now();
        return perform(handle.easy, answer, what, why);
    }

    bool tune(const Transponder& transponder, std::string& why) {
        Answer setup;
        curl_easy_setopt(handle.easy, CURLOPT_RTSP_TRANSPORT, transport);
        if (!request(base + tuningQuery(transponder), CURL_RTSPREQ_SETUP, setup, "SETUP", why)) {
            return false;
        }
        // The number becomes part of the stream's address, so only one to nine digits are
        // accepted.
        if (setup.streamId.empty() ||
            setup.streamId.find_first_not_of("0123456789") != std::string::npos ||
            setup.streamId.size() > 9) {
            why = "SETUP gave no stream number";
            return false;
        }
        streamUri = base + "stream=" + setup.streamId;
        // Set before PLAY, so that a stream whose PLAY fails is still torn down when the caller
        // drops the session.
        tuned = transponder;
        Answer play;
        return request(streamUri, CURL_RTSPREQ_PLAY, play, "PLAY", why);
    }

    void teardown() {
        if (!tuned) {
            return;
        }
        // Cleared before the request, so the destructor does not send a second TEARDOWN even if
        // this one fails.
        tuned.reset();
        Answer answer;
        std::string ignored;
        request(streamUri, CURL_RTSPREQ_TEARDOWN, answer, "TEARDOWN", ignored);
    }
};

SignalReader::SignalReader(std::chrono::milliseconds timeout) : timeout_(timeout) {}

SignalReader::~SignalReader() = default;

void SignalReader::release() {
    // Destroying the sessions sends their TEARDOWNs and waits for them; the remembered JSON shapes
    // stay.
    sessions_.clear();
}

std::string SignalReader::tuningQuery(const Transponder& t) {
    return "?src=1&freq=" + std::to_string(t.frequency) + "&pol=" + t.polarisation +
           "&msys=" + (t.dvbs2 ? "dvbs2" : "dvbs") + "&sr=" + std::to_string(t.symbolRate) +
           "&pids=none";
}

std::optional<SignalReading> SignalReader::read(const ReceiverAddress& address,
                                                const std::optional<Transponder>& transponder,
                                                std::string& why) {
    return address.kind == ReceiverAddress::Kind::SatIp ? readSatIp(address, transponder, why)
                                                        : readJson(address, why);
}

std::optional<SignalReading> SignalReader::readSatIp(const ReceiverAddress& address,
                                                     const std::optional<Transponder>& transponder,
                                                     std::string& why) {
    // A reference into the map: a reset below leaves an empty slot, which the next read fills with
    // a new session.
    std::unique_ptr<Session>& session = sessions_[address.text()];
    if (!session) {
        session = std::make_unique<Session>(address, timeout_);
    }
    // Two empty values are equal, so reading without a transponder leaves an untuned session
    // alone, while a tuned one is torn down and then only describes the server.
    if (session->tuned != transponder) {
        session->teardown();
        if (transponder && !session->tune(*transponder, why)) {
            session.reset(); // a fresh connection and session next time
            return std::nullopt;
        }
    }
    // Each request renews usedAt, so reads one second apart never send OPTIONS, while a pause of
    // 25 seconds does.
    if (session->tuned && std::chrono::steady_clock::now() - session->usedAt > keepAlive) {
        Answer options;
        if (!session->request(session->streamUri, CURL_RTSPREQ_OPTIONS, options, "OPTIONS", why)) {
            session.reset();
            return std::nullopt;
        }
    }
    Answer describe;
    const std::string uri = session->tuned ? session->streamUri : session->base;
    // The 404 case below is recognised by the whole text of why, so the label given here and the
    // wording in perform() must change together.
    if (!session->request(uri, CURL_RTSPREQ_DESCRIBE, describe, "DESCRIBE", why)) {
        // A server with no stream answers 404; anything else may leave the connection unsure.
        if (why != "DESCRIBE answered " + std::to_string(httpNotFound)) {
            session.reset();
        } else {
            // The server did answer, so the session is kept for the next read.
            why = "the server reports no tuner in use";
        }
        return std::nullopt;
    }
    return TunerField::parse(describe.body, why);
}

std::optional<SignalReading> SignalReader::readJson(const ReceiverAddress& address,
                                                    std::string& why) {
    const std::string key = address.text();
    const auto known = shapes_.find(key);
    const auto get = [&](JsonSignal::Shape shape, Answer& answer, long& status) {
        EasyHandle handle;
        commonOptions(handle.easy, timeout_, "http");
        const std::string url = address.base() + std::string(shape == JsonSignal::Shape::Signal
                                                                 ? JsonSignal::signalPath
                                                                 : JsonSignal::inputsPath);
        curl_easy_setopt(handle.easy, CURLOPT_URL, url.c_str());
        const bool ok = perform(handle.easy, answer, "GET", why);
        // Read even after a failure, as a 404 is one for perform(). It stays 0 when no answer
        // came, so a time-out does not lead to the second path.
        curl_easy_getinfo(handle.easy, CURLINFO_RESPONSE_CODE, &status);
        return ok;
    };
    JsonSignal::Shape shape = known != shapes_.end() ? known->second : JsonSignal::Shape::Signal;
    Answer answer;
    long status = 0;
    bool ok = get(shape, answer, status);
    // The other path is tried only while the receiver's shape is unknown; after that a 404 is
    // reported as an error.
    if (!ok && status == httpNotFound && known == shapes_.end()) {
        shape = JsonSignal::Shape::Inputs;
        // Without this the JSON would be appended to the body of the 404 answer.
        answer = {};
        ok = get(shape, answer, status);
    }
    if (!ok) {
        return std::nullopt;
    }
    // Remembered once a path answers 200, even if its body then fails to parse, so later reads
    // need a single request.
    shapes_[key] = shape;
    return JsonSignal::parse(answer.body, shape, why);
}

} // namespace dovrel
