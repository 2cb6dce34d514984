// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the process's current directory for the life of the guard and goes
// back to it afterwards, so a test that moves around leaves no trace.
#pragma once

#include <fcntl.h>
#include <unistd.h>

namespace tickora::test {

class CurrentDirectoryGuard {
public:
    CurrentDirectoryGuard() : saved_(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC)) {}
    ~CurrentDirectoryGuard() {
        if (saved_ >= 0) {
            [[maybe_unused]] const int ignored = ::fchdir(saved_);
            ::close(saved_);
        }
    }
    CurrentDirectoryGuard(const CurrentDirectoryGuard&) = delete;
    CurrentDirectoryGuard& operator=(const CurrentDirectoryGuard&) = delete;

private:
    int saved_;
};

}  // namespace tickora::test
