#include "core/state/rewind.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "core/state/machine_sections.h"

namespace varkel {

namespace {

constexpr int MaxFrameRate = 60;
constexpr int MaxDifferences = RewindSeconds * MaxFrameRate;
constexpr size_t RingCapacity = 16u << 20;
// The ring goes back to its start early once what it holds fits twice below
// the write position (and this much is written): the history stays as long,
// and a game with small differences never touches, and faults in, pages it
// does not need.
constexpr size_t EarlyWrapFloor = 1u << 20;
// Equal stretches shorter than this stay inside a literal run: a run head
// costs about as much.
constexpr size_t ShortestGap = 4;
// Runs end at section boundaries: each section may add one run head.
constexpr size_t EncodedCapacity =
    SnapshotSize + SnapshotSize / ShortestGap + 16 * std::size(MachineSections) + 64;

struct Difference {
    uint32_t offset;
    uint32_t size;
};

uint8_t ringBytes[RingCapacity];
Difference differences[MaxDifferences];
int oldest = 0;
int held = 0;  // differences in the ring
size_t writeAt = 0;
uint8_t newest[SnapshotSize];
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

// Equal stretches are skipped a large block at a time, then a small one:
// most of the machine is unchanged from one frame to the next. Below that the
// code works in words: a run may carry a few equal bytes at its edges, which
// cost less than finding the exact byte.
constexpr size_t LargeBlock = 4096;
constexpr size_t SmallBlock = 64;
constexpr size_t Word = 8;

size_t equalBlocksUpTo(const uint8_t* now, const uint8_t* held, size_t at, size_t size, size_t block) {
    while (at + block <= size && std::memcmp(now + at, held + at, block) == 0) at += block;
    return at;
}

bool sameWord(const uint8_t* now, const uint8_t* held, size_t at) {
    uint64_t a, b;
    std::memcpy(&a, now + at, Word);
    std::memcpy(&b, held + at, Word);
    return a == b;
}

// The section's last bytes, short of a word, go one at a time.
size_t equalUpTo(const uint8_t* now, const uint8_t* held, size_t at, size_t size) {
    at = equalBlocksUpTo(now, held, at, size, LargeBlock);
    at = equalBlocksUpTo(now, held, at, size, SmallBlock);
    while (at + Word <= size && sameWord(now, held, at)) at += Word;
    if (at + Word <= size) return at;
    while (at < size && now[at] == held[at]) ++at;
    return at;
}

// End of the differing stretch from `at`: up to the next equal word, or in
// the section's last bytes up to an equal gap of ShortestGap bytes.
size_t differingUpTo(const uint8_t* now, const uint8_t* held, size_t at, size_t size) {
    while (at + Word <= size && !sameWord(now, held, at)) at += Word;
    if (at + Word <= size) return at;
    for (;;) {
        while (at < size && now[at] != held[at]) ++at;
        size_t gapEnd = at;
        while (gapEnd < size && gapEnd - at < ShortestGap && now[gapEnd] == held[gapEnd]) ++gapEnd;
        if (gapEnd == size || gapEnd - at >= ShortestGap) return at;
        at = gapEnd;
    }
}

// Codes how the machine differs from `snapshot` and brings the snapshot up to
// date, section by section: one pass, without first copying the machine out.
size_t encodeChanges(uint8_t* snapshot, uint8_t* out) {
    refreshNameTableLayout();
    uint8_t* const start = out;
    size_t coded = 0;  // the snapshot offset the code has reached
    size_t base = 0;
    for (const MachineSection& section : MachineSections) {
        const uint8_t* now = static_cast<const uint8_t*>(section.address);
        uint8_t* held = snapshot + base;
        for (size_t at = 0;;) {
            at = equalUpTo(now, held, at, section.size);
            if (at == section.size) break;
            const size_t end = differingUpTo(now, held, at, section.size);
            out = putCount(out, base + at - coded);
            out = putCount(out, end - at);
            for (size_t i = at; i < end; ++i) {
                *out++ = now[i] ^ held[i];
                held[i] = now[i];
            }
            coded = base + end;
            at = end;
        }
        base += section.size;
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

// The ring is written in order, so going forward from the write position
// the first difference met is the oldest: when it does not overlap a new
// one, no newer difference can.
bool oldestOverlaps(size_t start, size_t size) {
    const Difference& d = differenceAt(0);
    return start < d.offset + d.size && d.offset < start + size;
}

// All held differences lie in the upper half of the written stretch, none
// past the write position.
bool heldInUpperHalf() {
    if (held == 0) return true;
    const size_t oldestAt = differenceAt(0).offset;
    return oldestAt < writeAt && oldestAt >= writeAt / 2;
}

void push(const uint8_t* bytes, size_t size) {
    if (size > RingCapacity) {
        held = 0;  // a difference larger than the whole ring: no way back past it
        return;
    }
    if (writeAt + size > RingCapacity || (writeAt >= EarlyWrapFloor && heldInUpperHalf())) writeAt = 0;
    while (held > 0 && (held >= differencesAllowed() || oldestOverlaps(writeAt, size))) dropOldest();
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
    if (haveNewest) {
        push(encoded, encodeChanges(newest, encoded));
    } else {
        takeSnapshot(newest);
    }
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
    return sizeof ringBytes + sizeof differences + sizeof newest + sizeof encoded;
}

}  // namespace varkel
