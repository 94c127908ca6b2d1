/*
 * Serves small requests from per-class state: Allocate pops a freed block if there is one,
 * otherwise cuts the next one from the class's current slab, and asks malloc for a slab only when
 * that is used up. Free works out the class again from the size it is given. A different size
 * could therefore put the block on another class's list or hand pooled memory to the global
 * allocator.
 */
#include "host/objects/VelObjectMemory.h"

#include <cstdint>
#include <cstdlib>
#include <new>

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool Direct = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool Direct = true;
#else
constexpr bool Direct = false;
#endif
#else
constexpr bool Direct = false;
#endif

constexpr std::size_t Granule = 16;
constexpr std::size_t LargestPooled = 1024;
constexpr std::size_t ClassCount = LargestPooled / Granule;
constexpr std::size_t SlabSize = 64 * 1024;

struct FreeBlock {
    FreeBlock* Next;
};

struct SizeClass {
    FreeBlock* Free = nullptr;
    char* Next = nullptr; // the unused rest of the newest slab
    char* End = nullptr;
};

// Never destroyed: objects released during static destruction still give their blocks back.
SizeClass* Classes() {
    static SizeClass* classes = new SizeClass[ClassCount];
    return classes;
}

// Size 17 gives (17 + 15) / 16 - 1 = 1, the 32-byte class. Size 0 would wrap round, so callers
// exclude it first.
std::size_t ClassOf(std::size_t size) {
    return (size + Granule - 1) / Granule - 1;
}

} // namespace

void* VelObjectMemory::Allocate(std::size_t size) noexcept {
    if (!Direct && size != 0 && size <= LargestPooled) {
        SizeClass& sizeClass = Classes()[ClassOf(size)];
        if (FreeBlock* block = sizeClass.Free) {
            sizeClass.Free = block->Next;
            return block;
        }
        const std::size_t blockSize = (ClassOf(size) + 1) * Granule;
        if (sizeClass.Next == nullptr ||
            static_cast<std::size_t>(sizeClass.End - sizeClass.Next) < blockSize) {
            auto* slab = static_cast<char*>(std::malloc(SlabSize));
            if (!slab)
                return nullptr;
            sizeClass.Next = slab;
            // Drops the tail too short for a block: 48-byte blocks leave 16 of 65536 bytes, so End
            // is slab + 65520.
            sizeClass.End = slab + SlabSize - SlabSize % blockSize;
        }
        void* block = sizeClass.Next;
        sizeClass.Next += blockSize;
        return block;
    }
    return ::operator new(size, std::nothrow);
}

void VelObjectMemory::Free(void* memory, std::size_t size) noexcept {
    if (!memory)
        return;
    if (!Direct && size != 0 && size <= LargestPooled) {
        SizeClass& sizeClass = Classes()[ClassOf(size)];
        auto* block = static_cast<FreeBlock*>(memory);
        block->Next = sizeClass.Free;
        sizeClass.Free = block;
        return;
    }
    ::operator delete(memory);
}

bool VelObjectMemory::Pooled() noexcept {
    return !Direct;
}
