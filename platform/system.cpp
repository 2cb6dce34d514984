// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/system.h"

#include "platform/backend.h"
#include "platform/files/ansi_text.h"
#include "platform/window.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

namespace tickora::platform {
namespace {

// The configured folder, whether or not it exists yet.
std::filesystem::path settingsFolderName() {
    if (const char* home = std::getenv("TICKORA_HOME"); home && *home) {
        return home;
    }
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        return std::filesystem::path(config) / "tickora";
    }
    if (const char* user = std::getenv("HOME"); user && *user) {
        return std::filesystem::path(user) / ".config" / "tickora";
    }
    return {};
}

// The two locks a running copy holds: a file in the settings folder, and a
// file in the user's runtime folder named after the settings folder's real
// path. The first keeps apart copies of any user on one folder; the second
// holds where the first cannot be had (a read-only folder, a folder at the
// lock file's name), so there is one clock per folder also then.
struct InstanceLocks {
    int inFolder = -1;
    int inRuntimeFolder = -1;
    bool held = false;
};

InstanceLocks& instanceLocks() {
    static InstanceLocks locks;
    return locks;
}

enum class LockResult { taken, heldByAnother, unavailable };

LockResult lockFile(const std::filesystem::path& file, int& descriptor) {
    descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (descriptor < 0) {
        return LockResult::unavailable;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const bool busy = errno == EWOULDBLOCK;
        ::close(descriptor);
        descriptor = -1;
        return busy ? LockResult::heldByAnother : LockResult::unavailable;
    }
    return LockResult::taken;
}

// $XDG_RUNTIME_DIR when it is a folder of this user's that nobody else may
// write to, as the base directory rules ask of it.
std::filesystem::path runtimeFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtime || *runtime != '/') {
        return {};
    }
    struct stat status {};
    if (::stat(runtime, &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() ||
        (status.st_mode & 0022) != 0) {
        return {};
    }
    return runtime;
}

// FNV-1a over the folder's real path: a short, stable name for it.
std::string folderKey(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, error), error);
    if (error) {
        real = folder.lexically_normal();
    }
    std::uint64_t hash = 14695981039346656037ull;
    for (const unsigned char byte : real.native()) {
        hash = (hash ^ byte) * 1099511628211ull;
    }
    char key[17];
    std::snprintf(key, sizeof key, "%016llx", static_cast<unsigned long long>(hash));
    return key;
}

void closeLock(int& descriptor) {
    if (descriptor >= 0) {
        ::close(descriptor);
        descriptor = -1;
    }
}

}  // namespace

std::filesystem::path windowsDirectory() {
    const std::filesystem::path directory = settingsFolderName();
    if (directory.empty()) {
        return {};
    }
    std::error_code error;
    if (!std::filesystem::is_directory(directory, error)) {
        std::filesystem::create_directories(directory.parent_path(), error);
        if (::mkdir(directory.c_str(), 0700) != 0 && !std::filesystem::is_directory(directory, error)) {
            return {};
        }
    }
    return directory;
}

bool takeInstanceLock() {
    InstanceLocks& locks = instanceLocks();
    if (locks.held) {
        return true;
    }
    const std::filesystem::path directory = windowsDirectory();
    LockResult inFolder = LockResult::unavailable;
    if (!directory.empty()) {
        inFolder = lockFile(directory / "tickora.lock", locks.inFolder);
        if (inFolder == LockResult::heldByAnother) {
            return false;
        }
    }
    LockResult inRuntime = LockResult::unavailable;
    if (const std::filesystem::path runtime = runtimeFolder(); !runtime.empty()) {
        const std::filesystem::path folder = directory.empty() ? settingsFolderName() : directory;
        inRuntime = lockFile(runtime / ("tickora-" + folderKey(folder) + ".lock"), locks.inRuntimeFolder);
        if (inRuntime == LockResult::heldByAnother) {
            closeLock(locks.inFolder);
            return false;
        }
    }
    if (inFolder != LockResult::taken && inRuntime != LockResult::taken) {
        std::fprintf(stderr,
                     "tickora: no lock could be taken for the settings folder %s; another copy of the clock "
                     "started on it would not be refused\n",
                     settingsFolderName().c_str());
    }
    locks.held = true;
    return true;
}

void releaseInstanceLock() {
    InstanceLocks& locks = instanceLocks();
    closeLock(locks.inFolder);
    closeLock(locks.inRuntimeFolder);
    locks.held = false;
}

std::string programFileName() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.string();
}

bool winHelp(WindowHandle owner, std::string_view helpPath, HelpCommand command, std::uint32_t context) {
    if (command == HelpCommand::quit) {
        return true;
    }
    const std::filesystem::path folder(helpPath);
    const std::filesystem::path page =
        folder / (command == HelpCommand::contents ? std::string("index.html")
                                                   : "context-" + std::to_string(context) + ".html");
    std::error_code error;
    if (!std::filesystem::is_regular_file(page, error)) {
        // The viewer, not the program, reports what it cannot find.
        const bool folderMissing = !std::filesystem::is_directory(folder, error);
        const std::string shownPath = utf8ToAnsiWithStandIns(helpPath);
        const std::string text = folderMissing ? "Cannot find the help file " + shownPath + "."
                                               : "There is no help topic " + std::to_string(context) +
                                                     " in the help file " + shownPath + ".";
        messageBox(owner, text, "Help", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (!backend().openDocument(page.string())) {
        // A desktop without an opener of documents (a minimal one without
        // xdg-open) says so only on the terminal, which nobody watches.
        messageBox(owner,
                   "No program could be started to show the help page " + utf8ToAnsiWithStandIns(page.string()) +
                       ".\n\nOpen it in a web browser, or install xdg-utils and a browser.",
                   "Help", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

}  // namespace tickora::platform
