// SPDX-License-Identifier: GPL-3.0-or-later
// Fuzz target of the profile-file reader and writer (platform/files/profile.h).
//
// The input is the bytes of a profile file. The target reads a grid of
// sections and keys from it: fixed names like the program's, and the first
// section name and the first key that the input itself holds, so mutations
// of the seeds reach existing entries. Then it writes one of those keys and
// checks what the writer promises:
//  - a refused write leaves the file byte for byte as it was, and a value
//    holding a line break is always refused;
//  - after a write the key reads back as the value, every other cell of the
//    grid reads as before, the old lines all survive but at most the one that
//    held the key, and writing the same again changes nothing.
// A broken promise aborts, for libFuzzer or for the replay (replay_main.cpp).
#include "platform/files/profile.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using tickora::platform::readProfileString;
using tickora::platform::writeProfileString;

// Not assert: the checks must hold in release builds too.
void check(bool holds, const char* promise) {
    if (!holds) {
        std::fprintf(stderr, "profile_fuzz: broken promise: %s\n", promise);
        std::abort();
    }
}

// One folder for the whole run, under $TMPDIR (scripts/fuzz.sh points it at
// a tmpfs, where the writer's fsync costs nothing), removed at exit.
const fs::path& profilePath() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "tickora-profile-fuzz-XXXXXX").string();
        check(mkdtemp(pattern.data()) != nullptr, "a temporary folder can be made");
        return fs::path(pattern);
    }();
    static const fs::path path = [] {
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        });
        return folder / "tickora.ini";
    }();
    return path;
}

void putFile(std::string_view bytes) {
    std::ofstream stream(profilePath(), std::ios::binary | std::ios::trunc);
    stream.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    check(stream.good(), "the input can be stored");
}

std::string fileBytes() {
    std::ifstream stream(profilePath(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(stream), {});
}

bool isBlank(char byte) { return byte == ' ' || byte == '\t'; }

std::string_view trimBlanks(std::string_view text) {
    while (!text.empty() && isBlank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

bool sameName(std::string_view a, std::string_view b) {
    auto lower = [](char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; };
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t index = 0; index < a.size(); ++index) {
        if (lower(a[index]) != lower(b[index])) {
            return false;
        }
    }
    return true;
}

// The bytes between the input's first `[` and the `]` after it.
std::string_view firstSectionName(std::string_view input) {
    const std::size_t open = input.find('[');
    const std::size_t close = open == std::string_view::npos ? open : input.find(']', open);
    return close == std::string_view::npos ? std::string_view() : trimBlanks(input.substr(open + 1, close - open - 1));
}

// The bytes between the start of the line of the input's first `=` and it.
std::string_view firstKey(std::string_view input) {
    const std::size_t equals = input.find('=');
    if (equals == std::string_view::npos) {
        return {};
    }
    const std::size_t lineStart = input.rfind('\n', equals);
    const std::size_t begin = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    return trimBlanks(input.substr(begin, equals - begin));
}

// The file's lines without their endings (LF, CR LF, or a CR at the very end).
std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    for (std::size_t begin = 0;;) {
        const std::size_t newline = text.find('\n', begin);
        const std::size_t length = newline == std::string_view::npos ? std::string_view::npos : newline - begin;
        std::string_view line = text.substr(begin, length);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (newline == std::string_view::npos) {
            return lines;
        }
        begin = newline + 1;
    }
}

// At most one old line changed (the key's); up to four lines added (the end
// of an unterminated last line, a blank line, a header, the entry). An old
// last line without an ending may gain one, in the file's style.
void checkOldLinesKept(std::string_view before, std::string_view after) {
    const std::vector<std::string_view> oldLines = linesOf(before);
    const std::vector<std::string_view> newLines = linesOf(after);
    std::size_t prefix = 0;
    while (prefix < oldLines.size() && prefix < newLines.size() && oldLines[prefix] == newLines[prefix]) {
        ++prefix;
    }
    std::size_t suffix = 0;
    while (suffix < oldLines.size() - prefix && suffix < newLines.size() - prefix &&
           oldLines[oldLines.size() - 1 - suffix] == newLines[newLines.size() - 1 - suffix]) {
        ++suffix;
    }
    const std::size_t changed = oldLines.size() - prefix - suffix;
    check(changed <= 1, "every old line but the key's is kept");
    check(changed == 0 || newLines.size() == oldLines.size(), "a replaced line is replaced in place");
    check(newLines.size() <= oldLines.size() + 4, "at most a blank line, a header and the entry are added");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    putFile(input);

    // Names the writer accepts, the program's own among them, spelled in different cases.
    std::vector<std::string_view> sections = {"Tickora", "TICKORA", "Other", "s"};
    std::vector<std::string_view> keys = {"Version", "xpos", "FlashAlarm", "k"};
    const std::size_t fixedNames = 4;   // the first four of each list
    sections.push_back(firstSectionName(input));
    keys.push_back(firstKey(input));

    std::vector<std::optional<std::string>> before;
    for (const std::string_view section : sections) {
        for (const std::string_view key : keys) {
            before.push_back(readProfileString(profilePath(), section, key));
            check(!before.back() || before.back()->find('\n') == std::string::npos, "a value is one line");
        }
    }

    // Which cell to write, and the value: taken from the input, so they vary with it.
    const std::size_t sectionIndex = size == 0 ? 0 : data[0] % sections.size();
    const std::size_t keyIndex = size == 0 ? 0 : data[size - 1] % keys.size();
    const std::string_view section = sections[sectionIndex];
    const std::string_view key = keys[keyIndex];
    std::string value(input.substr(input.size() - std::min<std::size_t>(input.size(), 12)));
    for (char& byte : value) {
        byte = byte == '\n' || byte == '\r' ? '_' : byte;
    }

    check(!writeProfileString(profilePath(), section, key, value + "\n[injected]"), "a line break is refused");
    check(fileBytes() == input, "a refused write leaves the file");

    const bool written = writeProfileString(profilePath(), section, key, value);
    const std::string after = fileBytes();
    if (!written) {
        // The writer refuses only unsafe names and files near its 1 MiB limit.
        check(sectionIndex >= fixedNames || keyIndex >= fixedNames || size > (std::size_t{1} << 20) - 64,
              "good names and values are written");
        check(after == input, "a refused write leaves the file");
        return 0;
    }
    check(readProfileString(profilePath(), section, key) == value, "the key reads back as the value written");
    std::size_t cell = 0;
    for (const std::string_view otherSection : sections) {
        for (const std::string_view otherKey : keys) {
            if (!(sameName(otherSection, section) && sameName(otherKey, key))) {
                check(readProfileString(profilePath(), otherSection, otherKey) == before[cell],
                      "other keys keep their values");
            }
            ++cell;
        }
    }
    checkOldLinesKept(input, after);

    check(writeProfileString(profilePath(), section, key, value), "the same write succeeds again");
    check(fileBytes() == after, "the same write again changes nothing");
    return 0;
}
