#include "ScopedCommaDecimalLocale.hpp"
#include "text/NumberReader.hpp"
#include "text/NumberWriter.hpp"

#include <clocale>
#include <gtest/gtest.h>

namespace dovrel {
namespace {

// Both conversions (std::to_chars and the C library's, which follows the process's locale unless
// told otherwise) read and write "." under a locale whose decimal point is a comma.
TEST(NumberConversions_Locale, ACommaDecimalLocaleChangesNothing) {
    const test::ScopedCommaDecimalLocale comma;
    if (!comma.active()) {
        GTEST_SKIP() << comma.whyNot();
    }
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    EXPECT_EQ(writeFixed(1234567.891, 2), "1234567.89");
    EXPECT_EQ(writeFixed(0.125, 2), "0.12");
    EXPECT_EQ(writeGeneral(19.2f, 7), "19.2");
    EXPECT_EQ(writeGeneral(48.858258f, 9), "48.858257");
    EXPECT_EQ(writeGeneral(1.5e-5f, 7), "1.5e-05");
    EXPECT_EQ(readDouble("48.858258"), 48.858258);
    EXPECT_EQ(readFloat("-1.5e2"), -150.0f);
    EXPECT_EQ(readFloat("19,2"), std::nullopt);
    EXPECT_EQ(readLenientFloat(" 19.2 "), 19.2f);
}

} // namespace
} // namespace dovrel
