#pragma once

#include "runtime/Color.hpp"

#include <initializer_list>
#include <limits>
#include <pugixml.hpp>
#include <string>
#include <utility>
#include <vector>

namespace dovrel {

// One element of a layout file, read strictly. Every reader refuses what it cannot take with a
// LayoutError whose message names the file, the element (and its object) and the attribute with
// its text: an attribute the element does not know, a number that readFloat / readInt refuses
// (so never "nan", "inf" or a decimal comma), a number out of its range, a flag other than
// "true" or "false", a word outside its closed set, a colour that is not one.
class LayoutElement {
public:
    // Bounds of a number attribute: above `above` and at most `atMost`.
    struct Range {
        int above;
        int atMost = std::numeric_limits<int>::max(); // the largest int: no upper bound
    };

    // owner: the name of the object the element belongs to (its own name for an <object>), for
    // messages; empty for elements outside objects.
    LayoutElement(pugi::xml_node node, std::string file, std::string owner = {});

    pugi::xml_node node() const { return node_; }
    bool is(const char* elementName) const;

    // Refuses every attribute that is not one of names.
    void allow(std::initializer_list<const char*> names) const;
    bool has(const char* attr) const;
    // The attribute's text, fallback when it is absent.
    std::string text(const char* attr, const std::string& fallback = {}) const;
    // The attribute's text; refuses an absent or empty one.
    std::string required(const char* attr) const;
    float number(const char* attr, float fallback) const;
    float number(const char* attr, float fallback, Range range) const;
    int integer(const char* attr) const; // required
    // Exactly count numbers separated by blanks.
    std::vector<float> numbers(const char* attr, std::size_t count) const;
    bool flag(const char* attr, bool fallback) const;
    Color color(const char* attr, Color fallback) const;
    // One of the words, each with its value; fallback when the attribute is absent.
    template <class E>
    E choice(const char* attr, E fallback,
             std::initializer_list<std::pair<const char*, E>> words) const {
        if (!has(attr)) {
            return fallback;
        }
        const std::string given = text(attr);
        std::string known;
        for (const auto& [word, value] : words) {
            if (given == word) {
                return value;
            }
            known += known.empty() ? word : std::string(", ") + word;
        }
        failAttribute(attr, "is not one of " + known);
    }

    // The child elements; refuses text between them.
    std::vector<pugi::xml_node> children() const;
    // Refuses any child node.
    void leaf() const;
    // The element's text content; refuses child elements.
    std::string content() const;

    [[noreturn]] void fail(const std::string& what) const;
    [[noreturn]] void failAttribute(const char* attr, const std::string& what) const;

private:
    // The attribute read by parse, fallback when it is absent; refuses what parse refuses,
    // with complaint.
    template <class T, class Parse>
    T read(const char* attr, T fallback, Parse parse, const char* complaint) const {
        if (!has(attr)) {
            return fallback;
        }
        auto v = parse(text(attr));
        if (!v) {
            failAttribute(attr, complaint);
        }
        return *std::move(v);
    }

    pugi::xml_node node_;
    std::string file_;
    std::string owner_;
};

} // namespace dovrel
