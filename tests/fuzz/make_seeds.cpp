// Writes the fuzzers' seed cartridges (seed_cartridges.h), mapper-N.nes for
// every supported mapper number N, into FOLDER.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/mappers/board_registry.h"
#include "tests/fuzz/seed_cartridges.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds FOLDER\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (int mapper = 0; mapper < 256; ++mapper) {
        if (!varkel::isMapperSupported(static_cast<uint8_t>(mapper))) continue;
        const std::vector<uint8_t> file = varkel::fuzz::seedCartridge(mapper);
        const std::string path = (folder / ("mapper-" + std::to_string(mapper) + ".nes")).string();
        std::FILE* out = std::fopen(path.c_str(), "wb");
        if (out == nullptr || std::fwrite(file.data(), 1, file.size(), out) != file.size() || std::fclose(out) != 0) {
            std::fprintf(stderr, "make_seeds: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
