/*
 * Reads a tuner's signal level, lock and quality out of a JSON answer. The chosen shape decides
 * which fields are looked up, but both paths check them with number() and bring them to the same
 * ranges with scaled(): 0 to 255 for the level and 0 to 15 for the quality. The first failed check
 * ends the parse with its reason in why.
 */
#include "backends/receiver/JsonSignal.hpp"

#include <algorithm>
#include <cmath>
#include <simdjson.h>

namespace dovrel {

namespace {

using simdjson::dom::element;
using simdjson::dom::object;

constexpr double relativeTop = 65535.0;
// These two bounds are the ends of the level's range: a signal at or below the weakest gives 0,
// one at or above the strongest gives 255.
constexpr double weakestDbm = -80.0;
constexpr double strongestDbm = -20.0;
constexpr int relativeScale = 1;
constexpr int decibelScale = 2;

// A finite number field of the object within [lowest, highest], or none.
std::optional<double> number(const object& o, std::string_view key, double lowest, double highest) {
    // A missing key, a wrong type and a value out of range all end as none, so callers cannot tell
    // them apart. Integers are accepted and converted to double.
    element value;
    if (o[key].get(value) != simdjson::SUCCESS || !value.is_number()) {
        return std::nullopt;
    }
    const double v = value.get_double().value();
    return std::isfinite(v) && v >= lowest && v <= highest ? std::optional<double>(v)
                                                           : std::nullopt;
}

// Clamps first, so a decibel value beyond its range sticks to the nearest end. Halves round up:
// 0.5 gives 128 of 255 and 8 of 15.
int scaled(double fraction, int top) {
    return static_cast<int>(std::lround(std::clamp(fraction, 0.0, 1.0) * top));
}

std::optional<SignalReading> signalShape(const object& o, std::string& why) {
    // A missing result passes; one that is false or not a flag is refused.
    if (element result; o["result"].get(result) == simdjson::SUCCESS &&
                        !(result.is_bool() && result.get_bool().value())) {
        why = "the receiver answers that it has no signal to report";
        return std::nullopt;
    }
    const auto snr = number(o, "snr", 0.0, 100.0);
    auto agc = number(o, "agc", 0.0, 100.0);
    // The other spelling is also tried when agc is present but unusable.
    if (!agc) {
        agc = number(o, "acg", 0.0, 100.0);
    }
    if (!snr || !agc) {
        why = "the answer lacks snr or agc in percent";
        return std::nullopt;
    }
    // This default holds only when there is no lock field; a lock of another type, null included,
    // fails the parse instead of falling back to it.
    bool lock = *snr > 0.0;
    if (element value; o["lock"].get(value) == simdjson::SUCCESS) {
        if (!value.is_bool()) {
            why = "lock is not a flag";
            return std::nullopt;
        }
        lock = value.get_bool().value();
    }
    return SignalReading{scaled(*agc / 100.0, 255), lock, scaled(*snr / 100.0, 15)};
}

// A scaled value of an input as a fraction of its range; none for a scale it does not know.
std::optional<double> scaledValue(const object& input, std::string_view key,
                                  std::string_view scaleKey, double dbLowest, double dbHighest) {
    const auto scale = number(input, scaleKey, 0.0, 9.0);
    // An empty scale equals neither constant, so a missing one ends as none below, like an unknown
    // one.
    if (scale == relativeScale) {
        const auto v = number(input, key, 0.0, relativeTop);
        return v ? std::optional<double>(*v / relativeTop) : std::nullopt;
    }
    if (scale == decibelScale) {
        const auto v = number(input, key, -1.0e6, 1.0e6);
        // For a signal of -50000 this is (-50 + 80) / 60 = 0.5, hence level 128. The fraction may
        // leave 0 to 1 here; scaled() clamps it later.
        return v ? std::optional<double>((*v / 1000.0 - dbLowest) / (dbHighest - dbLowest))
                 : std::nullopt;
    }
    return std::nullopt;
}

std::optional<SignalReading> inputsShape(const object& o, std::string& why) {
    simdjson::dom::array entries;
    if (o["entries"].get(entries) != simdjson::SUCCESS) {
        why = "the answer has no list of entries";
        return std::nullopt;
    }
    std::optional<object> chosen;
    for (const element entry : entries) {
        object input;
        if (entry.get(input) != simdjson::SUCCESS) {
            why = "an entry is not an object";
            return std::nullopt;
        }
        const auto subs = number(input, "subs", 0.0, 1.0e6);
        // The first entry is taken as a fallback, and the first one with a subscription replaces
        // it and ends the loop. With subs of 0, 2 and 1 the second entry is chosen.
        if (!chosen || (subs && *subs > 0.0)) {
            const bool inUse = subs && *subs > 0.0;
            chosen = input;
            if (inUse) {
                break;
            }
        }
    }
    if (!chosen) {
        why = "the receiver lists no tuner";
        return std::nullopt;
    }
    const auto signal = scaledValue(*chosen, "signal", "signal_scale", weakestDbm, strongestDbm);
    const auto snr = scaledValue(*chosen, "snr", "snr_scale", 0.0, 15.0);
    const auto bps = number(*chosen, "bps", 0.0, 1.0e12);
    if (!signal || !snr || !bps) {
        why = "the tuner does not report its signal, SNR and rate with known scales";
        return std::nullopt;
    }
    return SignalReading{scaled(*signal, 255), *bps > 0.0, scaled(*snr, 15)};
}

} // namespace

std::optional<SignalReading> JsonSignal::parse(std::string_view body, Shape shape,
                                               std::string& why) {
    // The parser owns the memory that the document and its objects point into, so it must outlive
    // the calls below. The reading they return is a plain value.
    simdjson::dom::parser parser;
    element document;
    object root;
    // simdjson reads a little past the end of its input, hence the padded copy of the body.
    if (parser.parse(simdjson::padded_string(body)).get(document) != simdjson::SUCCESS ||
        document.get(root) != simdjson::SUCCESS) {
        why = "the answer is not a JSON object";
        return std::nullopt;
    }
    return shape == Shape::Signal ? signalShape(root, why) : inputsShape(root, why);
}

} // namespace dovrel
