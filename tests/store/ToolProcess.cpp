/*
 * Starts the store tool with pipes on its standard streams and gathers what it writes and how it
 * ends. The argument list and the pipes are made before the fork; the child then redirects its
 * streams, sets signals and limits and becomes the tool. The parent sends the input, closes that
 * pipe, and reads the outputs until they end, and only then waits for the child. If a pipe or the
 * fork fails, the result keeps its default status of -1000.
 */
#include "ToolProcess.h"

#include <QFile>

#include <cerrno>
#include <csignal>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

ToolProcessRun runToolProcess(const QStringList& arguments, const QByteArray& input,
                              ToolOutput output, long fileSizeLimit) {
    std::vector<QByteArray> texts{QByteArray(BRENLO_STORE_TOOL)};
    for (const QString& argument : arguments)
        texts.push_back(QFile::encodeName(argument));
    // These pointers lead into texts, which must stay alive and unchanged until execv.
    std::vector<char*> argv;
    for (QByteArray& text : texts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    int in[2], out[2], err[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    const bool closedPipe =
        output == ToolOutput::ClosedPipe || output == ToolOutput::ClosedPipeSignalIgnored;
    if (closedPipe)
        ::close(out[0]); // nobody will ever read: the first write meets a closed pipe
    const pid_t pid = ::fork();
    if (pid < 0)
        return {};
    if (pid == 0) {
        ::dup2(in[0], 0);
        if (output == ToolOutput::DevFull) {
            const int full = ::open("/dev/full", O_WRONLY);
            ::dup2(full, 1);
        } else {
            ::dup2(out[1], 1);
        }
        ::dup2(err[1], 2);
        // in[1] has to go too: while the child itself held a write end, it would never see the end
        // of its input.
        for (int fd : {in[0], in[1], out[1], err[0], err[1]})
            ::close(fd);
        if (!closedPipe)
            ::close(out[0]);
        // An ignored signal stays ignored across execv, so the handling is set in either case and
        // not inherited from the test.
        std::signal(SIGPIPE, output == ToolOutput::ClosedPipeSignalIgnored ? SIG_IGN : SIG_DFL);
        if (fileSizeLimit > 0) {
            std::signal(SIGXFSZ, SIG_IGN); // a write past the limit then fails with EFBIG
            const rlimit limit{static_cast<rlim_t>(fileSizeLimit),
                               static_cast<rlim_t>(fileSizeLimit)};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    ::close(err[1]);
    // The input is small: it fits the pipe, and the end of input follows it.
    std::size_t written = 0;
    // The tool may end without reading its input; ignoring SIGPIPE makes the write fail instead of
    // killing the test.
    const auto oldPipe = std::signal(SIGPIPE, SIG_IGN);
    while (written < static_cast<std::size_t>(input.size())) {
        const ssize_t n = ::write(in[1], input.constData() + written,
                                  static_cast<std::size_t>(input.size()) - written);
        if (n <= 0)
            break;
        written += static_cast<std::size_t>(n);
    }
    std::signal(SIGPIPE, oldPipe);
    ::close(in[1]);

    ToolProcessRun run;
    std::vector<pollfd> open;
    if (!closedPipe)
        open.push_back({out[0], POLLIN, 0});
    open.push_back({err[0], POLLIN, 0});
    // Both outputs are read as they come, because a child that filled one unread pipe would block
    // while the parent waited on the other.
    while (!open.empty()) {
        if (::poll(open.data(), open.size(), 60000) <= 0)
            break;
        for (std::size_t i = 0; i < open.size();) {
            if (open[i].revents == 0) {
                ++i;
                continue;
            }
            char buffer[65536];
            const ssize_t n = ::read(open[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                (open[i].fd == err[0] ? run.err : run.out)
                    .append(buffer, static_cast<std::size_t>(n));
                ++i;
            } else {
                ::close(open[i].fd);
                open.erase(open.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
    }
    for (const pollfd& left : open)
        ::close(left.fd);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    return run;
}
