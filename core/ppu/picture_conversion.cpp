#include "core/ppu/picture_conversion.h"

#include <cstring>

#include "core/record/machine_state.h"
#include "core/ppu/picture_conversion_avx512.h"
#include "core/ppu/renderer.h"

namespace varkel {

namespace {

// The fill covers the whole buffer, 512 x 480 pixel positions, not only the picture.
constexpr size_t FillPixels = 512 * 480;
constexpr size_t PicturePixels = PictureWidth * PictureRows;

bool depthHasPixels(int depth) { return depth >= 1 && depth <= 4; }

// Chosen once: the processor does not change while the program runs.
bool vectorConversion = vectorConversionRuns();

void storePixel(uint8_t* at, uint32_t pixel, int bytesPerPixel) { std::memcpy(at, &pixel, bytesPerPixel); }

// Eight pixels make a whole number of 64-bit words in every depth: each
// table entry is shifted into place and the words are stored at once, not
// pixel by pixel (the frame buffer's words are little-endian, as the table's).
// The colour numbers come in as one word too.
template <int BytesPerPixel>
void convertEightPixels(const uint8_t* colours, uint8_t* out, const uint32_t* pixels) {
    constexpr int PixelBits = 8 * BytesPerPixel;
    uint64_t eight;
    std::memcpy(&eight, colours, sizeof eight);
    uint64_t words[BytesPerPixel] = {};
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i) {
        const uint64_t pixel = pixels[(eight >> 8 * i) & 0xFF];
        const int word = i * PixelBits / 64, shift = i * PixelBits % 64;
        words[word] |= pixel << shift;
        if (shift + PixelBits > 64) words[word + 1] |= pixel >> (64 - shift);
    }
    std::memcpy(out, words, sizeof words);
}

template <int BytesPerPixel>
void convertRow(const uint8_t* colours, uint8_t* out, const uint32_t* pixels) {
    for (int x = 0; x < PictureWidth; x += 8, out += 8 * BytesPerPixel) {
        convertEightPixels<BytesPerPixel>(colours + x, out, pixels);
    }
}

// Puts picture row `line` into the frame buffer in the display's format.
void convertPictureRow(int line, int depth) {
    const uint8_t* colours = pictureColours(line);
    uint8_t* out = machine.frameBuffer.pixels + line * PictureWidth * depth;
    const uint32_t* pixels = machine.renderer.pixelOfColour[machine.renderer.rowEmphasis[line]];
    switch (depth) {
        case 1: convertRow<1>(colours, out, pixels); break;
        case 2: convertRow<2>(colours, out, pixels); break;
        case 3: convertRow<3>(colours, out, pixels); break;
        case 4: convertRow<4>(colours, out, pixels); break;
        default: break;
    }
}

// The vector conversion's form of pixelOfColour: the bytes of each pixel apart.
void splitIntoPlanes() {
    RendererState& renderer = machine.renderer;
    for (int e = 0; e < EmphasisCount; ++e) {
        for (int c = 0; c < 128; ++c) {
            for (int byte = 0; byte < 3; ++byte) renderer.pixelPlanes[e][byte][c] = renderer.pixelOfColour[e][c] >> 8 * byte & 0xFF;
        }
    }
}

void convertChangedRowsPlain(int depth, bool everyRow) {
    RendererState& renderer = machine.renderer;
    for (int y = 0; y < PictureRows; ++y) {
        const uint8_t* colours = pictureColours(y);
        uint8_t* converted = renderer.convertedColours[y];
        const bool sameEmphasis = renderer.convertedEmphasis[y] == renderer.rowEmphasis[y];
        if (!everyRow && sameEmphasis && std::memcmp(colours, converted, PictureWidth) == 0) continue;
        convertPictureRow(y, depth);
        std::memcpy(converted, colours, PictureWidth);
        renderer.convertedEmphasis[y] = renderer.rowEmphasis[y];
    }
}

// Fills `size` bytes with copies of one pixel, doubling the filled part each step.
void fillWithPixel(uint8_t* buffer, uint32_t pixel, int bytesPerPixel, size_t size) {
    storePixel(buffer, pixel, bytesPerPixel);
    for (size_t filled = bytesPerPixel; filled < size;) {
        const size_t chunk = filled < size - filled ? filled : size - filled;
        std::memcpy(buffer + filled, buffer, chunk);
        filled += chunk;
    }
}

}  // namespace

uint32_t pixelBytes(uint8_t colourNumber, int bytesPerPixel, uint8_t emphasis) {
    const uint8_t colour = shownColour(colourNumber);
    const uint8_t* rgb = shownRgb(colourNumber, emphasis);
    const uint32_t r = rgb[0], g = rgb[1], b = rgb[2];
    switch (bytesPerPixel) {
        case 1: return machine.display.IndexTranslation[colour];
        case 2: return (r >> 3) << 11 | (g >> 2) << 5 | b >> 3;
        case 3:
        case 4: return b | g << 8 | r << 16;
        default: return 0;
    }
}

void preparePixelFormat() {
    RendererState& renderer = machine.renderer;
    const int depth = machine.frameBuffer.bytesPerPixel;
    // The table follows from the depth alone, and in 8 bits from the palette
    // indexes too: building it is the costly part, so only a change of either does.
    const bool sameIndexes = depth != 1 || std::memcmp(renderer.pixelIndexes, machine.display.IndexTranslation,
                                                       sizeof renderer.pixelIndexes) == 0;
    if (renderer.pixelDepth == depth && sameIndexes) return;
    std::memcpy(renderer.pixelIndexes, machine.display.IndexTranslation, sizeof renderer.pixelIndexes);
    uint32_t table[EmphasisCount][256];
    for (int e = 0; e < EmphasisCount; ++e) {
        for (int c = 0; c < 256; ++c) table[e][c] = pixelBytes(static_cast<uint8_t>(c), depth, static_cast<uint8_t>(e));
    }
    if (renderer.pixelDepth == depth && std::memcmp(table, renderer.pixelOfColour, sizeof table) == 0) return;
    std::memcpy(renderer.pixelOfColour, table, sizeof table);
    splitIntoPlanes();
    renderer.pixelDepth = static_cast<uint8_t>(depth);
    renderer.rowsConverted = 0;
}

void convertPicture() {
    preparePixelFormat();
    const int depth = machine.frameBuffer.bytesPerPixel;
    if (!depthHasPixels(depth)) return;
    const bool everyRow = !machine.renderer.rowsConverted;
    if (vectorConversion) {
        convertChangedRowsVector(depth, everyRow);
    } else {
        convertChangedRowsPlain(depth, everyRow);
    }
    machine.renderer.rowsConverted = 1;
}

bool useVectorConversion(bool wanted) {
    vectorConversion = wanted && vectorConversionRuns();
    return vectorConversion;
}

void fillBufferPastPicture(uint8_t backdrop) {
    RendererState& renderer = machine.renderer;
    const int depth = machine.frameBuffer.bytesPerPixel;
    if (!depthHasPixels(depth)) return;
    const uint32_t pixel = pixelBytes(backdrop, depth);
    if (renderer.spareDepth == depth && renderer.sparePixel == pixel) return;
    fillWithPixel(machine.frameBuffer.pixels + PicturePixels * depth, pixel, depth, (FillPixels - PicturePixels) * depth);
    renderer.sparePixel = pixel;
    renderer.spareDepth = static_cast<uint8_t>(depth);
}

void storeFramePixel(int x, int y, uint8_t colour) {
    const int depth = machine.frameBuffer.bytesPerPixel;
    if (!depthHasPixels(depth)) return;
    const uint8_t emphasis = machine.renderer.rowEmphasis[y];
    storePixel(machine.frameBuffer.pixels + (y * PictureWidth + x) * depth, pixelBytes(colour, depth, emphasis), depth);
}

}  // namespace varkel
