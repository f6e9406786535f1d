#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

namespace varkel::test {

// Builds iNES files for loader tests.
struct CartridgeFile {
    uint8_t header[16] = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
    std::vector<uint8_t> trainer;
    std::vector<uint8_t> prg;  // filled to the header's size unless set
    std::vector<uint8_t> chr;

    CartridgeFile& mapper(uint8_t number);
    CartridgeFile& pages(uint8_t prgPages, uint8_t chrPages);
    CartridgeFile& flags(uint8_t byte6);
    // Each PRG bank's bytes are its bank number, each CHR page's its page number.
    CartridgeFile& numberedBanks();
    // Writes the file, cut after `truncateAt` bytes when given.
    void write(const std::filesystem::path& path, size_t truncateAt = SIZE_MAX) const;
};

}  // namespace varkel::test
