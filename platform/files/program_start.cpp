// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/program_start.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tickora::platform {
namespace {

// The full path of a program named without a "/", found in PATH.
std::string programPath(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    const std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string folder = end > start ? folders.substr(start, end - start) : ".";
        const std::string candidate = folder + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    return {};
}

}  // namespace

std::vector<std::string> commandWords(std::string_view commandLine) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (const char character : commandLine) {
        if (character == '"') {
            quoted = !quoted;
            inWord = true;
            continue;
        }
        if (!quoted && (character == ' ' || character == '\t')) {
            if (inWord) {
                words.push_back(std::move(word));
                word.clear();
                inWord = false;
            }
            continue;
        }
        word += character;
        inWord = true;
    }
    if (inWord) {
        words.push_back(std::move(word));
    }
    return words;
}

bool startProgram(std::string_view commandLine, ShowProgram) {
    std::vector<std::string> words = commandWords(commandLine);
    if (words.empty()) {
        return false;
    }
    const std::string program = programPath(words.front());
    if (program.empty()) {
        std::fprintf(stderr, "tickora: cannot start \"%s\": no such program in PATH\n", words.front().c_str());
        return false;
    }
    std::vector<char*> argv;
    for (std::string& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    std::vector<char*> environment;
    for (char** entry = environ; *entry; ++entry) {
        if (*entry != noSessionBusSetting) {
            environment.push_back(*entry);
        }
    }
    environment.push_back(nullptr);

    // The exec's failure comes back through a pipe that closes on a
    // successful exec. The program runs as a grandchild, so it is nobody's
    // child to reap once the middle process has gone.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        return false;
    }
    const pid_t middle = ::fork();
    if (middle < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return false;
    }
    if (middle == 0) {
        // Only async-signal-safe calls from here to exec.
        ::setsid();
        if (::fork() != 0) {
            ::_exit(0);
        }
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::signal(SIGPIPE, SIG_DFL);
        const int nothing = ::open("/dev/null", O_RDWR);
        if (nothing >= 0) {
            ::dup2(nothing, STDIN_FILENO);
        }
        ::close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
        ::execve(program.c_str(), argv.data(), environment.data());
        const int error = errno;
        [[maybe_unused]] const ssize_t ignored = ::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(report[1]);
    int status = 0;
    while (::waitpid(middle, &status, 0) < 0 && errno == EINTR) {
    }
    int error = 0;
    ssize_t count = 0;
    while ((count = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
    }
    ::close(report[0]);
    if (count == static_cast<ssize_t>(sizeof error)) {
        std::fprintf(stderr, "tickora: cannot start %s: %s\n", program.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

}  // namespace tickora::platform
