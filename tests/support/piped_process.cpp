// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/piped_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace tickora::test {
namespace {

// How long end() waits after SIGTERM for the process to go before it sends SIGKILL.
constexpr std::chrono::milliseconds graceToEnd{2000};
// How often end() checks whether the process has ended during that grace period.
constexpr std::chrono::milliseconds reapInterval{10};

}  // namespace

PipedProcess::PipedProcess(const std::vector<std::string>& arguments) {
    int channel[2];
    // On empty arguments or a failed pipe, pid_ and output_ stay -1, so started() is false and
    // end() does nothing.
    if (arguments.empty() || ::pipe2(channel, O_CLOEXEC) != 0) {
        return;
    }
    // execv needs a null-terminated array of mutable pointers; these point into `arguments`, which
    // lives until the constructor returns.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    // Taken before fork so the child can tell whether the parent died before PR_SET_PDEATHSIG took
    // effect.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Had the parent already gone, no death signal would ever come, so the child gives up here
        // instead of running on.
        if (::getppid() != parent) {
            ::_exit(127);
        }
        ::dup2(channel[1], STDOUT_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::close(channel[1]);
    // A failed fork leaves both pipe ends closed and output_ at -1.
    if (pid_ < 0) {
        ::close(channel[0]);
        return;
    }
    output_ = channel[0];
}

PipedProcess::~PipedProcess() {
    // The process is ended and reaped before its output is closed.
    end();
    if (output_ >= 0) {
        ::close(output_);
    }
}

std::optional<std::string> PipedProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // A whole line already buffered is returned without polling, so one read may serve several
        // calls.
        if (const std::size_t end = buffered_.find('\n'); end != std::string::npos) {
            std::string line = buffered_.substr(0, end);
            buffered_.erase(0, end + 1);
            return line;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (output_ < 0 || left.count() <= 0) {
            return std::nullopt;
        }
        pollfd waiting{output_, POLLIN, 0};
        // A poll timeout or interruption loops back to recompute the time left, ending at the
        // deadline check above.
        if (::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
            continue;
        }
        char buffer[512];
        const ssize_t count = ::read(output_, buffer, sizeof buffer);
        // End of output or a read error ends reading; any bytes buffered without a newline stay in
        // buffered_.
        if (count <= 0) {
            return std::nullopt;
        }
        buffered_.append(buffer, static_cast<std::size_t>(count));
    }
}

void PipedProcess::end() {
    if (pid_ <= 0) {
        return;
    }
    ::kill(pid_, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + graceToEnd;
    int status = 0;
    // waitpid returns 0 while the child is still running; its pid or an error ends the wait.
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
            break;
        }
        std::this_thread::sleep_for(reapInterval);
    }
    // Later calls, including the destructor's, return at once.
    pid_ = -1;
}

}  // namespace tickora::test
