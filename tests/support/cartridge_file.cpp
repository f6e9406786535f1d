#include "tests/support/cartridge_file.h"

#include <fstream>

namespace varkel::test {

CartridgeFile& CartridgeFile::mapper(uint8_t number) {
    header[6] = static_cast<uint8_t>((header[6] & 0x0F) | (number & 0x0F) << 4);
    header[7] = static_cast<uint8_t>(number & 0xF0);
    return *this;
}

CartridgeFile& CartridgeFile::pages(uint8_t prgPages, uint8_t chrPages) {
    header[4] = prgPages;
    header[5] = chrPages;
    return *this;
}

CartridgeFile& CartridgeFile::flags(uint8_t byte6) {
    header[6] = static_cast<uint8_t>((header[6] & 0xF0) | (byte6 & 0x0F));
    return *this;
}

CartridgeFile& CartridgeFile::numberedBanks() {
    prg.assign(size_t{16384} * header[4], 0);
    for (size_t i = 0; i < prg.size(); ++i) prg[i] = static_cast<uint8_t>(i / 8192);
    chr.assign(size_t{8192} * header[5], 0);
    for (size_t i = 0; i < chr.size(); ++i) chr[i] = static_cast<uint8_t>(i / 1024);
    return *this;
}

void CartridgeFile::write(const std::filesystem::path& path, size_t truncateAt) const {
    std::vector<uint8_t> bytes(header, header + 16);
    bytes.insert(bytes.end(), trainer.begin(), trainer.end());
    std::vector<uint8_t> prgBytes = prg.empty() ? std::vector<uint8_t>(size_t{16384} * header[4]) : prg;
    std::vector<uint8_t> chrBytes = chr.empty() ? std::vector<uint8_t>(size_t{8192} * header[5]) : chr;
    bytes.insert(bytes.end(), prgBytes.begin(), prgBytes.end());
    bytes.insert(bytes.end(), chrBytes.begin(), chrBytes.end());
    if (truncateAt < bytes.size()) bytes.resize(truncateAt);
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

}  // namespace varkel::test
