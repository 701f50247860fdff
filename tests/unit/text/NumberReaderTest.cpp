/*
 * Pins down the text-to-number readers and the trimming of white space with tables of texts and
 * expected results. The lenient reader accepts white space around a number and turns what it
 * cannot read into zero, while the strict ones return no value, so their callers can tell a bad
 * text from a real zero. Each loop names its text in a trace, so a failure shows the row it came
 * from.
 */
#include "text/NumberReader.hpp"

#include "text/Trim.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace dovrel {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

struct TrimRow {
    const char* text;
    const char* expected;
};

TEST(Trim_WhiteSpace, RemovesBlanksTabsAndLineBreaksAtBothEnds) {
    const TrimRow rows[] = {
        {"Alpha;19.2;E", "Alpha;19.2;E"},
        {"  Alpha;19.2;E \t", "Alpha;19.2;E"},
        {"\r\nAlpha;19.2;E\n", "Alpha;19.2;E"},
        {"Alpha ; 19.2 ;E", "Alpha ; 19.2 ;E"}, // inner blanks stay
        {" \t\r\n\v\f", ""},
        {"", ""},
    };
    for (const TrimRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "text = \"" << row.text << "\"");
        EXPECT_EQ(trimWhiteSpace(row.text), row.expected);
    }
}

struct ParseRow {
    const char* text;
    float expected;
};

// A number too large for a float becomes an infinity of its sign, yet the words "inf" and "NaN"
// are not numbers and give zero. A huge exponent alone does not overflow: "0e999999" is still
// zero.
TEST(NumberReader_Lenient, ReadsDecimalNumbersAndZeroForAnythingElse) {
    const ParseRow rows[] = {
        {"19.2", 19.2f},      {" 19.2", 19.2f},  {"19.2\r\n", 19.2f},
        {"\t-5.0 ", -5.0f},   {"+30", 30.0f},    {"-1.5e2", -150.0f},
        {"2.5E-1", 0.25f},    {"1e+3", 1000.0f}, {".5", 0.5f},
        {"5.", 5.0f},         {"2.3\n", 2.3f},   {"1e39", infinity},
        {"-1e39", -infinity}, {"1e-50", 0.0f},   {"0e999999", 0.0f},
        {"19,2", 0.0f}, // the comma is not a decimal separator
        {"1,000", 0.0f},      {"", 0.0f},        {"   ", 0.0f},
        {".", 0.0f},          {"-", 0.0f},       {"e5", 0.0f},
        {"1e", 0.0f},         {"1e+", 0.0f},     {"--1", 0.0f},
        {"+-1", 0.0f},        {"1.5.2", 0.0f},   {"1.5 2", 0.0f},
        {"19.2E ", 0.0f},     {"19.2f", 0.0f},   {"0x10", 0.0f},
        {"inf", 0.0f},        {"NaN", 0.0f},     {"Alpha", 0.0f},
    };
    for (const ParseRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "text = \"" << row.text << "\"");
        EXPECT_EQ(readLenientFloat(row.text), row.expected);
    }
}

TEST(NumberReader_Lenient, KeepsTinyValuesAndTheSignOfZero) {
    // The smallest float above zero is about 1.4e-45, and 1e-45 is nearer to it than to zero.
    EXPECT_EQ(readLenientFloat("1e-45"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(readLenientFloat("3.4028235e38"), std::numeric_limits<float>::max());
    // -0.0f == 0.0f is true, so the sign has to be tested by itself.
    EXPECT_TRUE(std::signbit(readLenientFloat("-0")));
}

struct StrictRow {
    const char* text;
    std::optional<double> expected;
};

// The two ends of the range differ: 1e-400 is too small for a double and reads as zero, but 1e400
// is refused. The "-0" row does not check the sign, as the comparison treats both zeros as equal.
TEST(NumberReader_Strict, ReadsOnlyAWholeFiniteDecimalNumber) {
    const StrictRow rows[] = {
        {"19.2", 19.2},
        {"-118.5", -118.5},
        {"+48", 48.0},
        {".5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"2.5E-1", 0.25},
        {"-0", -0.0},
        {"1e-400", 0.0}, // underflow reads as zero
        {"", std::nullopt},
        {" 1", std::nullopt}, // no blanks around
        {"1 ", std::nullopt},
        {"abc", std::nullopt},
        {"12abc", std::nullopt},
        {"+-1", std::nullopt}, // one sign only
        {"--1", std::nullopt},
        {"19,2", std::nullopt},
        {"1.5.2", std::nullopt},
        {".", std::nullopt},
        {"1e", std::nullopt},
        {"0x10", std::nullopt},
        {"inf", std::nullopt},
        {"-inf", std::nullopt},
        {"nan", std::nullopt},
        {"infinity", std::nullopt},
        {"1e400", std::nullopt}, // not finite
    };
    for (const StrictRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "text = \"" << row.text << "\"");
        EXPECT_EQ(readDouble(row.text), row.expected);
    }
}

TEST(NumberReader_Strict, FloatsAreRoundedOnceAndMustFitTheFloatRange) {
    EXPECT_EQ(readFloat("19.2"), 19.2f);
    // This text lies slightly above the largest float, about 3.40282347e38, but rounds to it. The
    // range must therefore be judged after rounding, or the number would be refused.
    EXPECT_EQ(readFloat("3.4028235e38"), std::numeric_limits<float>::max());
    // The lenient reader gives infinity for the same text.
    EXPECT_EQ(readFloat("1e39"), std::nullopt);
    EXPECT_EQ(readFloat("nan"), std::nullopt);
}

struct IntRow {
    const char* text;
    std::optional<int> expected;
};

// The lowest int is a case of its own: its digits without the sign, 2147483648, do not fit an int,
// as the row without the minus shows.
TEST(NumberReader_Strict, IntegersHaveNoPointNoExponentAndFitAnInt) {
    const IntRow rows[] = {
        {"0", 0},
        {"42", 42},
        {"+7", 7},
        {"-2147483648", std::numeric_limits<int>::min()},
        {"2147483647", std::numeric_limits<int>::max()},
        {"2147483648", std::nullopt},
        {"1.0", std::nullopt},
        {"1e2", std::nullopt},
        {"+-1", std::nullopt},
        {" 1", std::nullopt},
        {"", std::nullopt},
    };
    for (const IntRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "text = \"" << row.text << "\"");
        EXPECT_EQ(readInt(row.text), row.expected);
    }
}

} // namespace
} // namespace dovrel
