// SPDX-License-Identifier: GPL-3.0-or-later
#include "e2e/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <thread>

// The test process's own environment, which environmentFor copies as the base that the options
// then change.
extern char** environ;

namespace tickora::test {
namespace {

using SteadyClock = std::chrono::steady_clock;

// The test's environment with the options' variables set on top, as
// "NAME=value" texts.
std::vector<std::string> environmentFor(const std::vector<std::pair<std::string, std::string>>& changes,
                                        const std::vector<std::string>& unset) {
    // A map keeps one value per name, so a later entry replaces an earlier one; the result also
    // comes out sorted by name.
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text(*entry);
        const std::size_t equals = text.find('=');
        // Entries without an '=' are dropped.
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : changes) {
        variables[name] = value;
    }
    // Names are removed after the changes are applied, so a name that is both set and unset ends
    // up absent.
    for (const std::string& name : unset) {
        variables.erase(name);
    }
    std::vector<std::string> texts;
    for (const auto& [name, value] : variables) {
        texts.push_back(name + "=" + value);
    }
    return texts;
}

// The program's file: a name without a folder is looked up in PATH, as a
// shell would.
std::string programFile(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        return name;
    }
    const char* path = std::getenv("PATH");
    // If PATH is not set, these two folders are searched.
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // The test uses <= so that the folder after the last colon is also tried. For "/usr/bin:/bin",
    // the first pass tries "/usr/bin/name" and the next tries "/bin/name"; then start is 14, past
    // the size of 13, and the loop ends. Empty entries, where end equals start, are skipped.
    while (start <= folders.size()) {
        const std::size_t end = std::min(folders.find(':', start), folders.size());
        const std::string candidate = folders.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        start = end + 1;
    }
    // If no folder has an executable of that name, the name comes back unchanged, and execve does
    // not search PATH for it.
    return name;
}

// The pointers point into texts, so texts must outlive them and stay unchanged. The null pointer
// at the end ends the list, as execve requires.
std::vector<char*> pointersTo(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

std::string ExitStatus::describe() const {
    if (exited) {
        return "exit code " + std::to_string(code);
    }
    return "killed by signal " + std::to_string(signal) + " (" + strsignal(signal) + ")";
}

ChildProcess::ChildProcess(const Options& options) : errorFile_(options.errorFile) {
    // Everything the child needs is prepared before the fork: between fork
    // and exec only async-signal-safe calls are allowed.
    std::vector<std::string> arguments = options.arguments;
    if (!arguments.empty()) {
        arguments[0] = programFile(arguments[0]);
    }
    std::vector<std::string> environment = environmentFor(options.environment, options.unset);
    std::vector<char*> argv = pointersTo(arguments);
    std::vector<char*> envp = pointersTo(environment);
    // O_CLOEXEC closes this descriptor at exec, but the copies that dup2 makes do not carry the
    // flag, so the child's output still reaches the file.
    const std::string errorPath = options.errorFile.empty() ? "/dev/null" : options.errorFile.string();
    const std::string workingDirectory = options.workingDirectory.string();
    const int errorDescriptor = ::open(errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    // A size below 2 means argv holds only the null terminator. In that case no process starts and
    // pid_ stays -1.
    if (errorDescriptor < 0 || argv.size() < 2) {
        if (errorDescriptor >= 0) {
            ::close(errorDescriptor);
        }
        return;
    }
    // The parent's id is taken before the fork, so the child can tell whether the parent died
    // before prctl took effect.
    const pid_t parent = ::getpid();
    pid_ = ::fork();
    if (pid_ == 0) {
        if (options.endsWithParent) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent has already died, the death signal will never come, so the child exits
            // with 127 instead.
            if (::getppid() != parent) {
                ::_exit(127);
            }
        }
        // A process group of its own, so a signal to the test's group
        // (Ctrl+C in a terminal) reaches the test and not the program.
        ::setpgid(0, 0);
        // Standard input comes from /dev/null, so the program never waits on the test's terminal.
        const int input = ::open("/dev/null", O_RDONLY);
        ::dup2(input, STDIN_FILENO);
        ::dup2(errorDescriptor, STDOUT_FILENO);
        ::dup2(errorDescriptor, STDERR_FILENO);
        // The directory change comes after the redirection, so the message lands in the error
        // file.
        if (!workingDirectory.empty() && ::chdir(workingDirectory.c_str()) != 0) {
            const char failed[] = "cannot change to the working directory\n";
            [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, failed, sizeof failed - 1);
            ::_exit(127);
        }
        ::execve(argv[0], argv.data(), envp.data());
        const char failed[] = "exec failed\n";
        [[maybe_unused]] const ssize_t ignored = ::write(STDERR_FILENO, failed, sizeof failed - 1);
        ::_exit(127);
    }
    ::close(errorDescriptor);
}

// The destructor kills the process and then waits for it without WNOHANG, so no zombie is left. It
// does nothing after release() or once the status is known.
ChildProcess::~ChildProcess() {
    if (pid_ > 0 && !status_) {
        ::kill(pid_, SIGKILL);
        reap(0);
    }
}

bool ChildProcess::reap(int options) {
    int status = 0;
    // With WNOHANG, waitpid returns 0 while the child runs, and it returns -1 on failure; both
    // leave status_ empty.
    if (::waitpid(pid_, &status, options) != pid_) {
        return false;
    }
    ExitStatus result;
    result.exited = WIFEXITED(status);
    result.code = result.exited ? WEXITSTATUS(status) : 0;
    // Only one of code and signal is meaningful; the other is 0.
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    status_ = result;
    return true;
}

// Once status_ is set, waitpid is not called again.
bool ChildProcess::running() { return pid_ > 0 && !status_ && !reap(WNOHANG); }

std::optional<ExitStatus> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    const auto deadline = SteadyClock::now() + timeout;
    // The loop polls every 10 ms, so a 5 s timeout means at most about 500 checks. If the process
    // is still running at the deadline, the result is empty.
    while (running() && SteadyClock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return status_;
}

void ChildProcess::sendSignal(int number) const {
    // No signal is sent once the process is reaped, because its id may then belong to another
    // process.
    if (pid_ > 0 && !status_) {
        ::kill(pid_, number);
    }
}

pid_t ChildProcess::release() {
    // This returns -1 if the process has already ended. Afterwards, running, sendSignal and the
    // destructor all leave the process alone.
    const pid_t released = status_ ? -1 : pid_;
    pid_ = -1;
    return released;
}

std::string ChildProcess::errorOutput() const {
    // A missing file or an empty path gives an empty string.
    std::ifstream stream(errorFile_);
    return {std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()};
}

}  // namespace tickora::test
