#include "runtime/Url.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace dovrel {
namespace {

using namespace std::string_view_literals;

struct UrlCase {
    std::string_view input;
    std::string_view expected;
};

TEST(UrlTest, Url_EscapeEncodesEveryByteButUnreserved) {
    const UrlCase cases[] = {
        {"", ""},
        {"AZaz09-_.~", "AZaz09-_.~"},
        {"a b", "a%20b"},
        {"a+b", "a%2Bb"}, // a literal plus must not read back as a space
        {"Dovrel_Contact En v2.2 PRO", "Dovrel_Contact%20En%20v2.2%20PRO"},
        {"&=?/%#|,;:", "%26%3D%3F%2F%25%23%7C%2C%3B%3A"},
        {"\xC3\xA9\xC2\xB0", "%C3%A9%C2%B0"}, // UTF-8 bytes, upper-case hex
        {"a\0b"sv, "a%00b"},
        {"\x7F\xFF", "%7F%FF"},
    };
    for (const UrlCase& c : cases) {
        EXPECT_EQ(escapeUrl(c.input), c.expected) << "input: " << c.input;
    }
}

TEST(UrlTest, Url_DecodeFormTurnsPlusAndPercentSequencesIntoBytes) {
    const UrlCase cases[] = {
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
    for (const UrlCase& c : cases) {
        EXPECT_EQ(decodeForm(c.input), c.expected) << "input: " << c.input;
    }
}

TEST(UrlTest, Url_DecodeFormUndoesEscapeForEveryByte) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    EXPECT_EQ(decodeForm(escapeUrl(all)), all);
}

} // namespace
} // namespace dovrel
