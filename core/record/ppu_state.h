#pragma once
#include <cstdint>

namespace varkel {

constexpr int TilesPerPage = 960;
constexpr int AttributesPerPage = 64;

struct NameTablePages {
    uint8_t TileBytes[4 * TilesPerPage] = {};
    uint8_t AttributeBytes[4 * AttributesPerPage] = {};
};

constexpr int ChrRamCapacity = 32768;

// The PPU's own address space: $0000-$3FFF, each entry naming the byte it reaches.
struct PpuMemory {
    uint8_t* PpuAddressMap[0x4000] = {};
    // What the renderer reads: a copy of the eight 1 KB pages the CHR selects
    // name, from CHR ROM or from ChrRam.
    uint8_t PatternMemory[8192] = {};
    // The CHR RAM of a cartridge without CHR ROM (8 KB, or 32 KB where the
    // board has it). Pattern writes go here and to every slot showing the
    // page, so a select change never loses what the game drew.
    uint8_t ChrRam[ChrRamCapacity] = {};
    NameTablePages nameTables;
    uint8_t PaletteMemory[32] = {};
};

struct PpuState {
    // PPUCtrl1
    uint8_t nmiOnVblank = 0;
    uint8_t tallSprites = 0;
    uint8_t backgroundTableHigh = 0;
    uint8_t spriteTableHigh = 0;
    uint8_t increment32 = 0;
    uint16_t nameTableBase = 0x2000;
    // PPUCtrl2, taken by each line as it is drawn
    uint8_t showSprites = 0;
    uint8_t showBackground = 0;
    uint8_t greyscale = 0;
    uint8_t clipBackgroundLeft = 0;  // 1: the background is hidden in the leftmost 8 pixels
    uint8_t clipSpritesLeft = 0;     // 1: the sprites are
    uint8_t emphasis = 0;            // bits 5-7 as written, shifted down
    // PPUStat
    uint8_t vblank = 0;
    uint8_t sprite0Hit = 0;
    // Sprite memory
    uint8_t oam[256] = {};
    uint8_t oamAddress = 0;
    uint8_t skipOamIncrement = 0;
    // VRAM address and scroll
    uint16_t vramAddress = 0;  // 14 bits in use; the two above are kept as written
    uint8_t skipVramIncrement = 0;
    uint8_t scrollX = 0;
    uint16_t scrollY = 0;
    // BgScroll and VRAMAddr share one write toggle (cleared by a PPUStat read)
    // and one 15-bit address latch, laid out as the console's: bits 0-4
    // coarse X, 5-9 coarse Y, 10-11 name table, 12-14 fine Y. fineScrollX
    // is the first BgScroll write's low three bits.
    uint8_t writeToggle = 0;
    uint16_t scrollAddress = 0;
    uint8_t fineScrollX = 0;
    // A vertical scroll written during the picture waits in the latch for
    // the next frame.
    uint8_t scrollYPending = 0;
    // Line bookkeeping shared with the frame loop
    int16_t renderLine = 0;
    uint8_t renderLineFromAddress = 0;
    uint8_t vblankPeriod = 0;
};

// What the renderer keeps between lines. Each drawn line is composed here as
// colour numbers (the PaletteMemory bytes it shows); the frame buffer's pixel
// format is made from them only when something looks at the frame buffer, so
// the picture also exists independent of the display depth (the runner's
// 24-bit screenshot and checksum read it).
constexpr int PictureWidth = 256;
constexpr int PictureRows = 240;
// Each row has room on both sides for the parts of tiles and sprites that
// hang out of the picture, so drawing needs no clipping.
constexpr int PictureRowMargin = 8;
constexpr int PictureRowStride = PictureRowMargin + PictureWidth + PictureRowMargin;
constexpr int EmphasisCount = 8;
// The console's 64 colours and four extras that a colour number may name.
constexpr int ColourCount = 68;

struct RendererState {
    // Rows 0-239 of the picture, each starting PictureRowMargin bytes in; the
    // extra row takes line 240, drawn and dropped.
    uint8_t colourRows[PictureRows + 1][PictureRowStride] = {};
    // The colour emphasis each row was drawn with (bit 0 red, 1 green, 2 blue).
    uint8_t rowEmphasis[PictureRows + 1] = {};
    // The colour the rows were filled with at the frame's start.
    uint8_t frameBackdrop = 0;
    // The pixel bytes of every palette byte in the depth `pixelDepth`, under
    // each emphasis.
    uint32_t pixelOfColour[EmphasisCount][256] = {};
    // The same pixels split into their bytes, for the vector conversion's
    // 128-byte look-ups: byte b of the pixel of colour numbers 0-127 under
    // each emphasis (the numbers from 128 up show their low six bits' colour).
    // A pixel has at most three bytes that are not 0.
    uint8_t pixelPlanes[EmphasisCount][3][128] = {};
    uint8_t pixelDepth = 0xFF;  // none built yet
    uint8_t pixelIndexes[ColourCount] = {};  // the 8-bit palette indexes it was built with
    // The colour numbers the frame buffer's picture rows were last converted
    // from, with the table above; rowsConverted 0: the rows hold nothing known.
    uint8_t convertedColours[PictureRows][PictureWidth] = {};
    uint8_t convertedEmphasis[PictureRows] = {};
    uint8_t rowsConverted = 0;
    // What the frame buffer holds past the picture, where only the backdrop
    // fill writes: copies of this pixel in this depth (0: not known).
    uint32_t sparePixel = 0;
    uint8_t spareDepth = 0;
    // Bit i of row L: sprite i covers render line L, as OAM and the sprite
    // height were when the rows were made (height 0: to be made again). A
    // sprite at Y = 255 reaches line 263; the last row takes the ends there.
    uint64_t spriteRows[265] = {};
    uint64_t spritesBehind = 0;  // bit i: sprite i is drawn behind the background
    uint8_t spriteRowsHeight = 0;
};

}  // namespace varkel
