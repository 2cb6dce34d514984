// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace tickora::platform {
namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

bool writeAll(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = ::write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            if (count == 0) {
                errno = EIO;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

// The temporary file of a replacement is hidden, named after its target and
// ends in six random characters: ".TICKORA.CFG.a1B2c3". Earlier versions
// wrote the configuration's without the leading dot.
constexpr std::size_t randomPartLength = 6;

bool isTemporaryOf(std::string_view entry, std::string_view target) {
    for (const std::string_view prefix : {std::string_view("."), std::string_view()}) {
        if (entry.size() != prefix.size() + target.size() + 1 + randomPartLength ||
            entry.substr(0, prefix.size()) != prefix || entry.substr(prefix.size(), target.size()) != target ||
            entry[prefix.size() + target.size()] != '.') {
            continue;
        }
        const std::string_view random = entry.substr(entry.size() - randomPartLength);
        if (std::all_of(random.begin(), random.end(), [](unsigned char c) { return std::isalnum(c) != 0; })) {
            return true;
        }
    }
    return false;
}

}  // namespace

FileRead readRegularFile(const std::filesystem::path& file, std::size_t limit) {
    FileRead bytes;
    // O_NONBLOCK: a FIFO at the name would otherwise hang the open until a
    // writer comes.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        bytes.error = lastError();
        bytes.state = errno == ENOENT ? FileState::missing : FileState::unreadable;
        return bytes;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        bytes.error = S_ISDIR(status.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                              : std::make_error_code(std::errc::invalid_argument);
        ::close(descriptor);
        return bytes;
    }
    bytes.mode = status.st_mode & 07777;
    // Reading one byte past the limit tells a file of exactly the limit from
    // a larger one. The buffer starts at the size the file says it has and
    // grows if the file grows meanwhile.
    const std::size_t wanted = limit + 1;
    const auto statedSize = static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 0);
    bytes.content.resize(std::max<std::size_t>(1, std::min(statedSize + 1, wanted)));
    std::size_t filled = 0;
    while (filled < wanted) {
        if (filled == bytes.content.size()) {
            bytes.content.resize(std::min(2 * filled, wanted));
        }
        const ssize_t count = ::read(descriptor, bytes.content.data() + filled, bytes.content.size() - filled);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count < 0) {
            bytes.error = lastError();
            ::close(descriptor);
            bytes.content.clear();
            return bytes;
        }
        if (count == 0) {
            break;
        }
        filled += static_cast<std::size_t>(count);
    }
    ::close(descriptor);
    bytes.state = filled > limit ? FileState::tooLarge : FileState::present;
    bytes.content.resize(std::min(filled, limit));
    return bytes;
}

std::filesystem::path replacedPath(const std::filesystem::path& file) {
    // The links are followed one by one, so a link to a file that does not
    // exist yet still names where the file is to be written.
    constexpr int maximumLinks = 40;
    std::filesystem::path path = file;
    std::error_code error;
    for (int hop = 0; hop < maximumLinks && std::filesystem::is_symlink(path, error); ++hop) {
        const std::filesystem::path target = std::filesystem::read_symlink(path, error);
        if (error) {
            break;
        }
        path = (target.is_absolute() ? target : path.parent_path() / target).lexically_normal();
    }
    return path;
}

std::error_code replaceFile(const std::filesystem::path& file, std::string_view content, mode_t newFileMode) {
    if (file.empty()) {
        return std::make_error_code(std::errc::invalid_argument);
    }
    const std::filesystem::path target = replacedPath(file);
    mode_t mode = newFileMode;
    if (struct stat status {}; ::stat(target.c_str(), &status) == 0) {
        mode = status.st_mode & 07777;
    }
    const std::filesystem::path folder = target.parent_path();
    std::string temporary = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
    const int descriptor = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (descriptor < 0) {
        return lastError();
    }
    std::error_code error;
    if (!writeAll(descriptor, content) || ::fchmod(descriptor, mode) != 0 || ::fsync(descriptor) != 0) {
        error = lastError();
    }
    if (::close(descriptor) != 0 && !error) {
        error = lastError();
    }
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = lastError();
    }
    if (error) {
        ::unlink(temporary.c_str());
        return error;
    }
    // The rename itself lasts through a power cut once the folder is synced.
    // The new file is in place already, so a failure here is not reported.
    const int folderDescriptor = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderDescriptor >= 0) {
        ::fsync(folderDescriptor);
        ::close(folderDescriptor);
    }
    return {};
}

void removeLeftoverTemporaries(const std::filesystem::path& file) {
    if (file.empty()) {
        return;
    }
    const std::filesystem::path target = replacedPath(file);
    const std::filesystem::path folder = target.parent_path().empty() ? "." : target.parent_path();
    const std::string name = target.filename().string();
    DIR* directory = ::opendir(folder.c_str());
    if (!directory) {
        return;
    }
    const uid_t user = ::geteuid();
    while (const dirent* entry = ::readdir(directory)) {
        if (!isTemporaryOf(entry->d_name, name)) {
            continue;
        }
        // Only a regular file of our own: never a link, a folder or a file
        // somebody else put there.
        struct stat status {};
        if (::fstatat(::dirfd(directory), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode) && status.st_uid == user) {
            ::unlinkat(::dirfd(directory), entry->d_name, 0);
        }
    }
    ::closedir(directory);
}

}  // namespace tickora::platform
