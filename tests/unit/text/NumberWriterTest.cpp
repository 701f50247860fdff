#include "text/NumberWriter.hpp"

#include "text/NumberReader.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <gtest/gtest.h>
#include <limits>
#include <string>

namespace dovrel {
namespace {

struct FixedRow {
    double value;
    int decimals;
    const char* expected;
};

TEST(NumberWriter_Fixed, ExactlyTheDecimalsAskedForRoundedOnTheBinaryValue) {
    const FixedRow rows[] = {
        {48.858258, 6, "48.858258"},
        {0.125, 2, "0.12"},   // exact tie: to even
        {0.375, 2, "0.38"},   // exact tie: to even
        {2.675, 2, "2.67"},   // the double is below 2.675
        {-0.001, 2, "-0.00"}, // the sign of a tiny negative stays
        {-0.0, 1, "-0.0"},
        {19.96, 1, "20.0"},
        {1234567.891, 2, "1234567.89"},
        {2.5, 0, "2"},
        {2.5, -3, "2"}, // no decimals below zero
        {5e-324, 3, "0.000"},
        {std::numeric_limits<double>::infinity(), 2, "inf"},
    };
    for (const FixedRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "writeFixed(" << row.value << ", " << row.decimals << ")");
        EXPECT_EQ(writeFixed(row.value, row.decimals), row.expected);
    }
}

TEST(NumberWriter_Fixed, TheLargestDoubleFitsWithAllItsDigits) {
    const std::string text = writeFixed(-std::numeric_limits<double>::max(), 6);
    EXPECT_EQ(text.size(), 1 + 309 + 1 + 6u);
    EXPECT_EQ(text.substr(0, 8), "-1797693");
    EXPECT_EQ(text.substr(text.size() - 7), ".000000");
}

struct GeneralRow {
    float value;
    int digits;
    const char* expected;
};

TEST(NumberWriter_General, ShortestDigitsWithinTheLimitInTheGeneralLayout) {
    const GeneralRow rows[] = {
        {19.2f, 7, "19.2"},
        {180.0f, 7, "180"},
        {180.0f, 2, "1.8e+02"}, // the layout follows the limit, not the digits found
        {48.858258f, 7, "48.85826"},
        {48.858258f, 9, "48.858257"},     // 8 digits are the shortest
        {0.000976565f, 7, "0.000976565"}, // not the exact value's 0.0009765649
        {1.0000005f, 7, "1"},       // the float lies below 1.0000005, its shortest text does not
        {1234567.5f, 7, "1234568"}, // exact tie: to even, upwards
        {1234568.5f, 7, "1234568"}, // exact tie: to even
        {1e6f, 7, "1000000"},
        {1e7f, 7, "1e+07"},
        {0.0001f, 7, "0.0001"},
        {0.000015f, 7, "1.5e-05"},
        {2.2f, 0, "2"},                  // at least one digit
        {1.0f / 3.0f, 20, "0.33333334"}, // never the binary tail of a double
        {-0.0f, 7, "-0"},
        {-std::numeric_limits<float>::infinity(), 7, "-inf"},
        {std::nanf(""), 7, "nan"},
    };
    for (const GeneralRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "writeGeneral(" << row.expected << ", " << row.digits << ")");
        EXPECT_EQ(writeGeneral(row.value, row.digits), row.expected);
    }
}

int significantDigits(const std::string& text) {
    int digits = 0;
    bool leading = true;
    for (const char c : text.substr(0, text.find('e'))) {
        if (c >= '1' && c <= '9') {
            leading = false;
        }
        if (c >= '0' && c <= '9' && !leading) {
            ++digits;
        }
    }
    return digits;
}

TEST(NumberWriter_General, NineDigitsReadBackAndSevenAreTheShortestWhenTheyDo) {
    // A sample of every float from 1e-6 to 1e9, each decade and binade alike.
    const auto first = std::bit_cast<std::uint32_t>(1e-6f);
    const auto last = std::bit_cast<std::uint32_t>(1e9f);
    for (std::uint32_t bits = first; bits <= last; bits += 10007) {
        const float value = std::bit_cast<float>(bits);
        const std::string nine = writeGeneral(value, 9);
        const std::string seven = writeGeneral(value, 7);
        SCOPED_TRACE(testing::Message() << nine << " in seven digits " << seven);
        ASSERT_EQ(readFloat(nine), value);
        ASSERT_LE(significantDigits(seven), 7);
        if (significantDigits(nine) <= 7) {
            ASSERT_EQ(readFloat(seven), value);
            ASSERT_EQ(significantDigits(seven), significantDigits(nine));
        }
    }
}

} // namespace
} // namespace dovrel
