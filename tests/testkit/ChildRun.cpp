/*
 * Runs the work in a forked child and brings its text back through a pipe. The child marks its
 * answer with a first character, "=" for a result and "!" for an exception, and leaves at once.
 * The parent reads until the pipe ends or the deadline passes, then kills the child if needed and
 * reaps it.
 */
#include "testkit/ChildRun.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <exception>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A pipe may take only part of the text, so this goes on from `done` until all is written or a
// write fails.
void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

std::optional<std::string> runInChild(const std::function<std::string()>& work, int seconds) {
    int fds[2];
    if (::pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = ::fork();
    if (pid < 0)
        return std::nullopt;
    if (pid == 0) {
        ::close(fds[0]);
        ::alarm(static_cast<unsigned>(seconds) + 1); // a second guard, should the parent fail
        std::string answer;
        try {
            answer = "=" + work();
        } catch (const std::exception& e) {
            answer = std::string("!uncaught: ") + e.what();
        }
        writeAll(fds[1], answer);
        ::_exit(0);
    }
    ::close(fds[1]);
    // The steady clock keeps the limit unaffected by changes to the system time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::string received;
    bool ended = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            break;
        pollfd ready{fds[0], POLLIN, 0};
        const int polled = ::poll(&ready, 1, static_cast<int>(left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        // A read of 0 means that the write end is closed everywhere, which is why the parent
        // closed its own copy above.
        if (n <= 0) {
            ended = true;
            break;
        }
        received.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    // Must come before waitpid, which would otherwise wait as long as a blocked child does.
    if (!ended)
        ::kill(pid, SIGKILL);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // The mark tells an empty result from none: "=" gives "", while no bytes or "!uncaught: ..."
    // give nullopt.
    if (!ended || received.empty() || received[0] != '=')
        return std::nullopt;
    return received.substr(1);
}
