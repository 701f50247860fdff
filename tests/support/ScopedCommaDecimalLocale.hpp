#pragma once

#include <clocale>
#include <locale>
#include <memory>
#include <optional>
#include <string>

namespace dovrel::test {

class ScopedEnvironment;
class TempDir;

// A process-wide locale whose decimal point is a comma, in both the C and the C++ library, for
// the life of the object: the first such locale installed, or, where none is, one that
// localedef builds into a temporary folder. Where neither can be had, nothing changes and
// whyNot() says why, for a test to skip with.
class ScopedCommaDecimalLocale {
public:
    ScopedCommaDecimalLocale();
    ~ScopedCommaDecimalLocale();
    ScopedCommaDecimalLocale(const ScopedCommaDecimalLocale&) = delete;
    ScopedCommaDecimalLocale& operator=(const ScopedCommaDecimalLocale&) = delete;

    bool active() const { return previousCpp_.has_value(); }
    const std::string& whyNot() const { return whyNot_; }

private:
    std::unique_ptr<TempDir> folder_;
    std::unique_ptr<ScopedEnvironment> localePath_;
    std::optional<std::locale> previousCpp_;
    std::string previousC_;
    std::string whyNot_;
};

} // namespace dovrel::test
