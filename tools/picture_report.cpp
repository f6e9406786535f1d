#include "tools/picture_report.h"

#include <zlib.h>

#include "core/record/machine_state.h"
#include "core/ppu/screenshot.h"

namespace varkel::runner {

uint32_t pictureCrc32(int rows) {
    uLong crc = crc32(0, nullptr, 0);
    uint8_t row[BmpRowBytes];
    for (int y = 0; y < rows; ++y) {
        pictureRowBgr(y, row);
        crc = crc32(crc, row, BmpRowBytes);
    }
    return static_cast<uint32_t>(crc);
}

void printNameTables(std::FILE* out) {
    constexpr int Columns = 32;
    const uint8_t* tiles = machine.ppuMemory.nameTables.TileBytes;
    for (int page = 0; page < 4; ++page) {
        std::fprintf(out, "name table page %d:\n", page);
        for (int row = 0; row < TilesPerPage / Columns; ++row) {
            char line[Columns + 1] = {};
            for (int column = 0; column < Columns; ++column) {
                const uint8_t tile = tiles[page * TilesPerPage + row * Columns + column];
                line[column] = tile >= 32 && tile <= 126 ? static_cast<char>(tile) : '.';
            }
            std::fprintf(out, "%s\n", line);
        }
    }
}

}  // namespace varkel::runner
