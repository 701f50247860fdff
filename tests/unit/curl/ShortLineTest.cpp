/*
 * Checks shortLine against a table of inputs, then against one input a byte over the bound.
 */
#include "backends/curl/ShortLine.hpp"

#include <gtest/gtest.h>
#include <string>
#include <string_view>

namespace dovrel {
namespace {

struct TextCase {
    std::string_view input;
    std::string_view expected;
};

TEST(ShortLineTest, ShortLine_IsOneLineOfAtMostTheBound) {
    // Declared before the table because its last row only views these bytes; at exactly the bound
    // they come back uncut.
    const std::string bound(shortLineBytes, 'b');
    // The literal is split after \x1b, or the escape would take in the "de" of "delete".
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
    // The three dots count towards the bound, so one byte too many costs four.
    const std::string cut = shortLine(bound + "b");
    EXPECT_EQ(cut, std::string(shortLineBytes - 3, 'b') + "...");
}

} // namespace
} // namespace dovrel
