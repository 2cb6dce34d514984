// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/directories.h"

#include "platform/files/program_start.h"
#include "platform/system.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tickora::platform {
namespace {

constexpr std::string_view parentEntry = "../";
constexpr std::string_view rootDirectory = "/";
constexpr char hiddenMark = '.';

// Linux programs carry no ".EXE": the chooser of a program to run asks for
// "*.EXE", and here that means every regular file the user may execute,
// whatever its name.
constexpr std::string_view executablePattern = "*.exe";

char asciiLower(char letter) { return letter >= 'A' && letter <= 'Z' ? static_cast<char>(letter - 'A' + 'a') : letter; }

bool equalWithoutCase(std::string_view left, std::string_view right) {
    return std::ranges::equal(left, right, [](char a, char b) { return asciiLower(a) == asciiLower(b); });
}

// Case-insensitive order, ties broken by the bytes so the order is total.
bool comesBefore(const std::string& left, const std::string& right) {
    const auto byLowerCase = [](char a, char b) { return asciiLower(a) < asciiLower(b); };
    if (std::ranges::lexicographical_compare(left, right, byLowerCase)) {
        return true;
    }
    if (std::ranges::lexicographical_compare(right, left, byLowerCase)) {
        return false;
    }
    return left < right;
}

void sortWithoutCase(std::vector<std::string>& names) { std::ranges::sort(names, comesBefore); }

bool isHidden(std::string_view name) { return !name.empty() && name.front() == hiddenMark; }

// The names in the current directory; nothing for a directory that cannot be
// read (a folder the user may enter but not list, mode 0111).
std::optional<std::vector<std::string>> namesInCurrentDirectory() {
    const std::unique_ptr<DIR, int (*)(DIR*)> directory(opendir("."), closedir);
    if (!directory) {
        return std::nullopt;
    }
    std::vector<std::string> names;
    while (const dirent* entry = readdir(directory.get())) {
        names.emplace_back(entry->d_name);
    }
    return names;
}

// stat, so a symbolic link counts as what it points to.
std::optional<mode_t> fileTypeOf(const std::string& name) {
    struct stat status {};
    if (::stat(name.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return status.st_mode & S_IFMT;
}

bool isDirectory(const std::string& name) { return fileTypeOf(name) == S_IFDIR; }
bool isRegularFile(const std::string& name) { return fileTypeOf(name) == S_IFREG; }

std::optional<std::string> currentPath() {
    const std::unique_ptr<char, void (*)(void*)> path(getcwd(nullptr, 0), std::free);
    if (!path) {
        return std::nullopt;
    }
    return std::string(path.get());
}

std::optional<std::string> canonicalRegularFile(const std::string& name) {
    if (!isRegularFile(name)) {
        return std::nullopt;
    }
    const std::unique_ptr<char, void (*)(void*)> path(realpath(name.c_str(), nullptr), std::free);
    if (!path) {
        return std::nullopt;
    }
    return std::string(path.get());
}

// The folders a bare name is looked for in, in order.
std::vector<std::string> searchFolders() {
    std::vector<std::string> folders{"."};
    if (const std::filesystem::path settings = windowsDirectory(); !settings.empty()) {
        folders.push_back(settings.string());
    }
    for (std::string& folder : pathFolders()) {
        folders.push_back(std::move(folder));
    }
    return folders;
}

}  // namespace

std::optional<DirectoryListing> listDirectories(std::string_view directory) {
    // A handle on the directory we leave, to come back to should the new one
    // have no path to show (it was removed, or a folder above it is closed to
    // us): a failed listing changes nothing.
    const int previous = ::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    const std::string target(directory);
    if (target.empty() || ::chdir(target.c_str()) != 0) {
        if (previous >= 0) {
            ::close(previous);
        }
        return std::nullopt;
    }
    std::optional<std::string> path = currentPath();
    if (!path) {
        if (previous >= 0) {
            [[maybe_unused]] const int ignored = ::fchdir(previous);
            ::close(previous);
        }
        return std::nullopt;
    }
    if (previous >= 0) {
        ::close(previous);
    }

    DirectoryListing listing;
    listing.currentPath = std::move(*path);
    std::optional<std::vector<std::string>> names = namesInCurrentDirectory();
    // The way up is there also from a directory that cannot be read, so a
    // person who went in can come out again.
    if (listing.currentPath != rootDirectory) {
        listing.entries.emplace_back(parentEntry);
    }
    if (!names) {
        return listing;
    }
    for (std::string& name : *names) {
        if (!isHidden(name) && isDirectory(name)) {
            listing.entries.push_back(std::move(name) + "/");
        }
    }
    sortWithoutCase(listing.entries);
    return listing;
}

std::vector<std::string> listFiles(std::string_view pattern) {
    const std::string text(pattern);
    const bool meansExecutables = equalWithoutCase(pattern, executablePattern);
    const bool showsHidden = isHidden(pattern);
    std::vector<std::string> files;
    std::vector<std::string> names = namesInCurrentDirectory().value_or(std::vector<std::string>{});
    for (std::string& name : names) {
        if (isHidden(name) && !showsHidden) {
            continue;
        }
        const bool matches = meansExecutables ? ::access(name.c_str(), X_OK) == 0
                                              : ::fnmatch(text.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
        if (matches && isRegularFile(name)) {
            files.push_back(std::move(name));
        }
    }
    sortWithoutCase(files);
    return files;
}

std::optional<std::string> findExistingFile(std::string_view name) {
    if (name.empty()) {
        return std::nullopt;
    }
    const std::string given(name);
    if (given.find('/') != std::string::npos) {
        return canonicalRegularFile(given);
    }
    for (const std::string& folder : searchFolders()) {
        if (std::optional<std::string> found = canonicalRegularFile(folder + "/" + given)) {
            return found;
        }
    }
    return std::nullopt;
}

// The chooser's drive step: "X:" at the start names drive X. Linux has no
// drive letters, so every such drive is one that does not exist, and the
// step fails as it did for a missing drive; the chooser then takes the text
// for a file name. (A Linux name such as "a:b" is therefore never entered
// as a directory from the chooser's text.)
bool changeDirectory(std::string_view text) {
    constexpr std::size_t drivePosition = 1;
    if (text.size() > drivePosition && text[drivePosition] == ':') {
        return false;
    }
    const std::string target(text);
    return !target.empty() && ::chdir(target.c_str()) == 0;
}

}  // namespace tickora::platform
