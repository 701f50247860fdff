/*
 * Reads two small XML resources strictly and fills a date pattern from them. Both readers check
 * the root first, then its attributes or children, and stop at the first fault, returning nothing
 * and leaving the reason in the error string. The shape enforced while reading is what lets
 * dateLine() replace the parts and index the months without checks of its own.
 */
#include "catalogue/CatalogueDate.hpp"

#include "text/NumberReader.hpp"

#include <algorithm>
#include <array>
#include <pugixml.hpp>
#include <set>

namespace dovrel {

namespace {

constexpr std::size_t monthCount = 12;
// The order must match the values array in dateLine(), which pairs parts and values by index.
constexpr std::array<std::string_view, 3> patternParts{"{day}", "{month}", "{year}"};

// Empty text is refused separately because all_of is true for an empty range.
bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The document's root element when it is well formed, has one root and the expected name.
std::optional<pugi::xml_node> rootNamed(const pugi::xml_document& document,
                                        const pugi::xml_parse_result& parsed, std::string_view name,
                                        std::string& error) {
    if (!parsed) {
        error = std::string("not well-formed XML (") + parsed.description() + " at offset " +
                std::to_string(parsed.offset) + ")";
        return std::nullopt;
    }
    const pugi::xml_node root = document.document_element();
    // The expected name is a string_view, so this compares characters and not pointers.
    if (root.name() != name) {
        error = "the root element is <" + std::string(root.name()) + ">, not <" +
                std::string(name) + ">";
        return std::nullopt;
    }
    // The parser accepts several top-level elements, so a second one has to be looked for here.
    // The root is the first element, so looking at the siblings after it is enough.
    for (pugi::xml_node node = root.next_sibling(); node; node = node.next_sibling()) {
        if (node.type() == pugi::node_element) {
            error = "more than one root element";
            return std::nullopt;
        }
    }
    return root;
}

// The element's attributes, refused when one is unknown or a required one is missing.
std::optional<std::map<std::string, std::string, std::less<>>>
attributesOf(const pugi::xml_node& element, const std::set<std::string_view>& required,
             const std::set<std::string_view>& optional, std::string& error) {
    // The transparent comparison lets the string_view names below be looked up without building a
    // string for each.
    std::map<std::string, std::string, std::less<>> values;
    for (const pugi::xml_attribute& a : element.attributes()) {
        if (required.count(a.name()) == 0 && optional.count(a.name()) == 0) {
            error =
                "<" + std::string(element.name()) + "> has an unknown attribute '" + a.name() + "'";
            return std::nullopt;
        }
        values[a.name()] = a.value();
    }
    for (const std::string_view name : required) {
        if (values.count(name) == 0) {
            error = "<" + std::string(element.name()) + "> lacks the attribute '" +
                    std::string(name) + "'";
            return std::nullopt;
        }
    }
    return values;
}

// Splits at spaces and drops the empty pieces between them: "May  June" with two spaces gives
// "May" at 0 to 3, nothing at 4, then "June" from 5. A month name therefore cannot hold a space
// itself, as it would count as two months.
std::vector<std::string> wordsOf(std::string_view text) {
    std::vector<std::string> words;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = std::min(text.find(' ', start), text.size());
        if (end > start) {
            words.emplace_back(text.substr(start, end - start));
        }
        start = end + 1;
    }
    return words;
}

// Whether the pattern holds each part once and no other braces.
bool isPattern(std::string_view pattern) {
    // Each of the three parts brings two braces, so a good pattern holds exactly 6. "{day} {month}
    // {year} {" has all its parts but 7 braces, and is refused.
    std::size_t braces = 0;
    for (const std::string_view part : patternParts) {
        const std::size_t at = pattern.find(part);
        if (at == std::string_view::npos || pattern.find(part, at + 1) != std::string_view::npos) {
            return false;
        }
        braces += 2;
    }
    return static_cast<std::size_t>(std::count(pattern.begin(), pattern.end(), '{') +
                                    std::count(pattern.begin(), pattern.end(), '}')) == braces;
}

std::optional<DateLineText> readLanguage(const pugi::xml_node& element, std::string& error) {
    const auto attributes = attributesOf(element, {"name", "text", "months"}, {"first"}, error);
    if (!attributes) {
        return std::nullopt;
    }
    // The at() calls cannot fail, since attributesOf() has already refused an element lacking a
    // required attribute.
    const std::string& name = attributes->at("name");
    DateLineText text{attributes->at("text"), wordsOf(attributes->at("months")), "1"};
    if (const auto first = attributes->find("first"); first != attributes->end()) {
        text.firstDay = first->second;
    }
    if (!isPattern(text.pattern)) {
        error = "language '" + name + "': text '" + text.pattern +
                "' does not hold {day}, {month} and {year} once each";
        return std::nullopt;
    }
    if (text.months.size() != monthCount) {
        error = "language '" + name + "': " + std::to_string(text.months.size()) +
                " months where a year has 12";
        return std::nullopt;
    }
    return text;
}

} // namespace

// The length, dashes and digits are checked before any conversion, so each readInt() gets two or
// four plain digits, with no sign or space. The calendar check comes last, because a
// year_month_day can hold a day that does not exist: "2026-02-30" passes the first test and is
// refused by ok().
std::optional<std::chrono::year_month_day> CatalogueDate::readDate(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-' || !allDigits(text.substr(0, 4)) ||
        !allDigits(text.substr(5, 2)) || !allDigits(text.substr(8, 2))) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{
        std::chrono::year{*readInt(text.substr(0, 4))},
        std::chrono::month{static_cast<unsigned>(*readInt(text.substr(5, 2)))},
        std::chrono::day{static_cast<unsigned>(*readInt(text.substr(8, 2)))}};
    return date.ok() ? std::optional(date) : std::nullopt;
}

std::optional<CatalogueSource> CatalogueDate::readSource(std::string_view document,
                                                         std::string& error) {
    pugi::xml_document xml;
    // The document is passed by reference and parsed as an argument, so it is loaded by the time
    // rootNamed() looks into it. The node returned is only a handle into the document, which must
    // outlive it.
    const auto root =
        rootNamed(xml, xml.load_buffer(document.data(), document.size()), "elements", error);
    if (!root) {
        return std::nullopt;
    }
    const auto attributes = attributesOf(*root, {"date", "source"}, {}, error);
    if (!attributes) {
        return std::nullopt;
    }
    // With the parser's default options, comments and text made only of white space produce no
    // nodes, so a start and end tag with just a line break between them still pass.
    if (root->first_child()) {
        error = "<elements> holds text or elements";
        return std::nullopt;
    }
    const auto date = readDate(attributes->at("date"));
    if (!date) {
        error = "date '" + attributes->at("date") + "' is not a day written YYYY-MM-DD";
        return std::nullopt;
    }
    return CatalogueSource{*date, attributes->at("source")};
}

std::optional<DateLineTexts> CatalogueDate::readTexts(std::string_view document,
                                                      std::string& error) {
    pugi::xml_document xml;
    const auto root =
        rootNamed(xml, xml.load_buffer(document.data(), document.size()), "dateLine", error);
    if (!root) {
        return std::nullopt;
    }
    // A root without children gives an empty map, not an error; the caller then finds no text for
    // its language.
    DateLineTexts texts;
    for (const pugi::xml_node& child : root->children()) {
        if (child.type() != pugi::node_element || std::string_view(child.name()) != "language") {
            error = "<dateLine> holds something other than <language> elements";
            return std::nullopt;
        }
        std::optional<DateLineText> text = readLanguage(child, error);
        if (!text) {
            return std::nullopt;
        }
        const std::string name = child.attribute("name").value();
        // The first text of a language stays in the map when emplace() meets its name again, and
        // the whole document is refused.
        if (!texts.emplace(name, std::move(*text)).second) {
            error = "language '" + name + "' is given twice";
            return std::nullopt;
        }
    }
    return texts;
}

// Expects a valid date and a text accepted by readTexts(). Months count from 1 and the list from
// 0, so May, month 5, is read at index 4. With the pattern "Positions as of {day} {month} {year}",
// 2026-05-30 gives "Positions as of 30 May 2026"; on the 1st, the language's own form of the first
// day is used instead of the number.
std::string CatalogueDate::dateLine(const DateLineText& text, std::chrono::year_month_day date) {
    const unsigned day = static_cast<unsigned>(date.day());
    const std::array<std::string, 3> values{day == 1 ? text.firstDay : std::to_string(day),
                                            text.months.at(static_cast<unsigned>(date.month()) - 1),
                                            std::to_string(static_cast<int>(date.year()))};
    std::string line = text.pattern;
    for (std::size_t i = 0; i < patternParts.size(); ++i) {
        // The result of find() is used directly as a position, which holds because isPattern()
        // made sure that each part is present.
        line.replace(line.find(patternParts[i]), patternParts[i].size(), values[i]);
    }
    return line;
}

} // namespace dovrel
