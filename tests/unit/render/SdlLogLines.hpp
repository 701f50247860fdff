/*
 * Diverts SDL's log output into a vector of strings from construction to destruction, then puts
 * back the output function that was installed before.
 */
#pragma once

#include <SDL.h>
#include <string>
#include <vector>

namespace dovrel::test {

// SDL's log lines while it lives.
class SdlLogLines {
public:
    SdlLogLines() {
        SDL_LogGetOutputFunction(&previous_, &previousData_);
        SDL_LogSetOutputFunction(&SdlLogLines::write, this);
    }
    // SDL holds this object's address, and a copy's destructor would restore the old output too
    // early.
    SdlLogLines(const SdlLogLines&) = delete;
    SdlLogLines& operator=(const SdlLogLines&) = delete;
    ~SdlLogLines() { SDL_LogSetOutputFunction(previous_, previousData_); }
    std::vector<std::string> lines;

private:
    static void write(void* self, int, SDL_LogPriority, const char* message) {
        static_cast<SdlLogLines*>(self)->lines.emplace_back(message);
    }
    SDL_LogOutputFunction previous_ = nullptr;
    void* previousData_ = nullptr;
};

} // namespace dovrel::test
