#include "core/state/rewind.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/state/machine_sections.h"

namespace varkel {

namespace {

constexpr int MaxFrameRate = 60;
constexpr int MaxDifferences = RewindSeconds * MaxFrameRate;
constexpr size_t RingCapacity = 16u << 20;
// Equal stretches shorter than this stay inside a literal run: a run head
// costs about as much.
constexpr size_t ShortestGap = 4;
constexpr size_t EncodedCapacity = SnapshotSize + SnapshotSize / ShortestGap + 64;

struct Difference {
    uint32_t offset;
    uint32_t size;
};

uint8_t ringBytes[RingCapacity];
Difference differences[MaxDifferences];
int oldest = 0;
int held = 0;  // differences in the ring
size_t writeAt = 0;
uint8_t snapshotA[SnapshotSize];
uint8_t snapshotB[SnapshotSize];
uint8_t* newest = snapshotA;
uint8_t* fresh = snapshotB;
bool haveNewest = false;
uint8_t encoded[EncodedCapacity];

Difference& differenceAt(int age) { return differences[(oldest + age) % MaxDifferences]; }

int differencesAllowed() {
    const int rate = std::clamp<int>(machine.timing.targetFrameRate, 1, MaxFrameRate);
    return RewindSeconds * rate;
}

// --- The difference code: runs of (equal bytes to skip, differing bytes),
// both counts as base-128 varints, the differing bytes stored as XOR. ---

uint8_t* putCount(uint8_t* out, size_t count) {
    while (count >= 0x80) {
        *out++ = static_cast<uint8_t>(count | 0x80);
        count >>= 7;
    }
    *out++ = static_cast<uint8_t>(count);
    return out;
}

const uint8_t* getCount(const uint8_t* in, size_t& count) {
    count = 0;
    for (int shift = 0;; shift += 7) {
        count |= size_t{static_cast<uint8_t>(*in & 0x7F)} << shift;
        if ((*in++ & 0x80) == 0) return in;
    }
}

size_t skipEqual(const uint8_t* a, const uint8_t* b, size_t at) {
    while (at + 8 <= SnapshotSize) {
        uint64_t wordA, wordB;
        std::memcpy(&wordA, a + at, 8);
        std::memcpy(&wordB, b + at, 8);
        if (wordA != wordB) break;
        at += 8;
    }
    while (at < SnapshotSize && a[at] == b[at]) ++at;
    return at;
}

// End of the differing stretch from `at`, running through equal gaps shorter
// than ShortestGap.
size_t literalEnd(const uint8_t* a, const uint8_t* b, size_t at) {
    for (;;) {
        while (at < SnapshotSize && a[at] != b[at]) ++at;
        size_t gapEnd = at;
        while (gapEnd < SnapshotSize && gapEnd - at < ShortestGap && a[gapEnd] == b[gapEnd]) ++gapEnd;
        if (gapEnd == SnapshotSize || gapEnd - at >= ShortestGap) return at;
        at = gapEnd;
    }
}

size_t encodeDifference(const uint8_t* a, const uint8_t* b, uint8_t* out) {
    uint8_t* start = out;
    size_t at = 0;
    for (;;) {
        const size_t differing = skipEqual(a, b, at);
        if (differing == SnapshotSize) break;
        const size_t end = literalEnd(a, b, differing);
        out = putCount(out, differing - at);
        out = putCount(out, end - differing);
        for (size_t i = differing; i < end; ++i) *out++ = a[i] ^ b[i];
        at = end;
    }
    return static_cast<size_t>(out - start);
}

void applyDifference(const uint8_t* in, size_t size, uint8_t* snapshot) {
    const uint8_t* end = in + size;
    size_t at = 0;
    while (in < end) {
        size_t skip, length;
        in = getCount(in, skip);
        in = getCount(in, length);
        at += skip;
        for (size_t i = 0; i < length; ++i) snapshot[at + i] ^= in[i];
        in += length;
        at += length;
    }
}

// --- The ring ---

void dropOldest() {
    oldest = (oldest + 1) % MaxDifferences;
    --held;
}

bool overlapsHeld(size_t start, size_t size) {
    for (int age = 0; age < held; ++age) {
        const Difference& d = differenceAt(age);
        if (start < d.offset + d.size && d.offset < start + size) return true;
    }
    return false;
}

void push(const uint8_t* bytes, size_t size) {
    if (size > RingCapacity) {
        held = 0;  // a difference larger than the whole ring: no way back past it
        return;
    }
    if (writeAt + size > RingCapacity) writeAt = 0;
    while (held > 0 && (held >= differencesAllowed() || overlapsHeld(writeAt, size))) dropOldest();
    std::memcpy(ringBytes + writeAt, bytes, size);
    differenceAt(held) = {static_cast<uint32_t>(writeAt), static_cast<uint32_t>(size)};
    ++held;
    writeAt += size;
}

}  // namespace

void clearRewind() {
    held = 0;
    oldest = 0;
    writeAt = 0;
    haveNewest = false;
}

void recordRewindFrame() {
    takeSnapshot(fresh);
    if (haveNewest) push(encoded, encodeDifference(newest, fresh, encoded));
    std::swap(newest, fresh);
    haveNewest = true;
}

bool stepRewindBack() {
    if (!haveNewest) return false;
    const bool older = held > 0;
    if (older) {
        const Difference& last = differenceAt(held - 1);
        applyDifference(ringBytes + last.offset, last.size, newest);
        writeAt = last.offset;
        --held;
    }
    restoreSnapshot(newest);
    return older;
}

int rewindFramesHeld() { return haveNewest ? held + 1 : 0; }

size_t rewindBytesHeld() {
    size_t total = 0;
    for (int age = 0; age < held; ++age) total += differenceAt(age).size;
    return total;
}

size_t rewindBytesReserved() {
    return sizeof ringBytes + sizeof differences + sizeof snapshotA + sizeof snapshotB + sizeof encoded;
}

}  // namespace varkel
