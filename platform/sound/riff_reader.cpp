// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/riff_reader.h"

#include "platform/files/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace tickora::platform {

// The size is read once, at open; every seek and search is bounded by it, so bytes added to the
// file later cannot be reached.
struct RiffFile {
    std::FILE* stream = nullptr;
    std::uint64_t size = 0;  // of the file when it was opened
};

namespace {

constexpr FourCC riffId = makeFourCC("RIFF");
constexpr std::size_t headerBytes = 8;  // identifier and size
constexpr std::size_t formTypeBytes = 4;

// Assembles the value byte by byte, so the result is the same on any host byte order.
std::uint32_t littleEndian32(const unsigned char* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
           static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

bool seek(RiffFile* file, std::uint64_t position) {
    // Never past the end: the size fields may point anywhere.
    return position <= file->size && fseeko(file->stream, static_cast<off_t>(position), SEEK_SET) == 0;
}

// ftello gives -1 on failure; reporting the file's end instead makes mmioDescend's loop stop
// rather than search from a meaningless position.
std::uint64_t position(RiffFile* file) {
    const off_t at = ftello(file->stream);
    return at < 0 ? file->size : static_cast<std::uint64_t>(at);
}

bool readExactly(RiffFile* file, unsigned char* into, std::size_t bytes) {
    return std::fread(into, 1, bytes, file->stream) == bytes;
}

// The end of a chunk's data and pad byte; 64-bit, so no size overflows it.
std::uint64_t chunkEnd(std::uint64_t dataOffset, std::uint32_t size) {
    // Example: data at 12 with size 5 ends at 18 (5 bytes plus the pad byte); with size 6 it also
    // ends at 18.
    return dataOffset + size + (size & 1U);
}

}  // namespace

RiffFile* mmioOpen(std::string_view fileName, std::uint32_t flags) {
    // MMIO_ALLOCBUF is accepted and ignored; any other flag bit refuses the open.
    if ((flags & ~MMIO_ALLOCBUF) != MMIO_READ) {
        return nullptr;  // reading is all the program does
    }
    const std::string name = fileSystemName(fileName);
    // Non-blocking, so a FIFO at the name cannot hold the window thread.
    const int descriptor = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    struct stat status {};
    // The check is made on the open descriptor, so it tests the same file that will be read.
    if (fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        return nullptr;
    }
    // On success the stream owns the descriptor and fclose closes it; only on failure is it closed
    // by hand.
    std::FILE* stream = fdopen(descriptor, "rb");  // stdio's buffer is the reader's buffer
    if (!stream) {
        ::close(descriptor);
        return nullptr;
    }
    return new RiffFile{stream, static_cast<std::uint64_t>(status.st_size)};
}

RiffResult mmioDescend(RiffFile* file, RiffChunk& chunk, const RiffChunk* parent, std::uint32_t flags) {
    if (!file || (flags != MMIO_FINDRIFF && flags != MMIO_FINDCHUNK)) {
        return RiffResult::badArgument;
    }
    // The search bound is the parent's end, clipped to the file's size; with no parent it is the
    // whole file.
    const std::uint64_t limit = parent ? std::min(chunkEnd(parent->dataOffset, parent->size), file->size) : file->size;
    std::uint64_t at = position(file);
    // A whole 8-byte header must lie inside the bound; each pass then steps over the entire chunk.
    while (at + headerBytes <= limit) {
        unsigned char header[headerBytes];
        if (!seek(file, at) || !readExactly(file, header, headerBytes)) {
            return RiffResult::chunkNotFound;
        }
        const FourCC id = littleEndian32(header);
        const std::uint32_t size = littleEndian32(header + 4);
        const std::uint64_t dataOffset = at + headerBytes;
        if (flags == MMIO_FINDRIFF && id == riffId) {
            unsigned char formType[formTypeBytes];
            // The header read leaves the position at dataOffset, so the form type is read from
            // there. dataOffset is stored as the form type's position, since a RIFF size counts
            // the form type; mmioAscend relies on this.
            if (dataOffset + formTypeBytes <= limit && readExactly(file, formType, formTypeBytes) &&
                littleEndian32(formType) == chunk.formType) {
                chunk = RiffChunk{id, size, chunk.formType, dataOffset};
                return RiffResult::ok;
            }
        } else if (flags == MMIO_FINDCHUNK && id == chunk.id) {
            chunk = RiffChunk{id, size, 0, dataOffset};
            return RiffResult::ok;
        }
        // A lying size ends the search. For example, a chunk at 12 claiming 0xFFFFFFFF bytes moves
        // the position far past the bound, and the result is chunkNotFound.
        at = chunkEnd(dataOffset, size);
    }
    return RiffResult::chunkNotFound;
}

std::int64_t mmioRead(RiffFile* file, void* buffer, std::size_t bytes) {
    // A null buffer is allowed only for a read of 0 bytes, which returns 0.
    if (!file || (!buffer && bytes > 0)) {
        return -1;
    }
    const std::size_t read = std::fread(buffer, 1, bytes, file->stream);
    // A short read at the end of the file returns its count; only the stream's error flag gives
    // -1.
    return std::ferror(file->stream) ? -1 : static_cast<std::int64_t>(read);
}

RiffResult mmioAscend(RiffFile* file, const RiffChunk& chunk) {
    if (!file) {
        return RiffResult::badArgument;
    }
    // A chunk that claims to go on past the end of the file ends there.
    const std::uint64_t end = std::min(chunkEnd(chunk.dataOffset, chunk.size), file->size);
    // end never exceeds the size, so this fails only when fseeko itself does.
    return seek(file, end) ? RiffResult::ok : RiffResult::cannotRead;
}

void mmioClose(RiffFile* file) {
    if (file) {
        std::fclose(file->stream);
        delete file;
    }
}

}  // namespace tickora::platform
