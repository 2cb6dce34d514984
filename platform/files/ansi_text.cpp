// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/files/ansi_text.h"

#include <iconv.h>

#include <array>
#include <cstdint>
#include <cstring>

namespace tickora::platform {
namespace {

constexpr char32_t replacementCharacter = 0xFFFD;
constexpr char32_t noCharacter = 0xFFFFFFFF;

// Code point of each of the 256 byte values, worked out once with iconv.
// Bytes the code page leaves undefined hold noCharacter.
class CodePage {
public:
    CodePage() {
        // Built once per process by codePage(); bytes below 0x80 are filled first so they stay
        // ASCII even when the converter cannot be opened.
        iconv_t converter = iconv_open("UTF-32LE", "WINDOWS-1252");
        for (unsigned byte = 0; byte < 256; ++byte) {
            codePoints_[byte] = byte < 0x80 ? byte : noCharacter;
        }
        if (converter == reinterpret_cast<iconv_t>(-1)) {
            // Without the C library's converters only ASCII is known; the
            // high half then reads as undefined rather than as wrong letters.
            return;
        }
        for (unsigned byte = 0x80; byte < 256; ++byte) {
            char input = static_cast<char>(byte);
            char* inputPointer = &input;
            std::size_t inputLeft = 1;
            unsigned char output[4];
            char* outputPointer = reinterpret_cast<char*>(output);
            std::size_t outputLeft = sizeof output;
            // Resets the converter's shift state so each byte is converted on its own, unaffected
            // by the one before.
            iconv(converter, nullptr, nullptr, nullptr, nullptr);
            // A byte counts as defined only when the call succeeds and fills all four output
            // bytes, which is one UTF-32LE code point; anything else leaves noCharacter.
            if (iconv(converter, &inputPointer, &inputLeft, &outputPointer, &outputLeft) == 0 && outputLeft == 0) {
                // Assembles the little-endian bytes, so output 0xAC 0x20 0x00 0x00 gives 0x20AC.
                codePoints_[byte] = static_cast<char32_t>(output[0] | output[1] << 8 | output[2] << 16 |
                                                          static_cast<std::uint32_t>(output[3]) << 24);
            }
        }
        iconv_close(converter);
    }

    char32_t codePoint(unsigned char byte) const { return codePoints_[byte]; }

    std::optional<char> byteOf(char32_t codePoint) const {
        // ASCII and Latin-1 letters keep their value; only 0x80..0x9F differ.
        if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) {
            // Even in this range the table must agree; without iconv the high half holds
            // noCharacter, so U+00E9 then has no byte.
            return codePoints_[codePoint] == codePoint ? std::optional<char>(static_cast<char>(codePoint))
                                                       : std::nullopt;
        }
        // Only this range remains as a source of other code points; a code point above 0xFF is
        // searched for here and a C1 control such as U+0081 is found only if some byte maps to it.
        for (unsigned byte = 0x80; byte < 0xA0; ++byte) {
            if (codePoints_[byte] == codePoint) {
                return static_cast<char>(byte);
            }
        }
        return std::nullopt;
    }

private:
    std::array<char32_t, 256> codePoints_{};
};

// Function-local static, so the table is built on first use and the language makes that
// initialisation thread-safe.
const CodePage& codePage() {
    static const CodePage table;
    return table;
}

// Takes a valid code point. U+00E9 gives 0xC3 0xA9; U+FFFD gives 0xEF 0xBF 0xBD.
void appendUtf8(std::string& text, char32_t codePoint) {
    if (codePoint < 0x80) {
        text += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        text += static_cast<char>(0xC0 | codePoint >> 6);
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        text += static_cast<char>(0xE0 | codePoint >> 12);
        text += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | codePoint >> 18);
        text += static_cast<char>(0x80 | (codePoint >> 12 & 0x3F));
        text += static_cast<char>(0x80 | (codePoint >> 6 & 0x3F));
        text += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// Decodes one UTF-8 character at `position` and moves past it. An invalid
// sequence (stray continuation byte, overlong form, surrogate, past U+10FFFF,
// cut short) gives noCharacter and moves past its first byte.
char32_t nextCharacter(std::string_view utf8, std::size_t& position) {
    // Needs position < utf8.size(); every caller's loop checks this. The lead byte is consumed
    // here, so a failure below has already moved one byte.
    const auto lead = static_cast<unsigned char>(utf8[position++]);
    if (lead < 0x80) {
        return lead;
    }
    int length = 0;
    char32_t codePoint = 0;
    char32_t smallest = 0;
    if ((lead & 0xE0) == 0xC0) {
        length = 1, codePoint = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, codePoint = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, codePoint = lead & 0x07, smallest = 0x10000;
    } else {
        // A continuation byte (0x80..0xBF) or a lead of 0xF8 and above reaches this branch.
        return noCharacter;
    }
    // Counts only the bytes after the lead, so "\xE2\x82" at the end fails here.
    if (utf8.size() - position < static_cast<std::size_t>(length)) {
        return noCharacter;
    }
    for (int index = 0; index < length; ++index) {
        const auto next = static_cast<unsigned char>(utf8[position + index]);
        if ((next & 0xC0) != 0x80) {
            return noCharacter;
        }
        // For "\xC3\xA9": 0x03 << 6 | 0x29 = 0xE9.
        codePoint = codePoint << 6 | (next & 0x3F);
    }
    // Overlong forms fail the smallest test: "\xC0\x80" decodes to 0, below 0x80.
    if (codePoint < smallest || codePoint > 0x10FFFF || (codePoint >= 0xD800 && codePoint <= 0xDFFF)) {
        return noCharacter;
    }
    // Continuation bytes are skipped only on success.
    position += length;
    return codePoint;
}

}  // namespace

std::string ansiToUtf8(std::string_view ansi) {
    std::string text;
    // A lower bound; each high byte takes two or three UTF-8 bytes.
    text.reserve(ansi.size());
    for (const char byte : ansi) {
        const char32_t codePoint = codePage().codePoint(static_cast<unsigned char>(byte));
        appendUtf8(text, codePoint == noCharacter ? replacementCharacter : codePoint);
    }
    return text;
}

std::optional<std::string> utf8ToAnsi(std::string_view utf8) {
    std::string ansi;
    ansi.reserve(utf8.size());
    for (std::size_t position = 0; position < utf8.size();) {
        const char32_t codePoint = nextCharacter(utf8, position);
        const std::optional<char> byte = codePoint == noCharacter ? std::nullopt : codePage().byteOf(codePoint);
        if (!byte) {
            // One unrepresentable or invalid character discards the whole text.
            return std::nullopt;
        }
        ansi += *byte;
    }
    return ansi;
}

std::string keepAnsiRepresentable(std::string_view utf8) {
    std::string kept;
    kept.reserve(utf8.size());
    for (std::size_t position = 0; position < utf8.size();) {
        const std::size_t start = position;
        const char32_t codePoint = nextCharacter(utf8, position);
        if (codePoint != noCharacter && codePage().byteOf(codePoint)) {
            // Copies the character's own UTF-8 bytes, not its Windows-1252 byte, so the result
            // stays UTF-8. After an invalid lead, its continuation bytes each fail as strays and
            // are dropped as well.
            kept.append(utf8.substr(start, position - start));
        }
    }
    return kept;
}

std::string utf8ToAnsiWithStandIns(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (std::size_t position = 0; position < utf8.size();) {
        const char32_t codePoint = nextCharacter(utf8, position);
        const std::optional<char> byte = codePoint == noCharacter ? std::nullopt : codePage().byteOf(codePoint);
        shown += byte.value_or(ansiStandIn);
    }
    return shown;
}

}  // namespace tickora::platform
