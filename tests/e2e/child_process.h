// SPDX-License-Identifier: GPL-3.0-or-later
// One program started by a test, as a person's desktop would start it: its
// own process, an environment of the test's choosing, its error output kept
// in a file for the failure message. Whatever happens in the test, the
// process is killed and reaped when the object goes.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tickora::test {

// How a process ended: its exit code, or the signal that ended it.
struct ExitStatus {
    bool exited = false;
    int code = 0;
    int signal = 0;

    bool exitedWith(int expected) const { return exited && code == expected; }
    std::string describe() const;
};

class ChildProcess {
public:
    struct Options {
        std::vector<std::string> arguments;  // the program's path first
        // Set (or replaced) on top of the test's own environment.
        std::vector<std::pair<std::string, std::string>> environment;
        // Taken out of the environment (after the above).
        std::vector<std::string> unset;
        // Where its standard error goes; standard output goes there too.
        std::filesystem::path errorFile;
        // Its current directory; empty for the test's own.
        std::filesystem::path workingDirectory;
        // Killed when the test process dies, so a crashed test leaves no
        // program behind. A benchmark that hands the process on sets false.
        bool endsWithParent = true;
    };

    explicit ChildProcess(const Options& options);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    // True while the process has not ended.
    bool running();
    // The exit status once the process has ended, waiting at most the timeout.
    std::optional<ExitStatus> waitForExit(std::chrono::milliseconds timeout);
    void sendSignal(int number) const;
    // Gives up the process: it is neither killed nor reaped here.
    pid_t release();

    // What the program wrote to its error output so far.
    std::string errorOutput() const;

private:
    bool reap(int options);

    pid_t pid_ = -1;
    std::optional<ExitStatus> status_;
    std::filesystem::path errorFile_;
};

}  // namespace tickora::test
