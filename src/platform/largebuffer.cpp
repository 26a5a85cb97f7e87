/*
 * Advises the kernel to use huge pages for the whole 2 MB pages inside a buffer.
 */
#include "platform/largebuffer.h"

#include <cstdint>
#include <sys/mman.h>

void AdviseLargeBuffer(void* data, size_t bytes)
{
    constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
    if (!data || bytes < 4 * kLargePage) return;
    // Rounded inwards: a buffer from 3 MB to 13 MB is advised from 4 MB to 12 MB.
    const uintptr_t from = (uintptr_t(data) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t to = (uintptr_t(data) + bytes) & ~(kLargePage - 1);
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}
