#include "geometry/NumberText.hpp"

#include "ScopedEnvironment.hpp"
#include "TempDir.hpp"
#include "text/NumberReader.hpp"

#include <clocale>
#include <cmath>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <locale>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace dovrel {
namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

struct FixedRow {
    double value;
    int decimals;
    const char* expected;
};

TEST(NumberText_FormatFixed, RoundsTheExactBinaryValueAnExactTieToEven) {
    const FixedRow rows[] = {
        {48.858258, 6, "48.858258"},
        {2.295202, 6, "2.295202"},
        {-33.87, 6, "-33.870000"},
        {19.0, 1, "19.0"},
        {19.25, 1, "19.2"},   // exact tie: to even, as printf rounds it
        {-19.25, 1, "-19.2"}, // exact tie: to even
        {19.35, 1, "19.4"},   // the double is just above 19.35
        {0.125, 2, "0.12"},   // exact tie: to even
        {0.375, 2, "0.38"},   // exact tie: to even, upwards
        {1.005, 2, "1.00"},   // the double is just below 1.005
        {2.675, 2, "2.67"},   // the double is just below 2.675
        {9.999, 2, "10.00"},
        {0.285, 2, "0.28"}, // the double is just below 0.285
        {0.006, 2, "0.01"},
        {0.004, 2, "0.00"},
        {0.0004, 2, "0.00"},
        {-0.004, 2, "0.00"}, // no sign on a zero readout
        {-0.0, 2, "0.00"},
        {-0.006, 2, "-0.01"},
        {0.5, 0, "0"}, // exact tie: to even
        {1.5, 0, "2"}, // exact tie: to even
        {0.6, 0, "1"},
        {-0.4, 0, "0"},
        {1234567.891, 2, "1234567.89"}, // no digit grouping
        {1e21, 1, "1000000000000000000000.0"},
        {5e-324, 2, "0.00"},
        {std::nan(""), 2, "NaN"},
        {-std::numeric_limits<double>::infinity(), 2, "-Infinity"},
    };
    for (const FixedRow& row : rows) {
        SCOPED_TRACE(testing::Message()
                     << "formatFixed(" << row.value << ", " << row.decimals << ")");
        EXPECT_EQ(formatFixed(row.value, row.decimals), row.expected);
    }
}

struct FloatTextRow {
    float value;
    const char* expected;
};

TEST(NumberText_FormatDegrees, TwoDecimalsOfTheFloatAndADegreeSign) {
    const FloatTextRow rows[] = {
        {158.02296f, "158.02°"}, {-14.253834f, "-14.25°"}, {90.0f, "90.00°"},
        {0.0f, "0.00°"},         {-8.597998f, "-8.60°"},   {0.125f, "0.12°"}, // exact tie: to even
        {2.675f, "2.67°"},     // the float is 2.67499995...
        {359.999f, "360.00°"}, // rounding may reach the end of the range
        {std::nanf(""), "NaN°"},
    };
    for (const FloatTextRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "formatDegrees(" << row.value << ")");
        EXPECT_EQ(formatDegrees(row.value), row.expected);
    }
}

TEST(NumberText_FormatGeneral, ShortestTextOfAtMostSevenDigits) {
    const FloatTextRow rows[] = {
        {19.2f, "19.2"},
        {13.0f, "13"},
        {2.2f, "2.2"},
        {0.8f, "0.8"},
        {180.0f, "180"},
        {-19.2f, "-19.2"},
        {48.858258f, "48.85826"}, // 8 digits would be needed: 7 kept
        {2.295202f, "2.295202"},
        {1.0f / 3.0f, "0.3333333"},
        {0.000976565f, "0.000976565"}, // its exact value at 7 digits would be 0.0009765649
        {16777215.0f, "1.677722e+07"}, // exact tie at the seventh digit: to even, upwards
        {1234568.5f, "1234568"},       // exact tie at the seventh digit: to even
        {1234567.0f, "1234567"},
        {9999999.0f, "9999999"},
        {12345678.0f, "1.234568e+07"},
        {1e7f, "1e+07"},
        {0.0001f, "0.0001"},
        {0.00001f, "1e-05"},
        {0.000015f, "1.5e-05"},
        {3.4028235e38f, "3.402823e+38"},
        {0.0f, "0"},
        {-0.0f, "0"},
        {infinity, "Infinity"},
        {-infinity, "-Infinity"},
        {std::nanf(""), "NaN"},
    };
    for (const FloatTextRow& row : rows) {
        SCOPED_TRACE(testing::Message() << "formatGeneral(" << row.expected << ")");
        EXPECT_EQ(formatGeneral(row.value), row.expected);
    }
}

// "19.200" without its trailing zeros and point: "19.2".
std::string withoutTrailingZeros(std::string text) {
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

TEST(NumberText_FormatGeneral, CatalogueLongitudesReadBackAsTheSameFloat) {
    // Every longitude written with up to three decimals prints in its own short form and reads
    // back unchanged, so favourites compare equal to the catalogue's satellites.
    for (int thousandths = 0; thousandths <= 180000; thousandths += 7) {
        const std::string written = formatFixed(thousandths / 1000.0, 3);
        const float value = readLenientFloat(written);
        const std::string general = formatGeneral(value);
        SCOPED_TRACE(testing::Message() << written << " printed as " << general);
        ASSERT_EQ(general, withoutTrailingZeros(written));
        ASSERT_EQ(readLenientFloat(general), value);
    }
}

// Sets a process-wide locale for the scope, in both the C and the C++ library.
class ScopedGlobalLocale {
public:
    explicit ScopedGlobalLocale(const std::locale& locale)
        : previousCpp_(std::locale::global(locale)), previousC_(std::setlocale(LC_ALL, nullptr)) {
        std::setlocale(LC_ALL, locale.name().c_str());
    }
    ~ScopedGlobalLocale() {
        std::setlocale(LC_ALL, previousC_.c_str());
        std::locale::global(previousCpp_);
    }
    ScopedGlobalLocale(const ScopedGlobalLocale&) = delete;
    ScopedGlobalLocale& operator=(const ScopedGlobalLocale&) = delete;

private:
    std::locale previousCpp_;
    std::string previousC_;
};

// The first comma-decimal locale of the system, or of LOCPATH when it is set.
std::optional<std::locale> commaDecimalLocale() {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
        try {
            return std::locale(name);
        } catch (const std::runtime_error&) {
        }
    }
    return std::nullopt;
}

// Compiles "de_DE.UTF-8" into folder with localedef: the C library's own definitions except a
// comma for the decimal point and a point between thousands.
bool buildCommaDecimalLocale(const std::filesystem::path& folder) {
    const std::filesystem::path source = folder / "comma.src";
    {
        std::ofstream out(source);
        for (const char* category :
             {"LC_CTYPE", "LC_COLLATE", "LC_TIME", "LC_MONETARY", "LC_MESSAGES", "LC_PAPER",
              "LC_NAME", "LC_ADDRESS", "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION"}) {
            out << category << "\ncopy \"POSIX\"\nEND " << category << '\n';
        }
        out << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\ngrouping 3\nEND LC_NUMERIC\n";
    }
    std::vector<std::string> args{
        "localedef", "-c", "-i", source.string(), "-f", "UTF-8", (folder / "de_DE.UTF-8").string()};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    int status = 0;
    // localedef warns about the categories it copies, and says so in its exit status.
    return spawned == 0 && waitpid(pid, &status, 0) == pid &&
           std::filesystem::exists(folder / "de_DE.UTF-8" / "LC_NUMERIC");
}

TEST(NumberText_Locale, CommaDecimalLocaleChangesNothing) {
    // Where no such locale is installed, one built for the test stands in.
    const test::TempDir dir;
    std::optional<test::ScopedEnvironment> localePath;
    std::optional<std::locale> found = commaDecimalLocale();
    if (!found && buildCommaDecimalLocale(dir.path())) {
        localePath.emplace("LOCPATH", dir.path().string());
#if defined(__SANITIZE_ADDRESS__)
        // newlocale, which std::locale calls, never frees its copy of LOCPATH.
        const __lsan::ScopedDisabler keptForever;
#endif
        found = commaDecimalLocale();
    }
    if (!found) {
        GTEST_SKIP() << "no comma-decimal locale installed, and localedef could not build one "
                        "(Debian package locales)";
    }
    const std::locale& commaLocale = *found;
    const ScopedGlobalLocale scoped(commaLocale);
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    EXPECT_EQ(formatFixed(1234567.891, 2), "1234567.89");
    EXPECT_EQ(formatFixed(48.858258, 6), "48.858258");
    EXPECT_EQ(formatDegrees(158.02296f), "158.02°");
    EXPECT_EQ(formatGeneral(19.2f), "19.2");
    EXPECT_EQ(formatGeneral(1e7f), "1e+07");
    EXPECT_EQ(readLenientFloat(" 19.2 "), 19.2f);
    EXPECT_EQ(readLenientFloat("-1.5e2"), -150.0f);
    EXPECT_EQ(readLenientFloat("19,2"), 0.0f);
    EXPECT_EQ(readFloat("-1.5e2"), -150.0f);
    EXPECT_EQ(readFloat("19,2"), std::nullopt);
}

} // namespace
} // namespace dovrel
