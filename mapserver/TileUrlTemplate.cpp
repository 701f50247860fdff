/*
 * Checks a tile address template once and then fills it in for each tile. The constructor is
 * private and parse is the way in, so url can count on {z}, {x} and {y} being there. {s} and {r}
 * are optional, and the presence of {r} is what makes a source count as high density.
 */
#include "TileUrlTemplate.hpp"

#include <array>

namespace dovrel::mapd {

namespace {

// The search goes on behind the inserted text, so a replacement is not itself searched. `from`
// must not be empty, as it would match forever.
void replaceAll(std::string& text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos;
         at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
}

// This template has no {r}, so hasHighDensity is false for it.
constexpr std::array<TilePreset, 1> presets{{
    {"osm", "https://tile.openstreetmap.org/{z}/{x}/{y}.png", "© OpenStreetMap contributors", 19},
}};

} // namespace

std::optional<TileUrlTemplate> TileUrlTemplate::parse(const std::string& text,
                                                      std::string& reason) {
    if (!text.starts_with("http://") && !text.starts_with("https://")) {
        reason = "a tile address begins with http:// or https://";
        return std::nullopt;
    }
    for (const char* part : {"{z}", "{x}", "{y}"}) {
        if (text.find(part) == std::string::npos) {
            reason = std::string("a tile address holds ") + part;
            return std::nullopt;
        }
    }
    for (const char c : text) {
        // The cast keeps UTF-8 bytes of 0x80 and above from counting as control characters where
        // char is signed.
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) {
            reason = "a tile address has no spaces or control characters";
            return std::nullopt;
        }
    }
    return TileUrlTemplate(text);
}

std::string TileUrlTemplate::url(const TileKey& key, bool highDensity) const {
    std::string out = text_;
    replaceAll(out, "{z}", std::to_string(key.z));
    replaceAll(out, "{x}", std::to_string(key.x));
    replaceAll(out, "{y}", std::to_string(key.y));
    // Tile x 5, y 3 gives 8 % 3 = 2, so subdomain c. Neighbours in a row or column get different
    // letters, which spreads the requests.
    replaceAll(out, "{s}", std::string(1, static_cast<char>('a' + (key.x + key.y) % 3)));
    replaceAll(out, "{r}", highDensity ? "@2x" : "");
    return out;
}

bool TileUrlTemplate::hasHighDensity() const {
    return text_.find("{r}") != std::string::npos;
}

// The pointer leads into the constant table, so it stays valid for the whole run and is not to be
// freed. Names match exactly, case included.
const TilePreset* findTilePreset(const std::string& name) {
    for (const TilePreset& preset : presets) {
        if (name == preset.name) {
            return &preset;
        }
    }
    return nullptr;
}

} // namespace dovrel::mapd
