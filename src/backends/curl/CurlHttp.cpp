/*
 * Carries each GET from the frame loop to a worker thread and back, matched by a number. get()
 * files the request in waiting_ and queues a job without the shared request; run() takes the jobs,
 * drives the transfers and posts their answers; pump() finds each request by its number and fills
 * it in.
 */
#include "backends/curl/CurlHttp.hpp"

#include "text/UrlEscape.hpp"

#include <curl/curl.h>

namespace dovrel {
namespace {

// libcurl's global set-up must run before any other call and before threads that use it start.
void initCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// How long the worker sleeps with nothing to do before it looks again; get() and the
// destructor wake it at once.
constexpr std::chrono::milliseconds idleWait = std::chrono::seconds(1);

} // namespace

// The comma expression runs the global set-up before transfers_ is constructed. worker_ is the
// last member, so run() finds all the others built.
CurlHttp::CurlHttp(std::string_view version, const ImageDecoder& decoder,
                   std::chrono::milliseconds timeout, std::chrono::seconds stallTime)
    : transfers_((initCurlOnce(), "Dovrel/" + std::string(version)), decoder, timeout, stallTime),
      worker_([this] { run(); }) {}

CurlHttp::~CurlHttp() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    // The flag is set before the wakeup, so the woken worker sees it; the join keeps the members
    // alive until run() has returned.
    transfers_.wakeup();
    worker_.join();
}

HttpRequestPtr CurlHttp::get(std::string_view url, HttpBody body) {
    auto request = std::make_shared<HttpRequest>();
    const std::uint64_t id = nextId_++;
    waiting_.emplace(id, request);
    {
        const std::lock_guard lock(mutex_);
        jobs_.push_back({id, std::string(url), body});
    }
    transfers_.wakeup();
    return request;
}

void CurlHttp::pump() {
    std::vector<CurlTransfers::Finished> arrived;
    {
        const std::lock_guard lock(mutex_);
        arrived.swap(finished_);
    }
    for (CurlTransfers::Finished& f : arrived) {
        const auto found = waiting_.find(f.id);
        *found->second = std::move(f.answer);
        // Set after the assignment above, which overwrites the whole request, done included.
        found->second->done = true;
        waiting_.erase(found);
    }
}

int CurlHttp::pending() const {
    return static_cast<int>(waiting_.size());
}

std::string CurlHttp::escapeUrl(std::string_view text) const {
    return dovrel::escapeUrl(text);
}

std::string CurlHttp::decodeForm(std::string_view text) const {
    return dovrel::decodeForm(text);
}

void CurlHttp::run() {
    std::vector<Job> jobs;
    std::vector<CurlTransfers::Finished> finished;
    for (;;) {
        {
            const std::lock_guard lock(mutex_);
            if (stopping_) {
                return;
            }
            // jobs was cleared in the last pass, so the swap leaves jobs_ empty.
            jobs.swap(jobs_);
            for (CurlTransfers::Finished& f : finished) {
                finished_.push_back(std::move(f));
            }
        }
        finished.clear();
        for (const Job& job : jobs) {
            transfers_.start(job.id, job.url, job.body, finished);
        }
        jobs.clear();
        transfers_.perform(finished);
        // Answers are posted at the top of the next pass, so waiting here with some in hand could
        // hold them back for up to idleWait.
        if (finished.empty()) {
            transfers_.wait(idleWait);
        }
    }
}

} // namespace dovrel
