#include "text/UrlEscape.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace dovrel {
namespace {

using namespace std::string_view_literals;

struct TextCase {
    std::string_view input;
    std::string_view expected;
};

// The contact mail's subject is escaped this way, then each "+" is written as "%20".
TEST(UrlEscapeTest, UrlEscape_EscapeEncodesEveryByteButUnreservedAndSpacesAsPlus) {
    const TextCase cases[] = {
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a b", "a+b"},
        {"a+b", "a%2Bb"}, // a literal plus must not read back as a space
        {"Dovrel_Contact En v2.2 PRO", "Dovrel_Contact+En+v2.2+PRO"},
        {"%20", "%2520"}, // an escaped space in the text stays that text
        {"&=?/%#|,;:", "%26%3D%3F%2F%25%23%7C%2C%3B%3A"},
        {"\xC3\xA9\xC2\xB0", "%C3%A9%C2%B0"}, // UTF-8 bytes, upper-case hex
        {"a\0b"sv, "a%00b"},
        {"\x7F\xFF", "%7F%FF"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(escapeUrl(c.input), c.expected) << "input: " << c.input;
    }
}

TEST(UrlEscapeTest, UrlEscape_DecodeFormTurnsPlusAndPercentSequencesIntoBytes) {
    const TextCase cases[] = {
        {"", ""},
        {"48.858258,2.295202", "48.858258,2.295202"},
        {"Tour+Eiffel+Paris", "Tour Eiffel Paris"},
        {"%41%62", "Ab"},
        {"%c3%a9", "\xC3\xA9"},
        {"%C3%A9", "\xC3\xA9"},
        {"%2B", "+"}, // an escaped plus stays a plus
        {"%00", "\0"sv},
        {"%7C", "|"},
        // A "%" without two hex digits after it is kept as written.
        {"100%", "100%"},
        {"%4", "%4"},
        {"a%2", "a%2"},
        {"%G1", "%G1"},
        {"%4G", "%4G"},
        {"%%41", "%A"},
        {"x%41", "xA"},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(decodeForm(c.input), c.expected) << "input: " << c.input;
    }
}

TEST(UrlEscapeTest, UrlEscape_DecodeFormUndoesEscapeForEveryByte) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    EXPECT_EQ(decodeForm(escapeUrl(all)), all);
}

} // namespace
} // namespace dovrel
