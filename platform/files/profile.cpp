// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/profile.h"

#include "platform/files/files.h"

#include <algorithm>

namespace tickora::platform {
namespace {

// Reads stop here, and a write never produces or replaces a file past it, so
// every file this layer writes is read back whole.
constexpr std::size_t maximumProfileBytes = std::size_t{1} << 20;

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

// Only ASCII letters fold: the bytes above 0x7F are Windows-1252 letters
// whose case the original platform folded by the user's language, and names
// in the files the program writes are plain ASCII anyway.
char asciiLower(char byte) { return byte >= 'A' && byte <= 'Z' ? static_cast<char>(byte - 'A' + 'a') : byte; }

bool sameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t index = 0; index < a.size(); ++index) {
        if (asciiLower(a[index]) != asciiLower(b[index])) {
            return false;
        }
    }
    return true;
}

// One line of the file as offsets into its bytes. The line ending is LF,
// CR LF, or nothing on a last line without one; a CR just before it (or at
// the very end of the file) belongs to the ending, not to the text.
struct Line {
    std::size_t begin = 0;
    std::size_t textEnd = 0;
    std::size_t end = 0;
};

Line lineAt(std::string_view content, std::size_t begin) {
    const std::size_t newline = content.find('\n', begin);
    Line line;
    line.begin = begin;
    line.end = newline == std::string_view::npos ? content.size() : newline + 1;
    line.textEnd = newline == std::string_view::npos ? content.size() : newline;
    if (line.textEnd > begin && content[line.textEnd - 1] == '\r') {
        --line.textEnd;
    }
    return line;
}

enum class LineKind { blank, comment, section, entry, other };

struct ParsedLine {
    LineKind kind = LineKind::other;
    std::string_view name;        // the section name or the key, trimmed
    std::string_view value;       // an entry's value, trimmed, quotes still on
    std::size_t valueOffset = 0;  // where an entry's value starts, just after '=', within the line
};

// A line that fits none of the forms (a `[` without `]`, text without `=`)
// is kept in the file and otherwise ignored.
ParsedLine parseLine(std::string_view text) {
    ParsedLine parsed;
    const std::string_view trimmed = trimBlanks(text);
    if (trimmed.empty()) {
        parsed.kind = LineKind::blank;
    } else if (trimmed.front() == ';') {
        parsed.kind = LineKind::comment;
    } else if (trimmed.front() == '[') {
        const std::size_t close = trimmed.find(']');
        if (close != std::string_view::npos) {
            parsed.kind = LineKind::section;
            parsed.name = trimBlanks(trimmed.substr(1, close - 1));
        }
    } else if (const std::size_t equals = text.find('='); equals != std::string_view::npos) {
        parsed.kind = LineKind::entry;
        parsed.name = trimBlanks(text.substr(0, equals));
        parsed.valueOffset = equals + 1;
        parsed.value = trimBlanks(text.substr(equals + 1));
    }
    return parsed;
}

// Where a key of a section sits in the file: the first section of that name
// and, inside it, the first entry of that key; later duplicates are ignored.
struct Location {
    bool sectionFound = false;
    Line lastNonBlankOfSection;   // the header, or the last non-blank line after it
    bool entryFound = false;
    Line entry;
    ParsedLine parsedEntry;
};

Location locate(std::string_view content, std::string_view section, std::string_view key) {
    Location location;
    for (std::size_t position = 0; position < content.size();) {
        const Line line = lineAt(content, position);
        position = line.end;
        const ParsedLine parsed = parseLine(content.substr(line.begin, line.textEnd - line.begin));
        if (parsed.kind == LineKind::section) {
            if (location.sectionFound) {
                break;
            }
            if (sameName(parsed.name, section)) {
                location.sectionFound = true;
                location.lastNonBlankOfSection = line;
            }
            continue;
        }
        if (!location.sectionFound) {
            continue;
        }
        if (parsed.kind != LineKind::blank) {
            location.lastNonBlankOfSection = line;
        }
        if (parsed.kind == LineKind::entry && sameName(parsed.name, key)) {
            location.entryFound = true;
            location.entry = line;
            location.parsedEntry = parsed;
            break;
        }
    }
    return location;
}

std::string_view unquoted(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        value.remove_prefix(1);
        value.remove_suffix(1);
    }
    return value;
}

// Reads trim blanks and drop one pair of quotes, so a value that would lose
// bytes that way (" x ", "\"quoted\"") is written inside a pair of quotes,
// which the read drops again: every value reads back as it was written.
std::string encodedValue(std::string_view value) {
    if (trimBlanks(value) == value && unquoted(value) == value) {
        return std::string(value);
    }
    std::string encoded;
    encoded.reserve(value.size() + 2);
    encoded += '"';
    encoded += value;
    encoded += '"';
    return encoded;
}

// The file's style, from its first line ending: lines we add use it.
std::string_view lineEndingOf(std::string_view content) {
    const std::size_t newline = content.find('\n');
    return newline != std::string_view::npos && newline > 0 && content[newline - 1] == '\r' ? "\r\n" : "\n";
}

// Ends the text's last line, if it has no ending, before lines are added.
void endLastLine(std::string& text, std::string_view lineEnding) {
    if (text.empty() || text.back() == '\n') {
        return;
    }
    text += text.back() == '\r' ? "\n" : lineEnding;
}

// A name that could not be read back as itself, or that would make its line
// read as another kind of line, could inject lines into the file.
bool isSafeName(std::string_view name) {
    return !name.empty() && !isBlank(name.front()) && !isBlank(name.back()) &&
           name.find_first_of("]=\r\n") == std::string_view::npos;
}

bool isSafeKey(std::string_view key) { return isSafeName(key) && key.front() != '[' && key.front() != ';'; }

bool isSafeValue(std::string_view value) { return value.find_first_of("\r\n") == std::string_view::npos; }

// The file's bytes with the key set: its line's value replaced in place, or
// a line added at the end of the section, or the section added at the end.
std::string withValue(std::string_view content, std::string_view section, std::string_view key,
                      std::string_view value) {
    const std::string_view lineEnding = lineEndingOf(content);
    const Location location = locate(content, section, key);
    std::string result;
    result.reserve(content.size() + section.size() + key.size() + value.size() + 16);
    if (location.entryFound) {
        // Everything up to '=' stays as it was: indent, the key's spelling, blanks.
        result.append(content.substr(0, location.entry.begin + location.parsedEntry.valueOffset));
        result += encodedValue(value);
        result.append(content.substr(location.entry.textEnd));
    } else if (location.sectionFound) {
        const Line& last = location.lastNonBlankOfSection;
        result.append(content.substr(0, last.end));
        endLastLine(result, lineEnding);
        result.append(key).append("=").append(encodedValue(value)).append(lineEnding);
        result.append(content.substr(last.end));
    } else {
        result.append(content);
        if (!result.empty()) {
            endLastLine(result, lineEnding);
            result.append(lineEnding);
        }
        result.append("[").append(section).append("]").append(lineEnding);
        result.append(key).append("=").append(encodedValue(value)).append(lineEnding);
    }
    return result;
}

}  // namespace

std::optional<std::string> readProfileString(const std::filesystem::path& file, std::string_view section,
                                             std::string_view key) {
    const FileRead bytes = readRegularFile(file, maximumProfileBytes);
    if (bytes.state != FileState::present && bytes.state != FileState::tooLarge) {
        return std::nullopt;
    }
    const Location location = locate(bytes.content, section, key);
    if (!location.entryFound) {
        return std::nullopt;
    }
    return std::string(unquoted(location.parsedEntry.value));
}

bool writeProfileString(const std::filesystem::path& file, std::string_view section, std::string_view key,
                        std::string_view value) {
    if (!isSafeName(section) || !isSafeKey(key) || !isSafeValue(value)) {
        return false;
    }
    const FileRead old = readRegularFile(replacedPath(file), maximumProfileBytes);
    if (old.state != FileState::present && old.state != FileState::missing) {
        return false;
    }
    const std::string content = withValue(old.content, section, key, value);
    if (content.size() > maximumProfileBytes) {
        return false;
    }
    if (old.state == FileState::present && content == old.content) {
        return true;  // already so: no write, no wait for the disk
    }
    return !replaceFile(file, content, privateFileMode);
}

}  // namespace tickora::platform
