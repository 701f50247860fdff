#include "text/FloatChars.hpp"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace dovrel::floatchars {

namespace {

// Switches the calling thread to the C locale for the life of the object, so that the C
// library reads and writes "." whatever locale the process has set.
class CLocale {
public:
    CLocale() : previous_(uselocale(locale())) {}
    ~CLocale() { uselocale(previous_); }
    CLocale(const CLocale&) = delete;
    CLocale& operator=(const CLocale&) = delete;

private:
    static locale_t locale() {
        static const locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
        return c;
    }
    locale_t previous_;
};

// strtod and strtof need a terminated text; the callers' texts are short.
template <class T> ReadResult readValue(std::string_view text, T& value) {
    if (text.empty()) {
        return ReadResult::Invalid;
    }
    const std::string terminated(text);
    const CLocale c;
    char* end = nullptr;
    errno = 0;
    T read{};
    if constexpr (std::is_same_v<T, float>) {
        read = std::strtof(terminated.c_str(), &end);
    } else {
        read = std::strtod(terminated.c_str(), &end);
    }
    if (end != terminated.c_str() + terminated.size()) {
        return ReadResult::Invalid;
    }
    // ERANGE also flags a subnormal result, which std::from_chars gives as a value.
    if (errno == ERANGE && (std::isinf(read) || read == T{0})) {
        return ReadResult::OutOfRange;
    }
    value = read;
    return ReadResult::Ok;
}

template <typename... Arguments> std::string print(const char* format, Arguments... arguments) {
    const CLocale c;
    const int length = std::snprintf(nullptr, 0, format, arguments...);
    if (length < 0) {
        return {};
    }
    std::string text(static_cast<std::size_t>(length) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, arguments...);
    text.resize(static_cast<std::size_t>(length));
    return text;
}

} // namespace

ReadResult read(std::string_view text, double& value) {
    return readValue(text, value);
}

ReadResult read(std::string_view text, float& value) {
    return readValue(text, value);
}

std::string fixed(double value, int decimals) {
    return print("%.*f", decimals, value);
}

std::string general(double value, int digits) {
    return print("%.*g", digits, value);
}

// printf has no shortest form: the first precision whose text reads back as the same float.
std::string shortestScientific(float value) {
    if (!std::isfinite(value)) {
        return print("%f", static_cast<double>(value));
    }
    const int mostDigits = std::numeric_limits<float>::max_digits10;
    std::string text;
    for (int digits = 1; digits <= mostDigits; ++digits) {
        text = print("%.*e", digits - 1, static_cast<double>(value));
        float back = 0.0f;
        if (read(text.front() == '-' ? std::string_view(text).substr(1) : text, back) ==
                ReadResult::Ok &&
            std::abs(back) == std::abs(value)) {
            break;
        }
    }
    return text;
}

} // namespace dovrel::floatchars
