#include "platform/system.h"

#include "platform/backend.h"
#include "platform/window.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace tickora::platform {
namespace {

int& lockDescriptor() {
    static int descriptor = -1;
    return descriptor;
}

}  // namespace

std::filesystem::path windowsDirectory() {
    std::filesystem::path directory;
    if (const char* home = std::getenv("TICKORA_HOME"); home && *home) {
        directory = home;
    } else if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config) {
        directory = std::filesystem::path(config) / "tickora";
    } else if (const char* user = std::getenv("HOME"); user && *user) {
        directory = std::filesystem::path(user) / ".config" / "tickora";
    } else {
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
    if (lockDescriptor() >= 0) {
        return true;
    }
    const std::filesystem::path directory = windowsDirectory();
    if (directory.empty()) {
        return true;  // nowhere to keep a lock: nothing to refuse on
    }
    const std::filesystem::path lockFile = directory / "tickora.lock";
    const int descriptor = ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return true;
    }
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        ::close(descriptor);
        return false;
    }
    lockDescriptor() = descriptor;
    return true;
}

void releaseInstanceLock() {
    if (lockDescriptor() >= 0) {
        ::close(lockDescriptor());
        lockDescriptor() = -1;
    }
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
        const std::string text = folderMissing ? "Cannot find the help file " + std::string(helpPath) + "."
                                               : "There is no help topic " + std::to_string(context) +
                                                     " in the help file " + std::string(helpPath) + ".";
        messageBox(owner, text, "Help", MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return backend().openDocument(page.string());
}

}  // namespace tickora::platform
