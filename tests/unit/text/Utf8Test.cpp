#include "text/Utf8.hpp"

#include <gtest/gtest.h>
#include <string>

namespace dovrel {
namespace {

TEST(Utf8_Prefix, CutsBeforeACharacterThatDoesNotFit) {
    const struct {
        const char* text;
        std::size_t maxBytes;
        const char* expected;
    } rows[] = {
        {"abc", 5, "abc"},             // shorter: unchanged
        {"abc", 3, "abc"},             // exactly the bound
        {"abcdef", 4, "abcd"},         // plain ASCII
        {"a\u00E9b", 2, "a"},          // é is 2 bytes: not split
        {"a\u00E9b", 3, "a\u00E9"},    // é fits whole
        {"\u00B0\u00B0", 3, "\u00B0"}, // ° ° : the second would be split
        {"x\u20AC", 3, "x"},           // € is 3 bytes
        {"x\U0001F4E1", 4, "x"},       // a 4-byte character
        {"x\U0001F4E1", 5, "x\U0001F4E1"},
        {"\u00E9", 0, ""},
        {"", 0, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << '"' << row.text << "\" to " << row.maxBytes);
        EXPECT_EQ(std::string(utf8Prefix(row.text, row.maxBytes)), row.expected);
    }
}

TEST(Utf8_Length, CountsCharactersNotBytes) {
    const struct {
        const char* text;
        std::size_t expected;
    } rows[] = {
        {"", 0}, {"SAT", 3}, {"\u25CE", 1}, {"T\u00FCrksat 3A", 10}, {"x\U0001F4E1", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(utf8Length(row.text), row.expected);
    }
}

} // namespace
} // namespace dovrel
