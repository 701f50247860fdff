#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dovrel {

// What a satellite receiver's tuner reports of the signal it receives.
struct SignalReading {
    int level = 0;     // signal level, 0 (none) to 255
    bool lock = false; // the demodulator is locked on the transponder
    int quality = 0;   // signal quality, 0 to 15
};

// A transponder to tune, as the user gives it; never guessed.
struct Transponder {
    int frequency = 0;       // MHz, 10700 to 12750 (Ku band)
    char polarisation = 'h'; // h, v, l or r
    int symbolRate = 0;      // kilo-symbols per second, 1000 to 45000
    bool dvbs2 = true;       // the delivery system: DVB-S2, else DVB-S

    bool valid() const {
        return frequency >= 10700 && frequency <= 12750 && symbolRate >= 1000 &&
               symbolRate <= 45000 &&
               (polarisation == 'h' || polarisation == 'v' || polarisation == 'l' ||
                polarisation == 'r');
    }
    bool operator==(const Transponder&) const = default;
};

// One reading asked of a receiver. The back end fills it in on the frame loop's thread when it
// completes; owners only read it.
struct SignalRequest {
    bool done = false;
    std::optional<SignalReading> reading; // none when the source gave no reading
    std::string error;                    // why there is none: one short line
};

using SignalRequestPtr = std::shared_ptr<SignalRequest>;

// A search of the local network for receivers.
struct ReceiverSearch {
    bool done = false;
    std::vector<std::string> found; // their sources, "satip://HOST[:PORT]", each once
};

using ReceiverSearchPtr = std::shared_ptr<ReceiverSearch>;

// The signal of a receiver on the home network. A source is "satip://HOST[:PORT]" (a SAT>IP
// server, RTSP) or "http://HOST[:PORT]" (a receiver that reports its tuner as JSON). Nothing
// blocks: pump() is called once a frame by the frame loop and completes what has finished, so a
// request only ever becomes done inside pump().
class Receiver {
public:
    virtual ~Receiver() = default;
    // One reading of the source's tuner: tuned to transponder when one is given (SAT>IP only),
    // else of the tuner the receiver has in use. It completes, with a reading or an error,
    // within about a second: a source that does not answer in time gives an error.
    virtual SignalRequestPtr read(std::string_view source,
                                  const std::optional<Transponder>& transponder) = 0;
    // The receivers that answer a search of the local network; done within about 2 s.
    virtual ReceiverSearchPtr search() = 0;
    // Ends what read() opened on the receivers (a tuning session); the next read opens anew.
    virtual void release() = 0;
    virtual void pump() = 0;
    // Readings and searches asked and not yet done.
    virtual int pending() const = 0;
};

} // namespace dovrel
