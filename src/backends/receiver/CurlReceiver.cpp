/*
 * Runs receiver readings and searches on two worker threads and delivers their results on the
 * thread that calls pump(). Each call returns a shared request at once; the job computes into its
 * own locals, and only the completion it returns writes to the request. The caller can therefore
 * poll the request without a lock.
 */
#include "backends/receiver/CurlReceiver.hpp"

#include "backends/host/ReceiverAddress.hpp"
#include "backends/receiver/SignalReader.hpp"
#include "backends/receiver/SsdpSearch.hpp"

namespace dovrel {

struct CurlReceiver::Readers {
    SignalReader reader; // used by the readings' worker only
    explicit Readers(std::chrono::milliseconds timeout) : reader(timeout) {}
};

CurlReceiver::CurlReceiver(Config config)
    : config_(std::move(config)), readers_(std::make_unique<Readers>(config_.timeout)) {}

// The workers stop (and join) before the reader they use goes.
CurlReceiver::~CurlReceiver() = default;

SignalRequestPtr CurlReceiver::read(std::string_view source,
                                    const std::optional<Transponder>& transponder) {
    auto request = std::make_shared<SignalRequest>();
    ++pending_;
    const std::optional<ReceiverAddress> address = ReceiverAddress::parse(source);
    // The address and transponder are captured by value, since the caller's source text may be
    // gone when the job runs.
    readings_.post([this, request, address, transponder]() -> JobThread::Completion {
        std::string why;
        std::optional<SignalReading> reading;
        if (address) {
            reading = readers_->reader.read(*address, transponder, why);
        } else {
            why = "no receiver chosen";
        }
        return [request, reading, why] {
            request->reading = reading;
            // A reading can succeed after a failed first attempt that left its text in why, so the
            // error is cleared here.
            request->error = reading ? "" : why;
            request->done = true;
        };
    });
    return request;
}

ReceiverSearchPtr CurlReceiver::search() {
    auto search = std::make_shared<ReceiverSearch>();
    ++pending_;
    // The job works on a copy of the configuration and needs nothing else of this object.
    searches_.post([config = config_, search]() -> JobThread::Completion {
        std::string why;
        std::vector<std::string> found =
            SsdpSearch::run(config.searchAddress, config.searchPort, config.searchTime, why);
        return [search, found = std::move(found)] {
            search->found = found;
            search->done = true;
        };
    });
    return search;
}

void CurlReceiver::release() {
    // Going through the same queue keeps the reader on one thread and lets readings posted earlier
    // finish first.
    readings_.post([this]() -> JobThread::Completion {
        readers_->reader.release();
        return nullptr; // nothing waits on it
    });
}

void CurlReceiver::pump() {
    for (JobThread* jobs : {&readings_, &searches_}) {
        for (const JobThread::Completion& completion : jobs->takeFinished()) {
            // The null completion of release() is skipped and not counted, as release() never
            // raised pending_.
            if (completion) {
                completion();
                --pending_;
            }
        }
    }
}

} // namespace dovrel
