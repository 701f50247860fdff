#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dovrel {

class Log;
class Resources;

// One language resource loaded into a table from string keys to texts.
//
// Resource format: an XML document whose root element (any name) holds one element per string
// (any name). The element's "name" attribute is the key (a missing attribute is the empty
// key); all text inside it, nested elements' text included, concatenated in document order, is
// the text. Whitespace-only text between the strings is not significant; comments and
// processing instructions are skipped.
//
// A load fails when the resource is missing, is not well-formed XML (a second root element
// included), holds text or CDATA directly under the root, nests elements more than 32 deep
// inside one string, or repeats a key. A failed load logs one error line naming the path and
// the cause, and leaves `Strings` as it was. A document without a root element is not a
// failure: it logs its own line and gives the empty table. A text longer than a label takes
// (LabelBounds::maxTextBytes) is cut there, at a character boundary, with an error line.
//
// The resources and the log are borrowed and must outlive the object.
class Lang {
public:
    // Exact, case-sensitive keys; lookups by string_view without a copy.
    using Table = std::map<std::string, std::string, std::less<>>;

    // A new table loaded from `path` ("Language/LanguageEn") by setLanguage; see loaded().
    Lang(Resources& resources, Log& log, std::string_view path);

    // Replaces `Strings` with the table of the resource at `path`. Returns false, with
    // `Strings` unchanged, when the load fails.
    bool setLanguage(std::string_view path);

    // The text for `name`; when absent, logs an error and returns the empty text.
    std::string getString(std::string_view name) const;

    // Whether the last setLanguage succeeded.
    bool loaded() const { return loaded_; }

    Table Strings;

private:
    std::optional<Table> load(std::string_view path) const;

    Resources& resources_;
    Log& log_;
    bool loaded_ = false;
};

} // namespace dovrel
