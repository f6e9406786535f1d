#include "core/ppu/screenshot.h"

#include <cstring>

#include "core/record/machine_state.h"
#include "core/ppu/renderer.h"
#include "platform/binary_file.h"
#include "platform/host.h"

namespace varkel {

namespace {

constexpr int BmpInfoHeaderSize = 40;
constexpr int MaxBmpSize = BmpHeaderSize + BmpRowBytes * PictureRows;

// One file's worth; kept static so that a shot allocates nothing.
uint8_t bmpImage[MaxBmpSize];

void putLittleEndian(uint8_t* at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) at[i] = static_cast<uint8_t>(value >> (8 * i));
}

// A pixel as the file holds it: blue, green, red.
void putBgr(uint8_t* out, const uint8_t* rgb) {
    out[0] = rgb[2];
    out[1] = rgb[1];
    out[2] = rgb[0];
}

void writeBmpHeader(uint8_t* header, int rows) {
    std::memset(header, 0, BmpHeaderSize);
    const uint32_t imageSize = static_cast<uint32_t>(BmpRowBytes * rows);
    header[0] = 'B';
    header[1] = 'M';
    putLittleEndian(header + 2, BmpHeaderSize + imageSize, 4);
    putLittleEndian(header + 10, BmpHeaderSize, 4);
    putLittleEndian(header + 14, BmpInfoHeaderSize, 4);
    putLittleEndian(header + 18, PictureWidth, 4);
    putLittleEndian(header + 22, static_cast<uint32_t>(rows), 4);
    putLittleEndian(header + 26, 1, 2);   // planes
    putLittleEndian(header + 28, 24, 2);  // bits per pixel
    putLittleEndian(header + 34, imageSize, 4);
}

// Builds the file in `bmpImage`, bottom row first as the format wants, and
// replaces `path` with it. `fillRow(y, out)` gives picture row y as 768 bytes.
template <class RowFiller>
bool saveBmp(const char* path, int rows, RowFiller fillRow, std::string& error) {
    writeBmpHeader(bmpImage, rows);
    uint8_t* out = bmpImage + BmpHeaderSize;
    for (int y = rows - 1; y >= 0; --y, out += BmpRowBytes) fillRow(y, out);
    return platform::BinaryFile::replaceWhole(path, bmpImage, BmpHeaderSize + BmpRowBytes * rows, error);
}

// A host that looks at the pixels was handed the frame buffer as it stands:
// that is the picture on screen, even when the rows have moved on since (a
// run stopped in mid-frame, run-ahead's hidden frames).
bool frameBufferIsShown() { return platform::host().needsPixels() && machine.renderer.rowsConverted; }

bool saveFrameBufferBmp(int rows, std::string& error) {
    if (!frameBufferIsShown()) convertPicture();
    const uint8_t* pixels = machine.frameBuffer.pixels;
    if (machine.frameBuffer.bytesPerPixel == 3) {
        return saveBmp(ScreenshotFileName, rows,
                       [&](int y, uint8_t* out) { std::memcpy(out, pixels + y * BmpRowBytes, BmpRowBytes); }, error);
    }
    // 8-bit: each byte is a display palette index, looked up as the palette is now.
    uint8_t palette[256][3];
    platform::host().displayPalette(palette);
    return saveBmp(ScreenshotFileName, rows, [&](int y, uint8_t* out) {
        for (int x = 0; x < PictureWidth; ++x, out += 3) putBgr(out, palette[pixels[y * PictureWidth + x]]);
    }, error);
}

}  // namespace

void writeScreenshot() {
    const int depth = machine.frameBuffer.bytesPerPixel;
    if (depth != 1 && depth != 3) {
        platform::host().messageBox("Screenshots can only be taken in 8-bit or 24-bit color!", "Varkel Error");
        return;
    }
    std::string error;
    if (saveFrameBufferBmp(machine.timing.visibleLines, error)) {
        return platform::host().showMessage("Screenshot saved: " + std::string(ScreenshotFileName));
    }
    platform::host().messageBox("The screenshot could not be saved as " + std::string(ScreenshotFileName) + ": " + error,
                                "Varkel Error");
}

void serveScreenshotRequest() {
    if (!machine.display.screenshotRequested) return;
    writeScreenshot();
    machine.display.screenshotRequested = 0;
}

void pictureRowBgr(int y, uint8_t* out) {
    const uint8_t* colours = pictureColours(y);
    const uint8_t emphasis = machine.renderer.rowEmphasis[y];
    for (int x = 0; x < PictureWidth; ++x, out += 3) putBgr(out, shownRgb(colours[x], emphasis));
}

bool savePictureBmp(const char* path, int rows, std::string& error) {
    return saveBmp(path, rows, pictureRowBgr, error);
}

}  // namespace varkel
