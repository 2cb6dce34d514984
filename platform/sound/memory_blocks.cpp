// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/sound/memory_blocks.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace tickora::platform {
namespace {

// Tags which heap a block came from; find compares it, so a handle of one heap is not found
// through the other heap's calls.
enum class Heap { local, global };

// The bytes are owned by the table entry; size is the size asked for, even when 0 bytes were asked
// for and one byte was allocated; locks counts lock calls not yet matched by unlock.
struct Block {
    Heap heap = Heap::global;
    std::unique_ptr<std::byte[]> bytes;
    std::size_t size = 0;
    int locks = 0;
};

struct Blocks {
    std::mutex mutex;  // blocks are the program's, but a test may count them from its own thread
    std::map<MemoryHandle, Block> table;
    // The next handle to try. It starts at 1 and wraps from 0xFFFF back to 1, so noMemory (0) is
    // never handed out.
    MemoryHandle next = 1;
    // The sum of the sizes of live local blocks; it never exceeds localHeapBytes, which is what
    // allocate checks against.
    std::size_t localBytes = 0;
};

Blocks& blocks() {
    // Allocated with new and never deleted, so the table is never destroyed and stays usable
    // during static destruction.
    static Blocks& instance = *new Blocks;
    return instance;
}

MemoryHandle freeHandle(Blocks& all) {
    // 65535 handles at most; the search wraps and skips 0 and those in use.
    for (std::size_t tries = 0; tries < 0xFFFF; ++tries) {
        const MemoryHandle candidate = all.next;
        all.next = static_cast<MemoryHandle>(all.next == 0xFFFF ? 1 : all.next + 1);
        if (!all.table.contains(candidate)) {
            return candidate;
        }
    }
    return noMemory;
}

MemoryHandle allocate(Heap heap, std::size_t bytes) {
    Blocks& all = blocks();
    std::lock_guard lock(all.mutex);
    // Subtracting from the limit, rather than adding to the total, cannot overflow because
    // localBytes never exceeds localHeapBytes; for example, with 30000 bytes in use, 3000 more is
    // refused because 3000 > 2768.
    if (heap == Heap::local ? bytes > localHeapBytes - all.localBytes : bytes > largestGlobalBlock) {
        return noMemory;
    }
    // Nothing is recorded until both the handle and the storage are had, so a failure leaves the
    // table and localBytes as they were; only next has moved on.
    const MemoryHandle handle = freeHandle(all);
    // A block of 0 bytes still has an address, as a heap gives.
    std::unique_ptr<std::byte[]> storage(new (std::nothrow) std::byte[bytes == 0 ? 1 : bytes]);
    if (handle == noMemory || !storage) {
        return noMemory;
    }
    all.table[handle] = Block{heap, std::move(storage), bytes, 0};
    if (heap == Heap::local) {
        all.localBytes += bytes;
    }
    return handle;
}

Block* find(Blocks& all, Heap heap, MemoryHandle handle) {
    const auto found = all.table.find(handle);
    return found == all.table.end() || found->second.heap != heap ? nullptr : &found->second;
}

void* lock(Heap heap, MemoryHandle handle) {
    Blocks& all = blocks();
    std::lock_guard guard(all.mutex);
    Block* block = find(all, heap, handle);
    if (!block) {
        return nullptr;
    }
    ++block->locks;
    return block->bytes.get();
}

bool unlock(Heap heap, MemoryHandle handle) {
    Blocks& all = blocks();
    std::lock_guard guard(all.mutex);
    Block* block = find(all, heap, handle);
    // An unlock with no lock outstanding fails and leaves the count at zero.
    if (!block || block->locks == 0) {
        return false;
    }
    --block->locks;
    return true;
}

MemoryHandle release(Heap heap, MemoryHandle handle) {
    Blocks& all = blocks();
    std::lock_guard guard(all.mutex);
    Block* block = find(all, heap, handle);
    if (!block) {
        // The handle is returned unchanged to report failure; noMemory reports success.
        return handle;
    }
    if (heap == Heap::local) {
        all.localBytes -= block->size;
    }
    all.table.erase(handle);
    return noMemory;
}

}  // namespace

MemoryHandle localAlloc(std::size_t bytes) { return allocate(Heap::local, bytes); }
MemoryHandle globalAlloc(std::size_t bytes) { return allocate(Heap::global, bytes); }
void* localLock(MemoryHandle block) { return lock(Heap::local, block); }
void* globalLock(MemoryHandle block) { return lock(Heap::global, block); }
bool localUnlock(MemoryHandle block) { return unlock(Heap::local, block); }
bool globalUnlock(MemoryHandle block) { return unlock(Heap::global, block); }
MemoryHandle localFree(MemoryHandle block) { return release(Heap::local, block); }
MemoryHandle globalFree(MemoryHandle block) { return release(Heap::global, block); }

std::size_t memoryBlocksInUse() {
    std::lock_guard guard(blocks().mutex);
    return blocks().table.size();
}

}  // namespace tickora::platform
