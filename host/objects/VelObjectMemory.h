// VelObjectMemory: the memory of the object modeler's objects and of the toolkit's subscriptions.
//
// A panel is tens of thousands of small objects made in one go and destroyed in one go, in the
// reverse order. Blocks are kept in size classes (multiples of 16 bytes up to 1 KiB) carved from
// 64 KiB slabs, and a freed block goes to the front of its class's free list: the next panel gets
// the same addresses in the same order, so building and tearing down walk memory forwards
// instead of wherever the general allocator left its free chunks. Larger blocks go to the global
// allocator.
//
// Choices of this host:
// - Slabs are never given back to the system: memory freed by objects is kept for the next
//   objects of the same size class (the high-water mark of each class stays reserved until exit).
// - Objects are made and destroyed on one thread, the user-interface thread, as the ledger of
//   live objects assumes; nothing here is locked.
// - Under AddressSanitizer every block comes from the global allocator, so that use after free
//   and overflows are still caught.
#pragma once

#include "host/HostExport.h"

#include <cstddef>

class VEL_HOST_API VelObjectMemory {
public:
    /// A block of at least `size` bytes aligned for any object, or null when memory is short.
    static void* Allocate(std::size_t size) noexcept;
    /// Gives back a block that Allocate(size) gave, with the same size. Null is ignored.
    static void Free(void* memory, std::size_t size) noexcept;
    /// False when every block comes from the global allocator (the sanitizer builds).
    static bool Pooled() noexcept;
};
