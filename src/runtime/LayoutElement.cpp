/*
 * Reads one XML element's attributes and children as checked values and turns a misfit into a
 * LayoutError. The typed readers go through the header's read template, which gives the fallback
 * for an absent attribute and complains when a present one does not parse. Complaints end in fail,
 * which puts the file, element and object in front of the message. The element holds just a
 * pugixml handle, so the document behind it must outlive it.
 */
#include "runtime/LayoutElement.hpp"

#include "runtime/LayoutError.hpp"
#include "runtime/TextParse.hpp"
#include "text/Utf8.hpp"

#include <cstring>
#include <limits>

namespace dovrel {

namespace {
// Plain text and CDATA arrive as different node types but count as the same text here.
bool isText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}
} // namespace

LayoutElement::LayoutElement(pugi::xml_node node, std::string file, std::string owner)
    : node_(node), file_(std::move(file)), owner_(std::move(owner)) {}

bool LayoutElement::is(const char* elementName) const {
    return std::strcmp(node_.name(), elementName) == 0;
}

void LayoutElement::fail(const std::string& what) const {
    std::string where = std::string("<") + node_.name() + ">";
    // With owner 'Title', an object reads "<object> 'Title'" and a label in it "<label> of object
    // 'Title'".
    if (!owner_.empty()) {
        where += is("object") ? " '" + owner_ + "'" : " of object '" + owner_ + "'";
    }
    throw LayoutError(file_ + ": " + where + ": " + what);
}

void LayoutElement::failAttribute(const char* attr, const std::string& what) const {
    constexpr std::size_t quoted = 40; // keeps the message one short line
    const std::string_view whole = node_.attribute(attr).value();
    std::string value(utf8Prefix(whole, quoted));
    // A prefix shorter than the whole value means that it was cut, which the dots then show.
    if (value.size() < whole.size()) {
        value += "...";
    }
    fail(std::string(attr) + "=\"" + value + "\" " + what);
}

// An empty list refuses any attribute at all.
void LayoutElement::allow(std::initializer_list<const char*> names) const {
    for (pugi::xml_attribute a : node_.attributes()) {
        bool known = false;
        for (const char* n : names) {
            known = known || std::strcmp(a.name(), n) == 0;
        }
        if (!known) {
            fail(std::string("has no attribute '") + a.name() + "'");
        }
    }
}

bool LayoutElement::has(const char* attr) const {
    return static_cast<bool>(node_.attribute(attr));
}

std::string LayoutElement::text(const char* attr, const std::string& fallback) const {
    const pugi::xml_attribute a = node_.attribute(attr);
    // An attribute that is present but empty gives the empty string, not the fallback.
    return a ? std::string(a.value()) : fallback;
}

std::string LayoutElement::required(const char* attr) const {
    std::string value = text(attr);
    if (value.empty()) {
        fail(std::string("needs the attribute '") + attr + "'");
    }
    return value;
}

float LayoutElement::number(const char* attr, float fallback) const {
    return read(attr, fallback, parseFloat, "is not a number");
}

float LayoutElement::number(const char* attr, float fallback, Range range) const {
    const float v = number(attr, fallback);
    // The fallback is not held to the range. For a range of 0 to 300, a written 0 is refused and
    // 300 passes.
    if (has(attr) &&
        !(v > static_cast<float>(range.above) && v <= static_cast<float>(range.atMost))) {
        const bool bounded = range.atMost != std::numeric_limits<int>::max();
        failAttribute(attr, "must be above " + std::to_string(range.above) +
                                (bounded ? " and at most " + std::to_string(range.atMost) : ""));
    }
    return v;
}

int LayoutElement::integer(const char* attr) const {
    // Stops on an absent attribute, so the fallback of 0 below is never returned.
    required(attr);
    return read(attr, 0, parseInt, "is not a whole number");
}

std::vector<float> LayoutElement::numbers(const char* attr, std::size_t count) const {
    const std::vector<float> v =
        read(attr, std::vector<float>(), parseFloats, "holds something that is not a number");
    // An absent attribute gives an empty list and so fails here too, which makes it required for
    // any count above zero.
    if (v.size() != count) {
        failAttribute(attr, "needs " + std::to_string(count) + " numbers");
    }
    return v;
}

bool LayoutElement::flag(const char* attr, bool fallback) const {
    return read(attr, fallback, parseBool, "is not true or false");
}

Color LayoutElement::color(const char* attr, Color fallback) const {
    return read(attr, fallback, parseColor, "is not a colour (#RRGGBB, #RRGGBBAA)");
}

std::vector<pugi::xml_node> LayoutElement::children() const {
    std::vector<pugi::xml_node> elements;
    // The parser's default options drop text made of blanks alone, so indentation between elements
    // does not count as text.
    for (pugi::xml_node child : node_.children()) {
        if (isText(child)) {
            fail("holds text outside an element");
        }
        if (child.type() == pugi::node_element) {
            elements.push_back(child);
        }
    }
    return elements;
}

void LayoutElement::leaf() const {
    // Looking at the first child is enough, since any child is refused; its type just picks the
    // message.
    if (pugi::xml_node child = node_.first_child()) {
        fail(child.type() == pugi::node_element ? "cannot hold <" + std::string(child.name()) + ">"
                                                : std::string("cannot hold text"));
    }
}

std::string LayoutElement::content() const {
    std::string text;
    for (pugi::xml_node child : node_.children()) {
        if (child.type() == pugi::node_element) {
            fail("cannot hold <" + std::string(child.name()) + ">");
        }
        // Text around a CDATA section comes as several nodes, joined here in order: a, then CDATA
        // b, then c gives "abc".
        if (isText(child)) {
            text += child.value();
        }
    }
    return text;
}

} // namespace dovrel
