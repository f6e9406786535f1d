// libFuzzer target: mutated cartridge files through the loader and the machine.
//
// With VARKEL_FUZZ_HEADER_WALK=1 in the environment the header is not left to
// chance: each new input takes the next value of a walk over every mapper
// number, PRG page count, CHR page count and value of the two flag bytes
// (6 and 7), 256 values each, over bodies that libFuzzer keeps mutating.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "tests/fuzz/cartridge_run.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

constexpr size_t HeaderSize = 16;
constexpr uint8_t InesSignature[] = {'N', 'E', 'S', 0x1A};

bool headerWalk = false;
std::filesystem::path folder;

enum WalkedField { MapperNumber, PrgPages, ChrPages, FlagByte6, FlagByte7, WalkedFields };

void setWalkedField(uint8_t* header, int field, uint8_t value) {
    switch (field) {
        case MapperNumber:
            header[6] = static_cast<uint8_t>((header[6] & 0x0F) | value << 4);
            header[7] = static_cast<uint8_t>((header[7] & 0x0F) | (value & 0xF0));
            break;
        case PrgPages: header[4] = value; break;
        case ChrPages: header[5] = value; break;
        case FlagByte6: header[6] = value; break;
        case FlagByte7: header[7] = value; break;
    }
}

// The walk goes field by field through every value, then starts over.
void takeNextHeader(uint8_t* header) {
    static unsigned step = 0;
    const int field = static_cast<int>(step / 256 % WalkedFields);
    setWalkedField(header, field, static_cast<uint8_t>(step % 256));
    ++step;
    std::memcpy(header, InesSignature, sizeof InesSignature);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* walk = std::getenv("VARKEL_FUZZ_HEADER_WALK");
    headerWalk = walk != nullptr && std::string(walk) == "1";
    folder = std::filesystem::temp_directory_path() / ("varkel-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int) {
    if (!headerWalk || maxSize <= HeaderSize) return LLVMFuzzerMutate(data, size, maxSize);
    if (size < HeaderSize) {
        std::memset(data + size, 0, HeaderSize - size);
        size = HeaderSize;
    }
    size = HeaderSize + LLVMFuzzerMutate(data + HeaderSize, size - HeaderSize, maxSize - HeaderSize);
    takeNextHeader(data);
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    varkel::fuzz::runCartridgeBytes(data, size, folder);
    return 0;
}
