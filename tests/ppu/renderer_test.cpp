#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/machine/frame_loop.h"
#include "core/mappers/bank_windows.h"
#include "core/mappers/board_registry.h"
#include "core/mappers/mmc2.h"
#include "core/ppu/display_output.h"
#include "core/ppu/ppu_registers.h"
#include "core/ppu/renderer.h"
#include "core/state/machine_sections.h"
#include "tests/support/machine_fixture.h"

namespace varkel::test {
namespace {

// Tiles of the pattern tables used below.
constexpr uint8_t Blank = 0, Solid1 = 1, Solid2 = 2, Solid3 = 3, LeftHalf = 4, RowMarked = 5;
constexpr uint8_t Backdrop = 0x0F;

// A drawn frame with the background and sprites on, solid test tiles in both
// pattern tables and a palette whose every entry holds its own index + $20.
class RendererTest : public MachineTest {
protected:
    void SetUp() override {
        MachineTest::SetUp();
        for (int table : {0, 0x1000}) {
            uint8_t* t = machine.ppuMemory.PatternMemory + table;
            std::memset(t + Solid1 * 16, 0xFF, 8);
            std::memset(t + Solid2 * 16 + 8, 0xFF, 8);
            std::memset(t + Solid3 * 16, 0xFF, 16);
            std::memset(t + LeftHalf * 16, 0xF0, 8);
            for (int row = 0; row < 8; ++row) t[RowMarked * 16 + row] = static_cast<uint8_t>(0x80 >> row);
        }
        for (int i = 0; i < 32; ++i) machine.ppuMemory.PaletteMemory[i] = static_cast<uint8_t>(0x20 + i);
        machine.ppuMemory.PaletteMemory[0] = Backdrop;
        machine.ppu.showBackground = machine.ppu.showSprites = 1;
        machine.frame.frameSkip = 1;
        beginFrameAsDrawn();
    }

    static void beginFrameAsDrawn() {
        machine.frame.skipCounter = 1;
        fillBackdrop();
    }
    static void sprite(int i, uint8_t y, uint8_t tile, uint8_t attributes, uint8_t x) {
        uint8_t* s = machine.ppu.oam + 4 * i;
        s[0] = y, s[1] = tile, s[2] = attributes, s[3] = x;
        spritesChanged();
    }
    static void nameTableTile(uint16_t address, uint8_t tile) { *machine.ppuMemory.PpuAddressMap[address] = tile; }
    // Draws scanline `line` and gives its colour numbers.
    static const uint8_t* drawLine(int line) {
        machine.frame.scanline = static_cast<uint16_t>(line);
        renderScanline();
        return pictureColours(line);
    }
    // The sprite colour of palette p, value q.
    static uint8_t spriteColour(int p, int q) { return static_cast<uint8_t>(0x20 + 16 + 4 * p + q); }
    static uint8_t backgroundColour(int p, int q) { return static_cast<uint8_t>(0x20 + 4 * p + q); }
};

TEST_F(RendererTest, EightSpritesALineWithTheHighestIndexesDrawnFirst) {
    machine.ppu.showBackground = 0;
    for (int i = 0; i < 10; ++i) sprite(i, 20, Solid1, 0, static_cast<uint8_t>(20 * i));
    const uint8_t* row = drawLine(20);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(row[20 * i], i >= 2 ? spriteColour(0, 1) : Backdrop) << "sprite " << i;
}

TEST_F(RendererTest, BehindSpritesCountFirstTowardsTheEight) {
    machine.ppu.showBackground = 0;
    for (int i = 0; i < 5; ++i) sprite(i, 20, Solid1, 0x20, static_cast<uint8_t>(20 * i));
    for (int i = 5; i < 10; ++i) sprite(i, 20, Solid1, 0x00, static_cast<uint8_t>(20 * i));
    const uint8_t* row = drawLine(20);
    for (int i = 0; i < 10; ++i) {
        const bool drawn = i < 5 || i >= 7;
        EXPECT_EQ(row[20 * i], drawn ? spriteColour(0, 1) : Backdrop) << "sprite " << i;
    }
}

TEST_F(RendererTest, PriorityOrder) {
    // Front sprites 3 and 4 overlap at x 104-107; behind sprite 1 lies under front sprite 5.
    sprite(3, 20, Solid1, 0x01, 100);
    sprite(4, 20, Solid1, 0x02, 104);
    sprite(1, 20, Solid1, 0x23, 200);
    sprite(5, 20, Solid1, 0x02, 204);
    // A behind sprite shows through transparent background only: the left half of tile LeftHalf.
    sprite(6, 20, Solid2, 0x21, 40);
    nameTableTile(0x2000 + 32 * 3 + 5, LeftHalf);  // line 20 shows tile row 3 (console line 28)
    const uint8_t* row = drawLine(20);
    EXPECT_EQ(row[104], spriteColour(1, 1)) << "the lower index is on top";
    EXPECT_EQ(row[204], spriteColour(2, 1)) << "a front sprite covers a behind one";
    EXPECT_EQ(row[200], spriteColour(3, 1));
    EXPECT_EQ(row[40], backgroundColour(0, 1)) << "opaque background covers a behind sprite";
    EXPECT_EQ(row[44], spriteColour(1, 2)) << "transparent background lets it show";
}

TEST_F(RendererTest, SpritesWithoutBackgroundShowOverTheBackdrop) {
    machine.ppu.showBackground = 0;
    nameTableTile(0x2000 + 32 * 3, Solid3);
    sprite(0, 20, Solid2, 0, 8);
    const uint8_t* row = drawLine(20);
    EXPECT_EQ(row[0], Backdrop);
    EXPECT_EQ(row[8], spriteColour(0, 2));
}

TEST_F(RendererTest, SpriteRowsAndFlips) {
    struct FlipCase {
        const char* what;
        bool tall;
        uint8_t tile, attributes;
        int line;           // Y = 20: an 8x8 sprite covers lines 13-20
        int expectedPixel;  // the opaque pixel of the RowMarked row drawn, or -1 for none
    } const cases[] = {
        {"8x8 first line shows row 0", false, RowMarked, 0x00, 13, 0},
        {"8x8 last line shows row 7", false, RowMarked, 0x00, 20, 7},
        {"8x8 above the sprite", false, RowMarked, 0x00, 12, -1},
        {"8x8 below the sprite", false, RowMarked, 0x00, 21, -1},
        {"vertical flip", false, RowMarked, 0x80, 13, 7},
        {"horizontal flip", false, RowMarked, 0x40, 14, 6},
        {"both flips", false, RowMarked, 0xC0, 14, 1},
        // 8x16 with tile 5: upper half tile 4 (LeftHalf), lower half tile 5 (RowMarked), table $1000.
        {"8x16 lower half", true, RowMarked, 0x00, 22, 1},
        {"8x16 vertical flip: first line is row 7 of the lower tile", true, RowMarked, 0x80, 13, 7},
        {"8x16 vertical flip: last line is row 0 of the upper tile", true, RowMarked, 0x80, 28, 0},
    };
    machine.ppu.showBackground = 0;
    for (const FlipCase& c : cases) {
        beginFrameAsDrawn();
        machine.ppu.tallSprites = c.tall;
        sprite(0, 20, c.tile, c.attributes, 100);
        const uint8_t* row = drawLine(c.line);
        for (int p = 0; p < 8; ++p) {
            const bool opaque = p == c.expectedPixel || (c.tall && c.line == 28 && p < 4);
            EXPECT_EQ(row[100 + p], opaque ? spriteColour(0, 1) : Backdrop) << c.what << ", pixel " << p;
        }
    }
}

// Every Y, for sprites of every index, and every line the renderer may be on,
// including the far ones an address written in the picture can give: a
// sprite covers lines Y - 7 to Y - 7 + its height - 1 and no others.
TEST_F(RendererTest, EachSpriteCoversExactlyItsLines) {
    machine.ppu.showBackground = 0;
    machine.ppu.renderLineFromAddress = 1;
    std::vector<int> lines;
    for (int line = -20; line < 320; ++line) lines.push_back(line);
    for (int line : {-32768, -256, 31999, 32000, 32001, 32700, 32767}) lines.push_back(line);
    for (bool tall : {false, true}) {
        machine.ppu.tallSprites = tall;
        const int height = tall ? 16 : 8;
        for (int y = 0; y < 256; ++y) {
            // The others lie on lines of their own, so that none takes a place of the eight.
            for (int i = 0; i < 64; ++i) sprite(i, static_cast<uint8_t>(y + 128), Blank, 0, 0);
            sprite(y % 64, static_cast<uint8_t>(y), Solid3, 0, 100);
            for (int line : lines) {
                machine.ppu.renderLine = static_cast<int16_t>(line);
                uint8_t* row = pictureColours(50);
                std::memset(row + 100, Backdrop, 8);
                drawLine(50);
                const bool covers = line >= y - 7 && line < y - 7 + height;
                ASSERT_EQ(row[100] != Backdrop, covers) << "Y " << y << ", line " << line << ", tall " << tall;
            }
        }
    }
}

// The lines each sprite covers are kept between lines: every road that
// writes OAM in a running frame is seen on the next line drawn.
TEST_F(RendererTest, SpritesWrittenMidFrameShowOnTheNextLine) {
    struct { const char* what; void (*place)(); } const roads[] = {
        {"$2004 writes", [] {
             ppuWriteRegister(OamAddr, 0);
             for (uint8_t byte : {uint8_t{20}, Solid1, uint8_t{0}, uint8_t{100}}) ppuWriteRegister(OamData, byte);
         }},
        {"OAM DMA", [] {
             for (int i = 0; i < 256; ++i) machine.bus.WorkRam[0x300 + i] = 0xF0;
             const uint8_t entry[] = {20, Solid1, 0, 100};
             std::memcpy(machine.bus.WorkRam + 0x300, entry, sizeof entry);
             oamDma(3);
         }},
        {"a state restored", [] {
             std::vector<uint8_t> snapshot(SnapshotSize);
             const uint8_t before[4] = {machine.ppu.oam[0], machine.ppu.oam[1], machine.ppu.oam[2], machine.ppu.oam[3]};
             const uint8_t entry[] = {20, Solid1, 0, 100};
             std::memcpy(machine.ppu.oam, entry, sizeof entry);
             takeSnapshot(snapshot.data());
             std::memcpy(machine.ppu.oam, before, sizeof before);
             returnToSnapshot(snapshot.data());
         }},
    };
    machine.ppu.showBackground = 0;
    for (const auto& road : roads) {
        beginFrameAsDrawn();
        std::memset(machine.ppu.oam, 0xF0, sizeof machine.ppu.oam);
        spritesChanged();
        ASSERT_EQ(drawLine(20)[100], Backdrop) << road.what;
        road.place();
        EXPECT_EQ(drawLine(20)[100], spriteColour(0, 1)) << road.what;
    }
}

// Mapper 9 sees the tiles in drawing order: sprites behind the background,
// the background from left to right, then the sprites in front; the last
// $FD or $FE seen is what its latch holds after the line.
TEST_F(RendererTest, TheTileHookSeesTheTilesInDrawingOrder) {
    struct HookCase {
        const char* what;
        uint8_t behind, left, right, front;  // sprite and background tiles; 0 for none
        uint8_t latch;
    } const cases[] = {
        {"background left to right", 0, 0xFD, 0xFE, 0, 0xFE},
        {"background right tile last", 0, 0xFE, 0xFD, 0, 0xFD},
        {"behind sprite before the background", 0xFD, 0, 0xFE, 0, 0xFE},
        {"behind sprite alone", 0xFE, 0, 0, 0, 0xFE},
        {"front sprite after the background", 0, 0xFE, 0, 0xFD, 0xFD},
    };
    machine.cartridge.mapperNumber = 9;
    powerOnBoard();
    for (const HookCase& c : cases) {
        boardState<boards::Mmc2State>().latch[0] = 0;
        std::memset(machine.ppu.oam, 0xF0, sizeof machine.ppu.oam);
        spritesChanged();
        if (c.behind) sprite(1, 20, c.behind, 0x20, 50);
        if (c.front) sprite(2, 20, c.front, 0x00, 60);
        nameTableTile(0x2000 + 32 * 3 + 2, c.left);
        nameTableTile(0x2000 + 32 * 3 + 20, c.right);
        drawLine(20);
        EXPECT_EQ(boardState<boards::Mmc2State>().latch[0], c.latch) << c.what;
    }
}

TEST_F(RendererTest, TallSpritesTakeTheirTableFromTheTileNumber) {
    machine.ppu.showBackground = 0;
    machine.ppu.tallSprites = 1;
    std::memset(machine.ppuMemory.PatternMemory + 0x1000 + 0x12 * 16, 0xFF, 8);
    std::memset(machine.ppuMemory.PatternMemory + 0x1000 + 0x13 * 16 + 8, 0xFF, 8);
    sprite(0, 20, 0x13, 0, 50);
    EXPECT_EQ(drawLine(13)[50], spriteColour(0, 1)) << "tile $12 of $1000";
    EXPECT_EQ(drawLine(21)[50], spriteColour(0, 2)) << "tile $13 of $1000";
}

TEST_F(RendererTest, SpriteAtTheRightEdgeIsCut) {
    machine.ppu.showBackground = 0;
    sprite(0, 20, Solid1, 0, 252);
    const uint8_t* row = drawLine(20);
    for (int x = 252; x < 256; ++x) EXPECT_EQ(row[x], spriteColour(0, 1));
    EXPECT_EQ(pictureColours(21)[0], Backdrop) << "nothing spills into the next row";
}

TEST_F(RendererTest, SpritesLandOnTheirPixelsUnderEveryFineScroll) {
    machine.ppu.showBackground = 0;
    for (const bool clipped : {false, true}) {
        for (int fineX = 0; fineX < 8; ++fineX) {
            for (const int x : {0, 3, 7, 8, 125, 250, 255}) {
                beginFrameAsDrawn();
                machine.ppu.clipSpritesLeft = clipped;
                machine.ppu.scrollX = static_cast<uint8_t>(40 + fineX);
                sprite(0, 20, Solid1, 0, static_cast<uint8_t>(x));
                const uint8_t* row = drawLine(20);
                for (int p = 0; p < PictureWidth; ++p) {
                    const bool shown = p >= x && p < x + 8 && !(clipped && p < 8);
                    ASSERT_EQ(row[p], shown ? spriteColour(0, 1) : Backdrop)
                        << "pixel " << p << ", sprite at " << x << ", fine scroll " << fineX << ", clipped " << clipped;
                }
            }
        }
    }
}

TEST_F(RendererTest, TheLeftColumnHidesEachLayerOnItsOwn) {
    struct ClipCase {
        const char* what;
        uint8_t spriteAttributes;
        bool clipBackground, clipSprites;
        uint8_t shown;  // at x = 5
    };
    const ClipCase cases[] = {
        {"behind, nothing hidden", 0x20, false, false, backgroundColour(0, 3)},
        {"behind, background hidden", 0x20, true, false, spriteColour(0, 1)},
        {"behind, both hidden", 0x20, true, true, Backdrop},
        {"in front, nothing hidden", 0x00, false, false, spriteColour(0, 1)},
        {"in front, sprites hidden", 0x00, false, true, backgroundColour(0, 3)},
        {"in front, both hidden", 0x00, true, true, Backdrop},
    };
    nameTableTile(0x2000 + 32 * 3, Solid3);
    nameTableTile(0x2000 + 32 * 3 + 1, Solid3);
    for (const ClipCase& c : cases) {
        beginFrameAsDrawn();
        machine.ppu.scrollX = 3;
        machine.ppu.clipBackgroundLeft = c.clipBackground;
        machine.ppu.clipSpritesLeft = c.clipSprites;
        sprite(0, 20, Solid1, c.spriteAttributes, 2);
        const uint8_t* row = drawLine(20);
        EXPECT_EQ(row[5], c.shown) << c.what;
        EXPECT_EQ(row[9], c.spriteAttributes ? backgroundColour(0, 3) : spriteColour(0, 1)) << c.what;
    }
}

TEST_F(RendererTest, BackgroundScroll) {
    // Page 0 holds Solid1 tiles, the page to its right Solid2, the one below Solid3.
    setMirroring(0, 1, 2, 3);
    for (int o = 0; o < TilesPerPage; ++o) {
        nameTableTile(static_cast<uint16_t>(0x2000 + o), Solid1);
        nameTableTile(static_cast<uint16_t>(0x2400 + o), Solid2);
        nameTableTile(static_cast<uint16_t>(0x2800 + o), Solid3);
    }
    nameTableTile(0x2000 + 32 * 1, LeftHalf);  // tile row 1, column 0
    machine.ppu.scrollX = 3;
    const uint8_t* row = drawLine(0);  // console line 8: tile row 1
    EXPECT_EQ(row[0], backgroundColour(0, 1)) << "pixel 3 of the first tile";
    EXPECT_EQ(row[1], Backdrop) << "pixel 4 of the first tile";
    EXPECT_EQ(row[252], backgroundColour(0, 1));
    EXPECT_EQ(row[253], backgroundColour(0, 2)) << "from the next name table";
    EXPECT_EQ(row[255], backgroundColour(0, 2));

    machine.ppu.scrollX = 0;
    machine.ppu.scrollY = 239;
    EXPECT_EQ(drawLine(0)[0], backgroundColour(0, 3)) << "tile row 30 is row 0 of the table below";
    machine.ppu.scrollY = 0;
    setTimingMode(TimingPal);
    EXPECT_EQ(drawLine(232)[0], backgroundColour(0, 3)) << "PAL shows console line 240";
    EXPECT_EQ(drawLine(231)[0], backgroundColour(0, 1));
}

// The byte shuffle gives the plain select's bytes, margins included, under
// every fine scroll and a coarse one, over the backdrop alone, over sprites
// behind it and with the left column hidden.
TEST_F(RendererTest, ShuffledBackgroundGivesThePlainBytes) {
    if (!useShuffledBackground(true)) GTEST_SKIP() << "this processor has no SSSE3";
    for (int i = 0; i < 0x2000; ++i) machine.ppuMemory.PatternMemory[i] = static_cast<uint8_t>(i * 131 ^ i >> 5);
    for (int o = 0; o < 0x3C0; ++o) nameTableTile(static_cast<uint16_t>(0x2000 + o), static_cast<uint8_t>(o * 7));
    for (int o = 0; o < 64; ++o) nameTableTile(static_cast<uint16_t>(0x23C0 + o), static_cast<uint8_t>(o * 37));
    struct { const char* what; uint8_t spriteAttributes; bool clipBackground; } const layers[] = {
        {"over the backdrop", 0x00, false}, {"over sprites behind", 0x20, false}, {"left column hidden", 0x20, true}};
    const auto rowWith = [](bool shuffled, int line) {
        useShuffledBackground(shuffled);
        beginFrameAsDrawn();
        drawLine(line);
        const uint8_t* row = machine.renderer.colourRows[line];
        return std::vector<uint8_t>(row, row + PictureRowStride);
    };
    for (const auto& layer : layers) {
        machine.ppu.clipBackgroundLeft = layer.clipBackground;
        sprite(0, 40, RowMarked, layer.spriteAttributes, 3);
        sprite(1, 40, Solid2, layer.spriteAttributes, 250);
        for (const int scrollX : {0, 1, 2, 3, 4, 5, 6, 7, 8, 100, 251}) {
            machine.ppu.scrollX = static_cast<uint8_t>(scrollX);
            EXPECT_EQ(rowWith(true, 40), rowWith(false, 40)) << layer.what << ", scroll " << scrollX;
        }
    }
    useShuffledBackground(true);
}

TEST_F(RendererTest, AttributesPickThePaletteOfEachSixteenPixelSquare) {
    for (int o = 0; o < 32 * 4; ++o) nameTableTile(static_cast<uint16_t>(0x2000 + o), Solid3);
    nameTableTile(0x23C0, 0b11100100);  // squares: top-left 0, top-right 1, bottom-left 2, bottom-right 3
    // Tile row 1 is the top-left square's lower half, tile row 2 the bottom squares.
    EXPECT_EQ(drawLine(0)[0], backgroundColour(0, 3));
    EXPECT_EQ(drawLine(0)[16], backgroundColour(1, 3));
    EXPECT_EQ(drawLine(8)[0], backgroundColour(2, 3));
    EXPECT_EQ(drawLine(8)[16], backgroundColour(3, 3));
}

TEST_F(RendererTest, PaletteBytesOfSixtyEightOrMoreShowTheirLowSixBits) {
    struct { uint8_t stored, shown; } const cases[] = {{0x16, 0x16}, {0x43, 0x43}, {0x44, 0x04}, {0xD6, 0x16}, {0xFF, 0x3F}};
    for (const auto& c : cases) {
        EXPECT_EQ(shownColour(c.stored), c.shown);
        EXPECT_EQ(pixelBytes(c.stored, 3), pixelBytes(c.shown, 3));
    }
}

TEST_F(RendererTest, SkippedFramesDrawNothing) {
    machine.frame.frameSkip = 3;
    machine.frame.skipCounter = 1;
    machine.ppu.renderLine = 77;
    sprite(0, 20, Solid1, 0, 0);
    EXPECT_EQ(drawLine(20)[0], Backdrop);
    EXPECT_EQ(machine.ppu.renderLine, 77);
}

TEST_F(RendererTest, PixelBytesOfEveryDepth) {
    struct DepthCase {
        int depth;
        uint8_t bytes[4];
    } const cases[] = {{1, {0x16}}, {2, {0xC0, 0xF9}}, {3, {0x00, 0x38, 0xF8}}, {4, {0x00, 0x38, 0xF8, 0x00}}};
    for (const DepthCase& c : cases) {
        host.depth = 8 * c.depth;
        videoUpdate();
        machine.ppuMemory.PaletteMemory[0] = 0x16;
        beginFrameAsDrawn();
        convertPicture();
        const uint8_t* pixels = machine.frameBuffer.pixels;
        for (size_t at : {size_t{0}, size_t{512 * 480 - 1}}) {
            EXPECT_EQ(0, std::memcmp(pixels + at * c.depth, c.bytes, c.depth)) << "fill, depth " << c.depth;
        }
        plotPixel(255, 239, 0x01);
        plotPixel(256, 0, 0x01);  // off the picture: nothing
        plotPixel(0, 240, 0x01);
        const size_t last = (239 * 256 + 255) * c.depth;
        const uint32_t plotted = pixelBytes(1, c.depth);
        EXPECT_EQ(0, std::memcmp(pixels + last, &plotted, c.depth));
        EXPECT_EQ(0, std::memcmp(pixels + 256 * c.depth, c.bytes, c.depth));
        EXPECT_EQ(0, std::memcmp(pixels + 240 * 256 * c.depth, c.bytes, c.depth));
    }
}

TEST_F(RendererTest, EveryFillReachesTheEndOfTheBuffer) {
    const uint8_t backdrops[] = {0x16, 0x16, 0x21, 0x16};
    for (uint8_t backdrop : backdrops) {
        machine.ppuMemory.PaletteMemory[0] = backdrop;
        beginFrameAsDrawn();
        const uint32_t expected = pixelBytes(backdrop, 3);
        EXPECT_EQ(0, std::memcmp(machine.frameBuffer.pixels + (512 * 480 - 1) * 3, &expected, 3))
            << "backdrop $" << std::hex << int(backdrop);
    }
}

TEST_F(RendererTest, NoPixelBytesForADepthBelowEight) {
    host.depth = 4;
    videoUpdate();
    ASSERT_EQ(machine.frameBuffer.bytesPerPixel, 0);
    machine.frameBuffer.pixels[0] = 0x77;
    beginFrameAsDrawn();
    plotPixel(0, 0, 0x16);
    drawLine(0);
    EXPECT_EQ(machine.frameBuffer.pixels[0], 0x77);
}

// --- Sprite 0 ---------------------------------------------------------------

class Sprite0Test : public RendererTest {
protected:
    // Runs the test as the frame loop does on `line`, with renderLine following it.
    static bool hitOnLine(int line) {
        machine.ppu.sprite0Hit = 0;
        machine.frame.scanline = static_cast<uint16_t>(line);
        machine.ppu.renderLine = static_cast<int16_t>(line);
        sprite0Test();
        return machine.ppu.sprite0Hit;
    }
};

TEST_F(Sprite0Test, TestedOneLineAfterEachDrawnRow) {
    sprite(0, 20, Solid1, 0, 0);
    for (int line = 10; line < 25; ++line) EXPECT_EQ(hitOnLine(line), line >= 14 && line <= 21) << "line " << line;
}

TEST_F(Sprite0Test, LooksOnlyAtTheSpritesOwnPattern) {
    machine.ppu.showBackground = machine.ppu.showSprites = 0;
    sprite(0, 20, RowMarked, 0x40, 255);
    EXPECT_TRUE(hitOnLine(16));
    sprite(0, 20, Blank, 0, 0);
    EXPECT_FALSE(hitOnLine(16));
}

TEST_F(Sprite0Test, TallSpriteTestsTheTileBeforeAndTheTileItselfInTheSpriteTable) {
    machine.ppu.tallSprites = 1;
    uint8_t* patterns = machine.ppuMemory.PatternMemory;
    std::memset(patterns + 0x1000, 0, 0x1000);  // nothing in the table the drawing would use
    sprite(0, 20, 0x13, 0, 0);
    patterns[0x12 * 16 + 0] = 0x01;  // upper half, row 0, in the $0000 table
    EXPECT_TRUE(hitOnLine(14));
    EXPECT_FALSE(hitOnLine(15));
    patterns[0x13 * 16 + 8 + 1] = 0x80;  // lower half, row 1, high plane
    EXPECT_TRUE(hitOnLine(23));
}

TEST_F(Sprite0Test, TilesOutsideThePatternTablesWrapWithinPatternMemory) {
    uint8_t* patterns = machine.ppuMemory.PatternMemory;
    std::memset(patterns, 0, 0x2000);
    // 8x16, tile 0, upper half: tile -1 of table $0000 is the last tile of the $1000 table.
    machine.ppu.tallSprites = 1;
    sprite(0, 20, 0x00, 0, 0);
    patterns[0x1FF0] = 0x01;
    EXPECT_TRUE(hitOnLine(14));
    patterns[0x1FF0] = 0;
    // 8x8, tile $FF of table $1000 with the row counted from a moved renderLine: tile 256 is tile 0 of $0000.
    machine.ppu.tallSprites = 0;
    machine.ppu.spriteTableHigh = 1;
    sprite(0, 20, 0xFF, 0, 0);
    patterns[0x0000 + 2] = 0x01;
    machine.frame.scanline = 24;  // row 10: the second tile, row 2
    machine.ppu.renderLine = 15;
    machine.ppu.sprite0Hit = 0;
    sprite0Test();
    EXPECT_TRUE(machine.ppu.sprite0Hit);
}

}  // namespace
}  // namespace varkel::test
