#include "ScopedCommaDecimalLocale.hpp"

#include "ScopedEnvironment.hpp"
#include "TempDir.hpp"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

extern char** environ;

namespace dovrel::test {

namespace {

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

} // namespace

ScopedCommaDecimalLocale::ScopedCommaDecimalLocale() {
    std::optional<std::locale> found = commaDecimalLocale();
    if (!found) {
        folder_ = std::make_unique<TempDir>();
        if (buildCommaDecimalLocale(folder_->path())) {
            localePath_ = std::make_unique<ScopedEnvironment>("LOCPATH", folder_->path().string());
#if defined(__SANITIZE_ADDRESS__)
            // newlocale, which std::locale calls, never frees its copy of LOCPATH.
            const __lsan::ScopedDisabler keptForever;
#endif
            found = commaDecimalLocale();
        }
    }
    if (!found) {
        whyNot_ = "no comma-decimal locale installed, and localedef could not build one (Debian "
                  "package locales)";
        return;
    }
    previousC_ = std::setlocale(LC_ALL, nullptr);
    previousCpp_ = std::locale::global(*found);
    std::setlocale(LC_ALL, found->name().c_str());
}

ScopedCommaDecimalLocale::~ScopedCommaDecimalLocale() {
    if (previousCpp_) {
        std::setlocale(LC_ALL, previousC_.c_str());
        std::locale::global(*previousCpp_);
    }
}

} // namespace dovrel::test
