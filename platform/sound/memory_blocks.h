// SPDX-License-Identifier: GPL-3.0-or-later
// Movable memory blocks reached through 16-bit handles: allocated, locked to
// get their address, unlocked and freed. A playback keeps its blocks' handles
// in a block of its own, so they must fit a 16-bit word.
//
// Two heaps, as the program expects: the local heap, small and meant for
// short-lived records such as a WAVE file's format; and the global heap for
// large data such as its samples. Blocks are not zero-filled.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tickora::platform {

using MemoryHandle = std::uint16_t;
inline constexpr MemoryHandle noMemory = 0;

// The local heap holds this many bytes in all.
inline constexpr std::size_t localHeapBytes = 32 * 1024;
// No global block is larger: a WAVE file of six minutes of CD sound fits,
// and a size field that claims gigabytes is refused rather than believed.
inline constexpr std::size_t largestGlobalBlock = std::size_t{256} * 1024 * 1024;

// noMemory when the heap cannot give that much.
[[nodiscard]] MemoryHandle localAlloc(std::size_t bytes);
[[nodiscard]] MemoryHandle globalAlloc(std::size_t bytes);
// The block's address while it is locked; null for a handle that is not a
// block of that heap.
[[nodiscard]] void* localLock(MemoryHandle block);
[[nodiscard]] void* globalLock(MemoryHandle block);
// False when the block was not locked.
bool localUnlock(MemoryHandle block);
bool globalUnlock(MemoryHandle block);
// noMemory when freed; the handle back when it is not a block of that heap.
MemoryHandle localFree(MemoryHandle block);
MemoryHandle globalFree(MemoryHandle block);

// Blocks allocated and not yet freed, in both heaps (for tests and checks).
std::size_t memoryBlocksInUse();

}  // namespace tickora::platform
