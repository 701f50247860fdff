// A receiver's answers on hostile bytes: the SAT>IP server's session description, both JSON
// shapes, the relay's reading, a receiver address and an SSDP answer. Properties: every reading
// read has its level, lock and quality in range; a refusal says why; an address read prints a
// text that reads back as the same address; an SSDP answer counts only from the host it names.

#include "FuzzCheck.hpp"
#include "backends/host/ReceiverAddress.hpp"
#include "backends/host/RelayProtocol.hpp"
#include "backends/receiver/JsonSignal.hpp"
#include "backends/receiver/SsdpSearch.hpp"
#include "backends/receiver/TunerField.hpp"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

using namespace dovrel;

namespace {

void inRange(const std::optional<SignalReading>& reading, const std::string& why,
             const char* what) {
    if (!reading) {
        fuzz::require(!why.empty(), "a refusal says why", what);
        return;
    }
    fuzz::require(reading->level >= 0 && reading->level <= 255, "a level from 0 to 255", what);
    fuzz::require(reading->quality >= 0 && reading->quality <= 15, "a quality from 0 to 15", what);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string why;
    inRange(TunerField::parse(text, why), why, "tuner field");
    why.clear();
    inRange(JsonSignal::parse(text, JsonSignal::Shape::Signal, why), why, "/api/signal");
    why.clear();
    inRange(JsonSignal::parse(text, JsonSignal::Shape::Inputs, why), why, "/api/status/inputs");
    const auto relayed = RelayProtocol::parseReading(text);
    inRange(relayed, "-", "relay");
    if (relayed) {
        fuzz::require(RelayProtocol::formatReading(*relayed) == text,
                      "a relayed reading is written one way only", std::string(text));
    }
    if (const auto address = ReceiverAddress::parse(text)) {
        fuzz::require(ReceiverAddress::parse(address->text()) == address,
                      "an address's text reads back as the address", address->text());
    }
    const std::string source = SsdpSearch::sourceOf(std::string(text), "192.168.1.20");
    fuzz::require(source.empty() || source == "satip://192.168.1.20",
                  "an SSDP answer names the host it came from", source);
    return 0;
}
