#include "core/state/state_file.h"

#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "core/state/machine_sections.h"
#include "core/state/zlib_arena.h"
#include "core/state/section_checks.h"
#include "platform/binary_file.h"

namespace varkel {

namespace {

constexpr char Magic[8] = {'V', 'A', 'R', 'K', 'E', 'L', 'S', 'T'};
// Version 2: the Game Genie codes in force (GENIE), CHR RAM as its own section
// (the pattern section is a copy of the selected pages), and horizontal
// mirroring on name-table pages 0 and 1.
// Version 3: PPU, APU and SOUND without the fields nothing read, square
// volumes as bytes; BOARDS holds only the cartridge's board, in a fixed slot, and
// which board that is.
// Version 4: SOUND keeps the level of the board's sound chip; BOARDS holds the
// records of the new boards, VRC6's counter as the shared VRC counter.
constexpr uint32_t FormatVersion = 4;
constexpr size_t HeaderSize = 32;
constexpr size_t CheckedHeaderBytes = 28;  // what the file checksum covers before the body
constexpr size_t SectionNameSize = 8;
constexpr size_t SectionHeadSize = SectionNameSize + 4;
constexpr size_t SectionCount = std::size(MachineSections);
constexpr size_t BodySize = SnapshotSize + SectionCount * SectionHeadSize;
// zlib's compressBound, which is not constexpr.
constexpr size_t CompressedCapacity = BodySize + (BodySize >> 12) + (BodySize >> 14) + (BodySize >> 25) + 13;
constexpr size_t FileCapacity = HeaderSize + CompressedCapacity;

constexpr char NoCartridge[] = "No cartridge is loaded.";
constexpr char NotAState[] = "This file is not a Varkel state.";
constexpr char Newer[] = "This state was written by a newer version of Varkel.";
constexpr char Older[] = "This state was written by an older version of Varkel, whose states this one cannot load.";
constexpr char Truncated[] = "This state file is truncated.";
constexpr char Damaged[] = "This state file is damaged.";
constexpr char OtherCartridge[] = "This state belongs to another cartridge.";
constexpr char OtherLayout[] = "This state was written by another build of Varkel and does not fit this one.";

// The header's fields, by offset.
enum : size_t {
    AtVersion = 8,
    AtCartridgeCrc = 12,
    AtMapper = 16,
    AtTiming = 17,
    AtBodySize = 20,
    AtCompressedSize = 24,
    AtFileCrc = 28,
};
static_assert(TimingNtsc == 0 && TimingPal == 1, "the timing byte of states already written");

uint8_t fileBytes[FileCapacity];
uint8_t body[BodySize];
uint8_t staged[SnapshotSize];

void put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t get32(const uint8_t* at) {
    return uint32_t{at[0]} | uint32_t{at[1]} << 8 | uint32_t{at[2]} << 16 | uint32_t{at[3]} << 24;
}

bool cartridgeLoaded() { return machine.cartridge.prgBankCount != 0; }

// The cartridge's own PRG banks, then its CHR pages: what a state depends on
// without holding it.
uint32_t cartridgeCrc() {
    const size_t prgBytes = size_t{PrgBankSize} * std::min<size_t>(machine.cartridge.prgBankCount, PrgImageBanks);
    const size_t chrBytes = size_t{ChrBankSize} * std::min<size_t>(machine.cartridge.chrBankCount, ChrImageBanks);
    uLong crc = crc32(0, nullptr, 0);
    crc = crc32_z(crc, machine.PrgImage, prgBytes);
    return static_cast<uint32_t>(crc32_z(crc, machine.ChrImage, chrBytes));
}

uint32_t fileCrc(const uint8_t* file, size_t compressedSize) {
    const uLong crc = crc32_z(crc32(0, nullptr, 0), file, CheckedHeaderBytes);
    return static_cast<uint32_t>(crc32_z(crc, file + HeaderSize, compressedSize));
}

// --- Writing ---

void writeBody(const uint8_t* snapshot) {
    uint8_t* out = body;
    for (const MachineSection& section : MachineSections) {
        std::memset(out, 0, SectionNameSize);
        std::memcpy(out, section.name, std::strlen(section.name));
        put32(out + SectionNameSize, section.size);
        std::memcpy(out + SectionHeadSize, snapshot, section.size);
        out += SectionHeadSize + section.size;
        snapshot += section.size;
    }
}

// Returns the compressed size, or 0 when zlib fails.
size_t compressBody() {
    z_stream stream;
    prepareArenaStream(stream);
    if (deflateInit(&stream, Z_DEFAULT_COMPRESSION) != Z_OK) return 0;
    stream.next_in = body;
    stream.avail_in = BodySize;
    stream.next_out = fileBytes + HeaderSize;
    stream.avail_out = CompressedCapacity;
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    const size_t produced = stream.total_out;
    deflateEnd(&stream);
    return done ? produced : 0;
}

void writeHeader(size_t compressedSize) {
    std::memcpy(fileBytes, Magic, sizeof Magic);
    put32(fileBytes + AtVersion, FormatVersion);
    put32(fileBytes + AtCartridgeCrc, cartridgeCrc());
    fileBytes[AtMapper] = machine.cartridge.mapperNumber;
    fileBytes[AtTiming] = timingStandardOf(machine.timing);
    fileBytes[AtTiming + 1] = fileBytes[AtTiming + 2] = 0;
    put32(fileBytes + AtBodySize, BodySize);
    put32(fileBytes + AtCompressedSize, static_cast<uint32_t>(compressedSize));
    put32(fileBytes + AtFileCrc, fileCrc(fileBytes, compressedSize));
}

// --- Reading ---

// Reads the whole file into fileBytes; the size, or nothing with a message.
bool readWholeFile(const char* path, size_t& size, std::string& message) {
    platform::BinaryFile file;
    std::string error;
    if (!file.open(path, platform::BinaryFile::Mode::Read, error)) {
        message = std::string("The state \"") + path + "\" cannot be opened: " + error + ".";
        return false;
    }
    size = file.readAt(0, fileBytes, FileCapacity);
    uint8_t beyond;
    if (size == FileCapacity && file.readAt(FileCapacity, &beyond, 1) == 1) size = FileCapacity + 1;
    return true;
}

// The checks that need only the file: a message, or nullptr.
const char* checkFile(size_t size) {
    if (size < sizeof Magic || std::memcmp(fileBytes, Magic, sizeof Magic) != 0) return NotAState;
    if (size < HeaderSize) return Truncated;
    const uint32_t version = get32(fileBytes + AtVersion);
    if (version > FormatVersion) return Newer;
    if (version == 0) return Damaged;
    if (version < FormatVersion) return Older;
    if (size > FileCapacity) return OtherLayout;  // larger than any state of this build
    const size_t compressedSize = get32(fileBytes + AtCompressedSize);
    if (compressedSize > size - HeaderSize) return Truncated;
    if (compressedSize < size - HeaderSize) return Damaged;
    if (get32(fileBytes + AtFileCrc) != fileCrc(fileBytes, compressedSize)) return Damaged;
    return nullptr;
}

const char* checkCartridge() {
    if (get32(fileBytes + AtCartridgeCrc) != cartridgeCrc()) return OtherCartridge;
    if (fileBytes[AtMapper] != machine.cartridge.mapperNumber) return OtherCartridge;
    return nullptr;
}

const char* inflateBody() {
    if (get32(fileBytes + AtBodySize) != BodySize) return OtherLayout;
    z_stream stream;
    prepareArenaStream(stream);
    if (inflateInit(&stream) != Z_OK) return Damaged;
    stream.next_in = fileBytes + HeaderSize;
    stream.avail_in = get32(fileBytes + AtCompressedSize);
    stream.next_out = body;
    stream.avail_out = BodySize;
    const int status = inflate(&stream, Z_FINISH);
    const bool whole = status == Z_STREAM_END && stream.total_out == BodySize && stream.avail_in == 0;
    inflateEnd(&stream);
    return whole ? nullptr : Damaged;
}

const MachineSection* sectionNamed(const uint8_t* name, size_t& offset) {
    offset = 0;
    for (const MachineSection& section : MachineSections) {
        char padded[SectionNameSize] = {};
        std::memcpy(padded, section.name, std::strlen(section.name));
        if (std::memcmp(padded, name, SectionNameSize) == 0) return &section;
        offset += section.size;
    }
    return nullptr;
}

// Every section of this build, each once, at its own size: the body is laid
// out into `staged` in table order.
const char* stageSections() {
    bool seen[SectionCount] = {};
    const uint8_t* in = body;
    const uint8_t* end = body + BodySize;
    while (in < end) {
        if (static_cast<size_t>(end - in) < SectionHeadSize) return OtherLayout;
        size_t offset = 0;
        const MachineSection* section = sectionNamed(in, offset);
        const uint32_t size = get32(in + SectionNameSize);
        if (section == nullptr || size != section->size || size > static_cast<size_t>(end - in) - SectionHeadSize) {
            return OtherLayout;
        }
        bool& once = seen[section - MachineSections];
        if (once) return OtherLayout;
        once = true;
        std::memcpy(staged + offset, in + SectionHeadSize, size);
        in += SectionHeadSize + size;
    }
    return std::all_of(std::begin(seen), std::end(seen), [](bool s) { return s; }) ? nullptr : OtherLayout;
}

// The header names the timing mode the body holds; the machine takes it on.
const char* checkTimingByte() {
    TimingMode stagedTiming;
    size_t offset = 0;
    const MachineSection* timing = sectionNamed(reinterpret_cast<const uint8_t*>("TIMING\0\0"), offset);
    std::memcpy(&stagedTiming, staged + offset, sizeof stagedTiming);
    const bool agrees = timing != nullptr && fileBytes[AtTiming] == timingStandardOf(stagedTiming);
    return agrees ? nullptr : Damaged;
}

// Values no machine holds, in any section, refuse the state before anything
// is restored: a timing that never ends a frame would stall the program.
bool checkValues(std::string& message) {
    const char* section = sectionHoldingImpossibleValues(staged);
    if (section == nullptr) return true;
    message = std::string("This state file is damaged: its ") + section + " section holds values the console cannot have.";
    return false;
}

}  // namespace

bool saveStateFile(const char* path, std::string& message) {
    if (!cartridgeLoaded()) {
        message = NoCartridge;
        return false;
    }
    takeSnapshot(staged);
    writeBody(staged);
    const size_t compressedSize = compressBody();
    if (compressedSize == 0) {
        message = "The state could not be compressed.";
        return false;
    }
    writeHeader(compressedSize);
    std::string error;
    if (!platform::BinaryFile::replaceWhole(path, fileBytes, HeaderSize + compressedSize, error)) {
        message = std::string("The state could not be written to \"") + path + "\": " + error + ".";
        return false;
    }
    return true;
}

bool loadStateFile(const char* path, std::string& message) {
    if (!cartridgeLoaded()) {
        message = NoCartridge;
        return false;
    }
    size_t size = 0;
    if (!readWholeFile(path, size, message)) return false;
    const char* problem = checkFile(size);
    if (problem == nullptr) problem = checkCartridge();
    if (problem == nullptr) problem = inflateBody();
    if (problem == nullptr) problem = stageSections();
    if (problem == nullptr) problem = checkTimingByte();
    if (problem != nullptr) {
        message = problem;
        return false;
    }
    if (!checkValues(message)) return false;
    restoreSnapshot(staged);
    return true;
}

}  // namespace varkel
