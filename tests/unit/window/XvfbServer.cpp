/*
 * Starts an Xvfb process and learns through a pipe which display it chose; the destructor ends it
 * again. The display name stays empty until a whole line has come through the pipe, and that is
 * what tells a running server from a failed start.
 */
#include "XvfbServer.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace dovrel::test {

XvfbServer::XvfbServer(std::chrono::milliseconds deadline) {
    int ready[2];
    if (pipe(ready) != 0) {
        return;
    }
    // The server writes its display number to this descriptor once it takes clients.
    fcntl(ready[0], F_SETFD, FD_CLOEXEC);
    // The write end has no close-on-exec flag, so the server inherits it under this same number.
    const std::string fd = std::to_string(ready[1]);
    std::vector<std::string> args{"Xvfb", "-displayfd",   fd,          "-screen",
                                  "0",    "1024x1280x24", "-nolisten", "tcp"};
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // With this copy closed, a server that dies early gives end of file at once, not a wait for
    // the deadline.
    close(ready[1]);
    if (spawned != 0) {
        found_ = spawned != ENOENT;
        pid_ = -1;
        close(ready[0]);
        return;
    }
    std::string number;
    const auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        pollfd p{ready[0], POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // Waits only for the time left, so slow bytes cannot stretch the deadline.
        if (poll(&p, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) {
            break;
        }
        char c = 0;
        if (read(ready[0], &c, 1) != 1) {
            break;
        }
        if (c == '\n') {
            // The bytes "3" and newline give ":3".
            display_ = ":" + number;
            break;
        }
        number += c;
    }
    close(ready[0]);
}

XvfbServer::~XvfbServer() {
    if (pid_ > 0) {
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
}

} // namespace dovrel::test
