#include "backends/curl/CurlHttp.hpp"
#include "backends/curl/ShortLine.hpp"
#include "backends/sdl/ImageCodec.hpp"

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

class CurlUrlTest : public ::testing::Test {
protected:
    ImageCodec codec_;
    CurlHttp http_{"2.2", codec_};
};

// The contact mail's subject is escaped this way, then each "+" is written as "%20".
TEST_F(CurlUrlTest, CurlUrl_EscapeEncodesEveryByteButUnreservedAndSpacesAsPlus) {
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
        EXPECT_EQ(http_.escapeUrl(c.input), c.expected) << "input: " << c.input;
    }
}

TEST_F(CurlUrlTest, CurlUrl_DecodeFormTurnsPlusAndPercentSequencesIntoBytes) {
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
        EXPECT_EQ(http_.decodeForm(c.input), c.expected) << "input: " << c.input;
    }
}

TEST_F(CurlUrlTest, CurlUrl_DecodeFormUndoesEscapeForEveryByte) {
    std::string all;
    for (int byte = 0; byte < 256; ++byte) {
        all += static_cast<char>(byte);
    }
    EXPECT_EQ(http_.decodeForm(http_.escapeUrl(all)), all);
}

TEST(ShortLineTest, ShortLine_IsOneLineOfAtMostTheBound) {
    const std::string bound(shortLineBytes, 'b');
    const TextCase cases[] = {
        {"", ""},
        {"HTTP/1.1 403 Forbidden\r\n", "HTTP/1.1 403 Forbidden"},
        {"  Could not resolve host: maps.test  ", "Could not resolve host: maps.test"},
        {"two\nlines", "two lines"},
        {"tab\tbell\aescape\x1b"
         "delete\x7f",
         "tab bell escape delete"},
        {bound, bound},
    };
    for (const TextCase& c : cases) {
        EXPECT_EQ(shortLine(c.input), c.expected) << "input: " << c.input;
    }
    const std::string cut = shortLine(bound + "b");
    EXPECT_EQ(cut, std::string(shortLineBytes - 3, 'b') + "...");
}

} // namespace
} // namespace dovrel
