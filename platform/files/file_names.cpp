// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/file_names.h"

#include "platform/files/ansi_text.h"

#include <sys/stat.h>

namespace tickora::platform {
namespace {

bool namesSomething(const std::string& name) {
    struct stat status {};
    // lstat, so a dangling symbolic link still counts as something.
    return ::lstat(name.c_str(), &status) == 0;
}

}  // namespace

std::string fileSystemName(std::string_view ansiName) {
    std::string converted = ansiToUtf8(ansiName);
    // Equal only when every byte is ASCII, since conversion lengthens each high byte.
    if (converted == ansiName || namesSomething(converted)) {
        return converted;
    }
    std::string asStored(ansiName);
    // When neither names anything, the converted form is used.
    return namesSomething(asStored) ? asStored : converted;
}

}  // namespace tickora::platform
