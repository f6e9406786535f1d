#include "core/state/zlib_arena.h"

#include <cstddef>
#include <cstdint>

namespace varkel {

namespace {

// deflate at 15 window bits and memory level 8 asks for about 262 KB, inflate
// for about 40 KB.
constexpr size_t ArenaSize = 320 * 1024;
constexpr size_t Alignment = 16;

alignas(Alignment) uint8_t arena[ArenaSize];
size_t arenaUsed = 0;

voidpf arenaAlloc(voidpf, uInt items, uInt size) {
    const size_t bytes = (static_cast<size_t>(items) * size + Alignment - 1) / Alignment * Alignment;
    if (bytes > ArenaSize - arenaUsed) return Z_NULL;  // zlib reports Z_MEM_ERROR
    void* block = arena + arenaUsed;
    arenaUsed += bytes;
    return block;
}

void arenaFree(voidpf, voidpf) {}

}  // namespace

void prepareArenaStream(z_stream& stream) {
    arenaUsed = 0;
    stream = {};
    stream.zalloc = arenaAlloc;
    stream.zfree = arenaFree;
}

}  // namespace varkel
