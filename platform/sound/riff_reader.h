// SPDX-License-Identifier: GPL-3.0-or-later
// Reading RIFF files (WAVE sounds): open a file for buffered reading, step
// down into a chunk, read its bytes, step back out, close.
//
// A RIFF file is a tree of chunks: a four-character identifier, a 32-bit
// little-endian size, the data, and a pad byte when the size is odd. The
// top chunk "RIFF" begins its data with a form type ("WAVE") followed by
// chunks of its own. The reader believes no size it reads: a search never
// leaves its parent chunk or the file, and a chunk that claims more bytes
// than the file holds is found, but reading it comes up short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tickora::platform {

using FourCC = std::uint32_t;

// The identifier of four characters as it is stored: the first in the low byte.
constexpr FourCC makeFourCC(const char (&text)[5]) {
    return static_cast<FourCC>(static_cast<unsigned char>(text[0])) |
           static_cast<FourCC>(static_cast<unsigned char>(text[1])) << 8 |
           static_cast<FourCC>(static_cast<unsigned char>(text[2])) << 16 |
           static_cast<FourCC>(static_cast<unsigned char>(text[3])) << 24;
}

struct RiffChunk {
    FourCC id = 0;
    std::uint32_t size = 0;      // of the data, as the file claims it
    FourCC formType = 0;         // "RIFF" chunks: the form type searched for
    std::uint64_t dataOffset = 0;  // where the data starts in the file
};

// How a file is opened: for reading, through a buffer of the reader's own.
inline constexpr std::uint32_t MMIO_READ = 0x0000;
inline constexpr std::uint32_t MMIO_ALLOCBUF = 0x0001'0000;
// What a descent looks for: a "RIFF" chunk of the given form type, or a
// chunk of the given identifier.
inline constexpr std::uint32_t MMIO_FINDRIFF = 0x0020;
inline constexpr std::uint32_t MMIO_FINDCHUNK = 0x0010;

enum class RiffResult { ok, chunkNotFound, cannotRead, badArgument };

// An open file; every one opened is closed with mmioClose.
struct RiffFile;

// The name is Windows-1252, as the records and dialogs hold it (file_names.h).
// Null when the name is not a regular file that can be read (a folder, a
// pipe or a device would never end or would block).
[[nodiscard]] RiffFile* mmioOpen(std::string_view fileName, std::uint32_t flags);
// Searches from the current position, inside `parent` when one is given
// (the position must then be inside it), for the chunk `chunk.id` (with
// MMIO_FINDCHUNK) or the "RIFF" chunk of form `chunk.formType` (with
// MMIO_FINDRIFF). Found: `chunk` describes it and the position is at its
// data (after the form type of a "RIFF" chunk).
[[nodiscard]] RiffResult mmioDescend(RiffFile* file, RiffChunk& chunk, const RiffChunk* parent, std::uint32_t flags);
// Reads up to `bytes` from the current position; the bytes read (fewer at
// the end of the file), or -1 when the file cannot be read.
[[nodiscard]] std::int64_t mmioRead(RiffFile* file, void* buffer, std::size_t bytes);
// Moves the position to the end of `chunk` (after its pad byte).
[[nodiscard]] RiffResult mmioAscend(RiffFile* file, const RiffChunk& chunk);
void mmioClose(RiffFile* file);

}  // namespace tickora::platform
