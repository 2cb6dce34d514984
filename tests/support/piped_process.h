// SPDX-License-Identifier: GPL-3.0-or-later
// A helper process a test starts and talks to through its standard output:
// a private message bus, a stand-in service. It is ended (SIGTERM, then
// SIGKILL) and reaped when the object goes, and dies with the test process
// should that crash.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace tickora::test {

class PipedProcess {
public:
    // `arguments` starts with the program's path; standard error is kept.
    explicit PipedProcess(const std::vector<std::string>& arguments);
    ~PipedProcess();
    PipedProcess(const PipedProcess&) = delete;
    PipedProcess& operator=(const PipedProcess&) = delete;

    bool started() const { return pid_ > 0; }

    // The next line the process writes, without its newline; nothing when it
    // writes none within the timeout or closes its output.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);

    // Ends the process now and waits for it.
    void end();

private:
    pid_t pid_ = -1;
    int output_ = -1;
    std::string buffered_;
};

}  // namespace tickora::test
