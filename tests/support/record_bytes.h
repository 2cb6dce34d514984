// SPDX-License-Identifier: GPL-3.0-or-later
// Builds the expected bytes of a record by hand, field by field, so a test
// compares against the format as written down rather than against the code.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace tickora::test {

class RecordBytes {
public:
    RecordBytes(std::size_t size, std::uint8_t fill) : bytes_(size, fill) {}

    RecordBytes& word(std::size_t offset, std::uint16_t value) {
        bytes_.at(offset) = static_cast<std::uint8_t>(value & 0xFF);
        bytes_.at(offset + 1) = static_cast<std::uint8_t>(value >> 8);
        return *this;
    }
    RecordBytes& byte(std::size_t offset, std::uint8_t value) {
        bytes_.at(offset) = value;
        return *this;
    }
    // The text and its terminator; the bytes after it are left alone.
    RecordBytes& text(std::size_t offset, std::string_view value) {
        for (std::size_t index = 0; index < value.size(); ++index) {
            bytes_.at(offset + index) = static_cast<std::uint8_t>(value[index]);
        }
        bytes_.at(offset + value.size()) = 0;
        return *this;
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

template <typename Record>
std::vector<std::uint8_t> bytesOf(const Record& record) {
    std::vector<std::uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// The offsets at which two byte images differ, for a readable failure.
inline std::vector<std::size_t> differingOffsets(const std::vector<std::uint8_t>& a,
                                                 const std::vector<std::uint8_t>& b) {
    std::vector<std::size_t> offsets;
    for (std::size_t index = 0; index < a.size() && index < b.size(); ++index) {
        if (a[index] != b[index]) {
            offsets.push_back(index);
        }
    }
    return offsets;
}

}  // namespace tickora::test
