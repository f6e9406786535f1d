#include "core/ppu/renderer.h"

#include <algorithm>
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <tmmintrin.h>
#endif

#include "core/ppu/pattern_row.h"
#include "core/ppu/picture_conversion.h"

namespace varkel {

constexpr uint8_t NesColourTable[ColourCount][3] = {
    {0x7F, 0x7F, 0x7F}, {0x00, 0x00, 0xFF}, {0x00, 0x00, 0xBF}, {0x47, 0x2B, 0xBF}, {0x97, 0x00, 0x87},
    {0xAB, 0x00, 0x23}, {0xAB, 0x13, 0x00}, {0x8B, 0x17, 0x00}, {0x53, 0x30, 0x00}, {0x00, 0x78, 0x00},
    {0x00, 0x6B, 0x00}, {0x00, 0x5B, 0x00}, {0x00, 0x43, 0x58}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00}, {0xBF, 0xBF, 0xBF}, {0x00, 0x78, 0xF8}, {0x00, 0x58, 0xF8}, {0x6B, 0x47, 0xFF},
    {0xDB, 0x00, 0xCD}, {0xE7, 0x00, 0x5B}, {0xF8, 0x38, 0x00}, {0xE7, 0x5F, 0x13}, {0xAF, 0x7F, 0x00},
    {0x00, 0xB8, 0x00}, {0x00, 0xAB, 0x00}, {0x00, 0xAB, 0x47}, {0x00, 0x8B, 0x8B}, {0x00, 0x00, 0x00},
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0xF8, 0xF8, 0xF8}, {0x3F, 0xBF, 0xFF}, {0x6B, 0x88, 0xFF},
    {0x98, 0x78, 0xF8}, {0xF8, 0x78, 0xF8}, {0xF8, 0x58, 0x98}, {0xF8, 0x78, 0x58}, {0xFF, 0xA3, 0x47},
    {0xF8, 0xB8, 0x00}, {0xB8, 0xF8, 0x18}, {0x5B, 0xDB, 0x57}, {0x58, 0xF8, 0x98}, {0x00, 0xEB, 0xDB},
    {0x78, 0x78, 0x78}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0xA7, 0xE7, 0xFF},
    {0xB8, 0xB8, 0xF8}, {0xD8, 0xB8, 0xF8}, {0xF8, 0xB8, 0xF8}, {0xFB, 0xA7, 0xC3}, {0xF0, 0xD0, 0xB0},
    {0xFF, 0xE3, 0xAB}, {0xFB, 0xDB, 0x7B}, {0xD8, 0xF8, 0x78}, {0xB8, 0xF8, 0xB8}, {0xB8, 0xF8, 0xD8},
    {0x00, 0xFF, 0xFF}, {0xF8, 0xD8, 0xF8}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00}, {0x00, 0x00, 0x00},
    {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0x00, 0x00, 0xFF},
};

namespace {

// An emphasis bit darkens the two colours it does not name: the console
// attenuates the signal to about 74.6 % in their phases. Bits set together
// darken the union of their phases once, so all three dim the whole picture
// evenly.
constexpr int EmphasisKeepsPerMille = 746;

struct EmphasisedColours {
    uint8_t rgb[EmphasisCount][ColourCount][3];
};

constexpr EmphasisedColours emphasisedColours() {
    EmphasisedColours table{};
    for (int emphasis = 0; emphasis < EmphasisCount; ++emphasis) {
        for (int colour = 0; colour < ColourCount; ++colour) {
            for (int channel = 0; channel < 3; ++channel) {
                const int value = NesColourTable[colour][channel];
                const bool darkened = (emphasis & ~(1 << channel)) != 0;
                table.rgb[emphasis][colour][channel] =
                    static_cast<uint8_t>(darkened ? (value * EmphasisKeepsPerMille + 500) / 1000 : value);
            }
        }
    }
    return table;
}

constexpr EmphasisedColours ColoursUnderEmphasis = emphasisedColours();

constexpr int SpritesPerLine = 8;
constexpr uint8_t BehindBackground = 0x20;
constexpr uint8_t FlipHorizontal = 0x40;
constexpr uint8_t FlipVertical = 0x80;

int patternTable(bool high) { return high ? 0x1000 : 0; }

// The board watches the tiles fetched (MMC2, MMC4): asked once a line.
bool tileHookWanted() { return machine.boardHooks.tileFetched != nullptr; }

// --- The tile grid -------------------------------------------------------------
//
// The background is stored in words of eight pixels from x = -fineX. A word
// loaded from an address that earlier stores covered only in part waits for
// them to reach the cache, so the sprites are stored as parts of these words
// too, and each load finds the one store that wrote its word.

constexpr int LeftColumnWidth = 8;

// The last word a pixel of the picture or its right margin lies in: word 33
// would pass the row's margin.
constexpr int LastGridWord = 32;

struct TileGrid {
    uint8_t* start;  // the row at x = -fineX
    int fineX;
};

TileGrid tileGrid(uint8_t* row) {
    const int fineX = machine.ppu.scrollX & 7;
    return {row - fineX, fineX};
}

// $FF bytes of a word whose byte 0 is pixel `x` where the pixel lies right of
// the left column that $2001 can hide.
uint64_t rightOfLeftColumn(int x) {
    if (x >= LeftColumnWidth) return ~uint64_t{0};
    if (x <= 0) return 0;
    return ~uint64_t{0} << (8 * (LeftColumnWidth - x));
}

ColouredRow keepOnly(ColouredRow row, uint64_t keep) { return {row.colours & keep, row.opaque & keep}; }

// Stores the opaque pixels of a row whose byte 0 is pixel `x`.
void storeOnGrid(const TileGrid& grid, int x, ColouredRow pixels) {
    const int gridX = x + grid.fineX;
    const int k = gridX >> 3, shift = 8 * (gridX & 7);
    uint8_t* word = grid.start + 8 * k;
    storeOpaquePixels(word, {pixels.colours << shift, pixels.opaque << shift});
    // The part in the next word, none where the row starts on a word: taken
    // without a test on `shift`, which is as likely one way as the other.
    if (k < LastGridWord) {
        const int rest = 63 - shift;
        storeOpaquePixels(word + 8, {(pixels.colours >> 1) >> rest, (pixels.opaque >> 1) >> rest});
    }
}

// --- Sprites ----------------------------------------------------------------

// What every sprite of a line shares, read once: the pixel stores may alias
// anything, so whatever a sprite reads through `machine` would be read again.
struct SpriteLine {
    PaletteWords palettes[4];
    int table;  // the pattern table of 8x8 sprites
    bool tall;
    bool tileHook;
    bool clippedLeft;
    TileGrid grid;
};

SpriteLine spriteLine(uint8_t* row, bool tileHook) {
    const PpuState& ppu = machine.ppu;
    const uint8_t* const palettes = machine.ppuMemory.PaletteMemory + 16;
    // Built whole: a record left to fill would be cleared first.
    return {{paletteWords(palettes), paletteWords(palettes + 4), paletteWords(palettes + 8), paletteWords(palettes + 12)},
            patternTable(ppu.spriteTableHigh),
            ppu.tallSprites != 0,
            tileHook,
            ppu.clipSpritesLeft != 0,
            tileGrid(row)};
}

// The sprite's pixels on its row `r`, coloured, as they land from x = sprite[3].
ColouredRow spriteRow(const uint8_t* sprite, uint8_t r, const SpriteLine& line) {
    const uint8_t tileNumber = sprite[1], attributes = sprite[2];
    const bool flipV = attributes & FlipVertical;
    int table = line.table;
    uint8_t tile = tileNumber;
    if (line.tall) {
        table = patternTable(tileNumber & 1);
        const bool lowerHalf = ((r & 8) != 0) != flipV;
        tile = static_cast<uint8_t>((tileNumber & 0xFE) + (lowerHalf ? 1 : 0));
    }
    if (line.tileHook) machine.boardHooks.tileFetched(tile);
    const int fineRow = flipV ? 7 - (r & 7) : r & 7;
    const uint8_t* pattern = machine.ppuMemory.PatternMemory + table + tile * 16 + fineRow;
    return colourPatternRow(pattern[0], pattern[8], attributes & FlipHorizontal, line.palettes[attributes & 3]);
}

// The sprites a line draws, as bit i for sprite i, in two passes: those
// behind the background, then those in front. Each pass draws its highest
// index first, so that lower indexes end on top; the behind pass takes its
// sprites first, and the two stop at eight together.
struct SpritesOnLine {
    uint64_t behind = 0;
    uint64_t inFront = 0;
};

// Keeps the `count` highest bits of `bits`, or all of them where there are
// fewer; returns how many it kept. Counted one bit at a time: a portable
// build has no population count instruction.
int keepHighestBits(uint64_t& bits, int count) {
    uint64_t kept = 0;
    int n = 0;
    for (uint64_t rest = bits; rest && n < count; ++n) {
        const uint64_t top = std::bit_floor(rest);
        kept |= top;
        rest ^= top;
    }
    bits = kept;
    return n;
}

// The bits set in `bits`, counted in the word's own lanes: a portable build
// has no population count instruction, and the library's is a call.
int countBits(uint64_t bits) {
    bits -= (bits >> 1) & 0x5555555555555555;
    bits = (bits & 0x3333333333333333) + ((bits >> 2) & 0x3333333333333333);
    bits = (bits + (bits >> 4)) & 0x0F0F0F0F0F0F0F0F;
    return static_cast<int>((bits * 0x0101010101010101) >> 56);
}

// The lines that rows are kept for: any a sprite can cover from line 0 on.
constexpr int SpriteRowLines = 264;

// Each sprite's bit flips where its rows start and where they end, and a
// running XOR down the lines fills in between: two stores a sprite rather
// than one a row.
void makeSpriteRows(uint8_t height) {
    RendererState& renderer = machine.renderer;
    uint64_t* const rows = renderer.spriteRows;
    std::memset(rows, 0, sizeof renderer.spriteRows);
    uint64_t behind = 0;
    for (int i = 0; i < 64; ++i) {
        const uint8_t* sprite = machine.ppu.oam + 4 * i;
        const uint64_t bit = uint64_t{1} << i;
        const int top = sprite[0] - 7, end = top + height;
        if (end > 0) {
            rows[std::max(top, 0)] ^= bit;
            rows[end] ^= bit;
        }
        behind |= static_cast<uint64_t>((sprite[2] & BehindBackground) != 0) << i;
    }
    for (int line = 1; line < SpriteRowLines; ++line) rows[line] ^= rows[line - 1];
    renderer.spritesBehind = behind;
    renderer.spriteRowsHeight = height;
}

// Bit i set: sprite i's rows cover `line`, that is 0 <= line - (Y - 7) < height.
// Lines outside the kept rows (a render line taken from the VRAM address)
// look at the sprites one by one.
uint64_t spritesCoveringLine(uint64_t& behind) {
    const PpuState& ppu = machine.ppu;
    const RendererState& renderer = machine.renderer;
    const uint8_t height = ppu.tallSprites ? 16 : 8;
    if (renderer.spriteRowsHeight != height) makeSpriteRows(height);
    behind = renderer.spritesBehind;
    const int line = ppu.renderLine;
    if (line >= 0 && line < SpriteRowLines) [[likely]] return renderer.spriteRows[line];
    uint64_t covering = 0;
    for (int i = 0; i < 64; ++i) {
        const unsigned row = static_cast<unsigned>(line - (ppu.oam[4 * i] - 7));
        covering |= static_cast<uint64_t>(row < height) << i;
    }
    return covering;
}

SpritesOnLine findSpritesOnLine() {
    uint64_t behind;
    const uint64_t covering = spritesCoveringLine(behind);
    SpritesOnLine on{covering & behind, covering & ~behind};
    // Most lines hold eight sprites or fewer: all of them are drawn.
    if (countBits(covering) <= SpritesPerLine) return on;
    const int behindCount = keepHighestBits(on.behind, SpritesPerLine);
    keepHighestBits(on.inFront, SpritesPerLine - behindCount);
    return on;
}

// A sprite's pixels are stored as parts of the background's words (see
// TileGrid), so that each word is read back from the store that wrote it.
// All of a pass's rows are read before any is stored: a store may alias
// whatever a sprite reads, which would keep the next sprite's reads waiting
// behind it.
void drawSpritePass(uint64_t sprites, const SpriteLine& line) {
    const uint8_t* const oam = machine.ppu.oam;
    const int16_t renderLine = machine.ppu.renderLine;
    ColouredRow rows[SpritesPerLine];
    int xs[SpritesPerLine];
    int count = 0;
    for (; sprites && count < SpritesPerLine; ++count) {  // a pass holds eight at most (findSpritesOnLine)
        const int i = 63 - std::countl_zero(sprites);
        sprites ^= uint64_t{1} << i;
        const uint8_t* sprite = oam + 4 * i;
        const int x = sprite[3];
        const auto r = static_cast<uint8_t>(renderLine - (sprite[0] - 7));
        ColouredRow pixels = spriteRow(sprite, r, line);
        if (line.clippedLeft) pixels = keepOnly(pixels, rightOfLeftColumn(x));
        rows[count] = pixels;
        xs[count] = x;
    }
    for (int k = 0; k < count; ++k) storeOnGrid(line.grid, xs[k], rows[k]);
}

// --- $2001's per-line effects --------------------------------------------------

constexpr uint8_t GreyColumn = 0x30;

// Draws one layer; where $2001 hides it in the leftmost 8 pixels, those keep
// what lay under them.
template <class Draw>
void drawLayer(uint8_t* row, bool clippedLeft, Draw draw) {
    if (!clippedLeft) {
        draw();
        return;
    }
    uint8_t under[LeftColumnWidth];
    std::memcpy(under, row, LeftColumnWidth);
    draw();
    std::memcpy(row, under, LeftColumnWidth);
}

// Greyscale keeps the brightness of each colour and drops its hue.
void makeRowGrey(uint8_t* row) {
    for (int x = 0; x < PictureWidth; ++x) row[x] &= GreyColumn;
}

// $2001 names red, green, blue in bits 5-7; the PAL console's picture
// processor swaps the red and green bits.
uint8_t lineEmphasis() {
    const uint8_t written = machine.ppu.emphasis;
    if (!isPalTiming()) return written;
    return static_cast<uint8_t>((written & 4) | (written & 1) << 1 | (written & 2) >> 1);
}

// --- Background -------------------------------------------------------------

// A name-table window is one page, tile bytes then attribute bytes, and its
// map entries name them in order, so one row of either is read through the
// entry of its first byte.
struct NameTableRow {
    const uint8_t* tiles;
    const uint8_t* attributes;
};

NameTableRow nameTableRow(int window, int tileRow) {
    uint8_t* const* map = machine.ppuMemory.PpuAddressMap + 0x2000 + 0x400 * window;
    return {map[32 * tileRow], map[0x3C0 + 8 * (tileRow >> 2)]};
}

// What every tile of one background line shares.
struct BackgroundLine {
    const uint8_t* patterns;  // the pattern table at the line's fine row
    int attributeRowShift;
    const PaletteWords* palettes;  // the select's words, where it draws the line
    int fineRow;
    uint16_t firstCell;  // the row's first tile in its name-table page
};

// `count` tiles of one name-table window from tile column `c`, 8 pixels each.
// The pixel stores may alias anything, so what each tile reads is held in
// locals rather than read again through the references.
template <bool TileHook>
uint8_t* drawTileRunOneByOne(uint8_t* out, const BackgroundLine& line, NameTableRow window, int c, int count) {
    const uint8_t* const tiles = window.tiles;
    const uint8_t* const attributes = window.attributes;
    const uint8_t* const patterns = line.patterns;
    const int rowShift = line.attributeRowShift;
    const PaletteWords palettes[4] = {line.palettes[0], line.palettes[1], line.palettes[2], line.palettes[3]};
    for (const int end = c + count; c < end; ++c, out += 8) {
        const uint8_t tile = tiles[c];
        if constexpr (TileHook) machine.boardHooks.tileFetched(tile);
        const int shift = rowShift + (c & 2);
        const PaletteWords& palette = palettes[(attributes[c >> 2] >> shift) & 3];
        storeOpaquePixels(out, colourPatternRow(patterns[tile * 16], patterns[tile * 16 + 8], false, palette));
    }
    return out;
}

#if defined(__SSE2__)
// A pair of tiles from an even column shares its attribute bits, so both are
// coloured in one 16-byte word: the tiles cost half the word operations.
struct PaletteVectors {
    __m128i ifLow, ifHigh, ifBoth;
};

PaletteVectors paletteVectors(const PaletteWords& words) {
    return {_mm_set1_epi64x(static_cast<long long>(words.ifLow)), _mm_set1_epi64x(static_cast<long long>(words.ifHigh)),
            _mm_set1_epi64x(static_cast<long long>(words.ifBoth))};
}

__m128i spreadPair(uint8_t left, uint8_t right) {
    const auto& spread = PatternByteSpread[0];
    return _mm_set_epi64x(static_cast<long long>(spread[right]), static_cast<long long>(spread[left]));
}

void drawTilePair(uint8_t* out, const uint8_t* left, const uint8_t* right, const PaletteVectors& palette) {
    const __m128i low = spreadPair(left[0], right[0]);
    const __m128i high = spreadPair(left[8], right[8]);
    const __m128i colours = _mm_xor_si128(_mm_xor_si128(_mm_and_si128(low, palette.ifLow), _mm_and_si128(high, palette.ifHigh)),
                                          _mm_and_si128(_mm_and_si128(low, high), palette.ifBoth));
    const __m128i opaque = _mm_or_si128(low, high);
    __m128i* const word = reinterpret_cast<__m128i*>(out);
    _mm_storeu_si128(word, _mm_or_si128(_mm_andnot_si128(opaque, _mm_loadu_si128(word)), colours));
}

uint8_t* drawTileRunInPairs(uint8_t* out, const BackgroundLine& line, NameTableRow window, int c, int count) {
    const int end = c + count;
    if (c & 1) {
        out = drawTileRunOneByOne<false>(out, line, window, c, 1);
        ++c;
    }
    const uint8_t* const tiles = window.tiles;
    const uint8_t* const attributes = window.attributes;
    const uint8_t* const patterns = line.patterns;
    const int rowShift = line.attributeRowShift;
    const PaletteVectors palettes[4] = {paletteVectors(line.palettes[0]), paletteVectors(line.palettes[1]),
                                        paletteVectors(line.palettes[2]), paletteVectors(line.palettes[3])};
    for (; c + 1 < end; c += 2, out += 16) {
        const PaletteVectors& palette = palettes[(attributes[c >> 2] >> (rowShift + (c & 2))) & 3];
        drawTilePair(out, patterns + tiles[c] * 16, patterns + tiles[c + 1] * 16, palette);
    }
    if (c < end) out = drawTileRunOneByOne<false>(out, line, window, c, 1);
    return out;
}

// With SSSE3 a byte shuffle looks each pixel's colour up from its two
// pattern bits, in a quarter of the word operations of the select above.
// Where no sprite lies behind the background, the line's words are stored
// whole, a transparent pixel taking the backdrop the rows were filled with at
// the frame's start, and nothing under them is read. Only these functions
// use SSSE3, and only where the processor has it.
#define SHUFFLE_CODE __attribute__((target("ssse3")))

bool byteShuffleRuns() {
    __builtin_cpu_init();  // may run before the constructors that would do it
    return __builtin_cpu_supports("ssse3");
}

bool shuffledBackground = byteShuffleRuns();

// The four background palettes as the shuffle's tables: byte k the colour of
// pattern value k, value 0 taking `transparent`.
struct ShuffleTables {
    __m128i palettes[4];
};

ShuffleTables shuffleTables(uint8_t transparent) {
    const uint8_t* const palette = machine.ppuMemory.PaletteMemory;
    ShuffleTables tables;
    for (int p = 0; p < 4; ++p) {
        const uint8_t* colours = palette + 4 * p;
        const uint32_t bytes = transparent | colours[1] << 8 | colours[2] << 16 | uint32_t{colours[3]} << 24;
        tables.palettes[p] = _mm_set1_epi32(static_cast<int>(bytes));
    }
    return tables;
}

// The colours of the pixels whose pattern bits `low` and `high` spread;
// merging, the table's colour 0 is 0 and the transparent pixels keep `under`.
template <bool Merge>
SHUFFLE_CODE __m128i shuffledPixels(__m128i low, __m128i high, __m128i table, __m128i under) {
    const __m128i values = _mm_or_si128(_mm_and_si128(low, _mm_set1_epi8(1)), _mm_and_si128(high, _mm_set1_epi8(2)));
    const __m128i pixels = _mm_shuffle_epi8(table, values);
    if constexpr (!Merge) return pixels;
    return _mm_or_si128(pixels, _mm_and_si128(_mm_cmpeq_epi8(values, _mm_setzero_si128()), under));
}

template <bool Merge>
SHUFFLE_CODE void shuffleTile(uint8_t* out, const uint8_t* pattern, __m128i table) {
    const auto& spread = PatternByteSpread[0];
    const __m128i low = _mm_cvtsi64_si128(static_cast<long long>(spread[pattern[0]]));
    const __m128i high = _mm_cvtsi64_si128(static_cast<long long>(spread[pattern[8]]));
    __m128i* const word = reinterpret_cast<__m128i*>(out);
    const __m128i under = Merge ? _mm_loadl_epi64(word) : _mm_setzero_si128();
    _mm_storel_epi64(word, shuffledPixels<Merge>(low, high, table, under));
}

template <bool Merge>
SHUFFLE_CODE void shuffleTilePair(uint8_t* out, const uint8_t* left, const uint8_t* right, __m128i table) {
    __m128i* const word = reinterpret_cast<__m128i*>(out);
    const __m128i under = Merge ? _mm_loadu_si128(word) : _mm_setzero_si128();
    _mm_storeu_si128(word, shuffledPixels<Merge>(spreadPair(left[0], right[0]), spreadPair(left[8], right[8]), table, under));
}

// A run in pairs of an even column, which share their attribute bits, with
// a single tile at either end where the run starts or ends on an odd column.
template <bool Merge>
SHUFFLE_CODE uint8_t* shuffleTileRun(uint8_t* out, const BackgroundLine& line, const ShuffleTables& tables,
                                     NameTableRow window, int c, int count) {
    const uint8_t* const tiles = window.tiles;
    const uint8_t* const attributes = window.attributes;
    const uint8_t* const patterns = line.patterns;
    const int rowShift = line.attributeRowShift;
    const auto tableOf = [&](int column) {
        return tables.palettes[(attributes[column >> 2] >> (rowShift + (column & 2))) & 3];
    };
    const int end = c + count;
    if (c & 1) {
        shuffleTile<Merge>(out, patterns + tiles[c] * 16, tableOf(c));
        ++c, out += 8;
    }
    for (; c + 1 < end; c += 2, out += 16) {
        shuffleTilePair<Merge>(out, patterns + tiles[c] * 16, patterns + tiles[c + 1] * 16, tableOf(c));
    }
    if (c < end) {
        shuffleTile<Merge>(out, patterns + tiles[c] * 16, tableOf(c));
        out += 8;
    }
    return out;
}

template <bool TileHook>
uint8_t* drawTileRun(uint8_t* out, const BackgroundLine& line, NameTableRow window, int c, int count) {
    // The board's tile hook may switch banks between two tiles of a pair.
    if constexpr (TileHook) {
        return drawTileRunOneByOne<true>(out, line, window, c, count);
    } else {
        return drawTileRunInPairs(out, line, window, c, count);
    }
}
#else
template <bool TileHook>
uint8_t* drawTileRun(uint8_t* out, const BackgroundLine& line, NameTableRow window, int c, int count) {
    return drawTileRunOneByOne<TileHook>(out, line, window, c, count);
}
#endif

// The same where the board gives each tile's pattern and palette.
uint8_t* drawBoardTileRun(uint8_t* out, const BackgroundLine& line, NameTableRow window, int c, int count) {
    const uint8_t* const tiles = window.tiles;
    const int fineRow = line.fineRow;
    const uint16_t firstCell = line.firstCell;
    const PaletteWords palettes[4] = {line.palettes[0], line.palettes[1], line.palettes[2], line.palettes[3]};
    for (const int end = c + count; c < end; ++c, out += 8) {
        const BoardTile t = machine.boardHooks.backgroundTile(static_cast<uint16_t>(firstCell + c), tiles[c]);
        storeOpaquePixels(out, colourPatternRow(t.pattern[fineRow], t.pattern[fineRow + 8], false, palettes[t.palette & 3]));
    }
    return out;
}

void drawBackground(uint8_t* row, bool tileHook, bool boardTiles, bool overBackdrop) {
    const PpuState& ppu = machine.ppu;
    const int v = ppu.renderLine + ppu.scrollY;
    int tileRow = ((v >> 3) + 1) & 0xFF;
    const int vertical = (tileRow >= 30 ? 1 : 0) ^ ((ppu.nameTableBase >> 11) & 1);
    tileRow %= 30;
    const int horizontal = (ppu.nameTableBase >> 10) & 1;
    BackgroundLine line{machine.ppuMemory.PatternMemory + patternTable(ppu.backgroundTableHigh) + (v & 7),
                        4 * ((tileRow >> 1) & 1), nullptr, v & 7, static_cast<uint16_t>(32 * tileRow)};

    // Whole tiles from the one under screen column 0, the rest of its window
    // and then the next one's; the row's margins take the parts left of
    // column 0 and right of column 255.
    const int fineX = ppu.scrollX & 7;
    const int tiles = fineX ? 33 : 32;
    const int first = ppu.scrollX >> 3;
    const int inFirstWindow = 32 - first;
    const NameTableRow left = nameTableRow(horizontal + 2 * vertical, tileRow);
    const NameTableRow right = nameTableRow((horizontal ^ 1) + 2 * vertical, tileRow);
    const auto drawRuns = [&](auto drawRun) {
        uint8_t* out = drawRun(row - fineX, left, first, inFirstWindow);
        drawRun(out, right, 0, tiles - inFirstWindow);
    };
#if defined(__SSE2__)
    if (shuffledBackground && !tileHook && !boardTiles) {
        const ShuffleTables tables = shuffleTables(overBackdrop ? machine.renderer.frameBackdrop : 0);
        if (overBackdrop) {
            drawRuns([&](uint8_t* out, NameTableRow w, int c, int n) { return shuffleTileRun<false>(out, line, tables, w, c, n); });
        } else {
            drawRuns([&](uint8_t* out, NameTableRow w, int c, int n) { return shuffleTileRun<true>(out, line, tables, w, c, n); });
        }
        return;
    }
#endif
    const uint8_t* const colours = machine.ppuMemory.PaletteMemory;
    const PaletteWords palettes[4] = {paletteWords(colours), paletteWords(colours + 4), paletteWords(colours + 8),
                                      paletteWords(colours + 12)};
    line.palettes = palettes;
    if (boardTiles) {
        drawRuns([&](uint8_t* out, NameTableRow w, int c, int n) { return drawBoardTileRun(out, line, w, c, n); });
    } else if (tileHook) {
        drawRuns([&](uint8_t* out, NameTableRow w, int c, int n) { return drawTileRun<true>(out, line, w, c, n); });
    } else {
        drawRuns([&](uint8_t* out, NameTableRow w, int c, int n) { return drawTileRun<false>(out, line, w, c, n); });
    }
}

// A board with its own sprite and background banks shows the layer's before
// it is drawn; it answers whether the background's tiles come from it.
bool announceLayer(PatternLayer layer) {
    auto hook = machine.boardHooks.layerFetched;
    return hook && hook(layer);
}

// Each layer reads the patterns the board shows when it is drawn.
void paintLine(uint8_t* row, const SpritesOnLine& sprites, bool tileHook) {
    const PpuState& ppu = machine.ppu;
    if (ppu.showSprites) announceLayer(PatternLayer::Sprites);
    // What the sprites share is read only on lines that have some.
    if (sprites.behind) drawSpritePass(sprites.behind, spriteLine(row, tileHook));
    if (ppu.showBackground) {
        const bool boardTiles = announceLayer(PatternLayer::Background);
        drawLayer(row, ppu.clipBackgroundLeft,
                  [&] { drawBackground(row, tileHook, boardTiles, sprites.behind == 0); });
    }
    if (ppu.showSprites) announceLayer(PatternLayer::Sprites);
    if (sprites.inFront) drawSpritePass(sprites.inFront, spriteLine(row, tileHook));
}

}  // namespace

void spritesChanged() { machine.renderer.spriteRowsHeight = 0; }

bool useShuffledBackground(bool wanted) {
#if defined(__SSE2__)
    shuffledBackground = wanted && byteShuffleRuns();
    return shuffledBackground;
#else
    static_cast<void>(wanted);
    return false;
#endif
}

// The colour rows are all this fills: the frame buffer's picture follows them
// when something looks (convertPicture).
void fillBackdrop() {
    const uint8_t backdrop = machine.ppuMemory.PaletteMemory[0];
    std::memset(machine.renderer.colourRows, backdrop, sizeof machine.renderer.colourRows);
    machine.renderer.frameBackdrop = backdrop;
    spritesChanged();  // whatever wrote OAM since, the frame starts from it
    std::memset(machine.renderer.rowEmphasis, lineEmphasis(), sizeof machine.renderer.rowEmphasis);
    fillBufferPastPicture(backdrop);
}

// Painter's order: sprites behind the background, the opaque background
// pixels, then the sprites in front; transparent pixels leave what is there.
// The greyscale, the left-column clipping and the emphasis of $2001 are
// taken once per line.
void renderScanline() {
    if (!frameIsDrawn()) return;
    PpuState& ppu = machine.ppu;
    const int line = machine.frame.scanline;
    if (!ppu.renderLineFromAddress) ppu.renderLine = static_cast<int16_t>(line);
    const int rowIndex = line < PictureRows ? line : PictureRows;
    uint8_t* row = pictureColours(rowIndex);
    const bool tileHook = tileHookWanted();
    const SpritesOnLine sprites = ppu.showSprites ? findSpritesOnLine() : SpritesOnLine{};
    paintLine(row, sprites, tileHook);
    if (ppu.greyscale) makeRowGrey(row);
    machine.renderer.rowEmphasis[rowIndex] = lineEmphasis();
}

// Looks only at sprite 0's own pattern, one scanline after the row was drawn.
// Its tile choice can point outside a pattern table (tile -1 or 256); the
// offsets wrap inside the 8 KB of PatternMemory.
void sprite0Test() {
    PpuState& ppu = machine.ppu;
    if (ppu.sprite0Hit) return;
    const int y = ppu.oam[0], tileNumber = ppu.oam[1], attributes = ppu.oam[2];
    const int k = ppu.tallSprites ? 9 : 1;
    if (!(y - 7 < ppu.renderLine && ppu.renderLine < y + k + 1)) return;
    const int r = ((machine.frame.scanline - 1) - (y - 7)) & 0xFF;
    const bool secondTile = (r & 8) != 0;
    const int tile = ppu.tallSprites ? (secondTile ? tileNumber : tileNumber - 1)
                                     : (secondTile ? tileNumber + 1 : tileNumber);
    const int fineRow = (attributes & FlipVertical) ? 7 - (r & 7) : r & 7;
    const int offset = patternTable(ppu.spriteTableHigh) + tile * 16 + fineRow;
    const uint8_t* patterns = machine.ppuMemory.PatternMemory;
    if (patterns[offset & 0x1FFF] | patterns[(offset + 8) & 0x1FFF]) ppu.sprite0Hit = 1;
}

const uint8_t* shownRgb(uint8_t colourNumber, uint8_t emphasis) {
    return ColoursUnderEmphasis.rgb[emphasis & (EmphasisCount - 1)][shownColour(colourNumber)];
}

void plotPixel(int16_t x, int16_t y, uint8_t colour) {
    if (x < 0 || x >= PictureWidth || y < 0 || y >= PictureRows) return;
    pictureColours(y)[x] = colour;
    storeFramePixel(x, y, colour);
}

}  // namespace varkel
