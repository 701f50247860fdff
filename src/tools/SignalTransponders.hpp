#pragma once

#include "platform/Receiver.hpp"

#include <optional>
#include <string_view>

namespace dovrel {

class Preferences;

// The transponders the signal step tunes, one per satellite, kept under
// "receiverTransponders": entries name;MHz;polarisation;kilo-symbols;dvbs|dvbs2, each closed by
// "|" ("Astra 19.2E;11494;h;22000;dvbs2|").
class SignalTransponders {
public:
    SignalTransponders() = delete;

    // The stored transponder of the satellite; none when it has none, or when its entry is not
    // of that form or out of range (a hand-edited store is never guessed from).
    static std::optional<Transponder> find(Preferences& preferences, std::string_view satellite);
    // Stores the satellite's transponder in place of the one it had, or removes its entry with
    // none; the other satellites' entries stay as they were. A name holding ";" or "|" cannot
    // be kept and is left alone.
    static void store(Preferences& preferences, std::string_view satellite,
                      const std::optional<Transponder>& transponder);
};

} // namespace dovrel
