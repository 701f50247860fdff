/*
 * Parses an XML language resource into a key-to-text table. The constructor and setLanguage both
 * go through load, which builds a separate table and hands it over complete or not at all;
 * setLanguage then swaps it in. Lookups read that table and report a missing key to the log.
 */
#include "core/Lang.hpp"

#include "platform/Log.hpp"
#include "platform/Resources.hpp"
#include "runtime/Label.hpp"
#include "text/Utf8.hpp"

#include <algorithm>
#include <optional>
#include <pugixml.hpp>
#include <string>
#include <utility>

namespace dovrel {

namespace {

// Whitespace-only text is kept so that the blanks between nested elements of one string stay
// part of its text; between the strings it is skipped below.
constexpr unsigned int parseOptions = pugi::parse_default | pugi::parse_ws_pcdata;

bool isText(const pugi::xml_node& node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

bool isBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
}

// Elements nested inside one string (emphasis and the like need one or two). The text is
// gathered by recursion, so this bounds its stack too.
constexpr int maxNesting = 32;

// Appends all text inside `node`, nested elements' text included, in document order; false
// when elements nest deeper than maxNesting below it.
bool appendText(const pugi::xml_node& node, std::string& out, int depth = 0) {
    // The string element itself is depth 0, so an element 32 levels below it is accepted and one
    // at level 33 fails. On failure out keeps the text gathered so far, which the caller must
    // discard.
    for (const pugi::xml_node& child : node.children()) {
        if (isText(child)) {
            out += child.value();
        } else if (child.type() == pugi::node_element &&
                   (depth == maxNesting || !appendText(child, out, depth + 1))) {
            return false;
        }
    }
    return true;
}

// Looks forward from the first root at document level and counts elements alone, so a comment
// after the root does no harm.
bool hasSecondRoot(const pugi::xml_node& root) {
    for (pugi::xml_node node = root.next_sibling(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) {
            return true;
        }
    }
    return false;
}

} // namespace

// A failed load does not throw: the object then exists with an empty table, and callers must ask
// loaded().
Lang::Lang(Resources& resources, Log& log, std::string_view path)
    : resources_(resources), log_(log) {
    setLanguage(path);
}

bool Lang::setLanguage(std::string_view path) {
    // After a failed reload loaded_ is false while Strings still holds the earlier language, so
    // the two must not be taken to mean the same thing.
    std::optional<Table> table = load(path);
    loaded_ = table.has_value();
    if (loaded_) {
        Strings = std::move(*table);
    }
    return loaded_;
}

std::string Lang::getString(std::string_view name) const {
    const auto found = Strings.find(name);
    if (found == Strings.end()) {
        log_.error("The specified string does not exist: " + std::string(name));
        return {};
    }
    return found->second;
}

std::optional<Lang::Table> Lang::load(std::string_view path) const {
    const std::string where(path);
    const std::optional<std::string> text = resources_.text(path);
    if (!text) {
        log_.error("DovrelLog Lang Language resource not found: " + where);
        return std::nullopt;
    }

    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text->data(), text->size(), parseOptions);
    // Must come before the general check, because this status also makes the result false. The
    // empty table returned is a successful load, so setLanguage replaces the earlier texts with
    // nothing.
    if (parsed.status == pugi::status_no_document_element) {
        log_.error("DovrelLog Lang The specified language does not exist: ");
        return Table{};
    }
    const std::string notWellFormed = "DovrelLog Lang Language resource is not well-formed XML: ";
    if (!parsed) {
        log_.error(notWellFormed + where + " (" + parsed.description() + " at offset " +
                   std::to_string(parsed.offset) + ")");
        return std::nullopt;
    }
    const pugi::xml_node root = document.document_element();
    if (hasSecondRoot(root)) {
        log_.error(notWellFormed + where + " (more than one root element)");
        return std::nullopt;
    }

    Table strings;
    // parse_default leaves comments and processing instructions out of the tree, so what is not an
    // element here is text or CDATA. Blank plain text is passed over; CDATA is refused even when
    // blank.
    for (const pugi::xml_node& child : root.children()) {
        if (child.type() == pugi::node_pcdata && isBlank(child.value())) {
            continue;
        }
        if (child.type() != pugi::node_element) {
            log_.error("DovrelLog Lang Language resource holds text outside a string element: " +
                       where);
            return std::nullopt;
        }
        std::string value;
        const std::string key = child.attribute("name").value();
        if (!appendText(child, value)) {
            log_.error("DovrelLog Lang Language resource nests elements deeper than " +
                       std::to_string(maxNesting) + " levels in \"" + key + "\": " + where);
            return std::nullopt;
        }
        // Cutting at a character boundary can leave fewer bytes than the limit, so the log line
        // takes the size after the cut.
        if (value.size() > LabelBounds::maxTextBytes) {
            value = std::string(utf8Prefix(value, LabelBounds::maxTextBytes));
            log_.error("DovrelLog Lang Language resource text of \"" + key + "\" is cut to " +
                       std::to_string(value.size()) + " bytes, what a label takes: " + where);
        }
        // emplace keeps the first entry and reports the second, which makes a repeated key
        // detectable. Two elements without a "name" both have the empty key and so fail here as
        // well. The key is copied, not moved, because the error line still needs it.
        if (!strings.emplace(key, std::move(value)).second) {
            log_.error("DovrelLog Lang Language resource repeats the key \"" + key +
                       "\": " + where);
            return std::nullopt;
        }
    }
    return strings;
}

} // namespace dovrel
