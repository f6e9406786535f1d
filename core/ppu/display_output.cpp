#include "core/ppu/display_output.h"

#include "core/record/machine_state.h"
#include "core/ppu/renderer.h"
#include "core/ppu/screenshot.h"
#include "platform/host.h"

namespace varkel {

namespace {

// The depth decides the renderer's pixel format; an 8-bit display also gets
// the console's colours placed in its palette.
void takeDisplayFormat() {
    FrameBuffer& frameBuffer = machine.frameBuffer;
    frameBuffer.bytesPerPixel = static_cast<uint8_t>(platform::host().displayDepth() / 8);
    if (frameBuffer.bytesPerPixel == 1) {
        platform::host().installColours(NesColourTable, ColourCount, machine.display.IndexTranslation);
    }
    preparePixelFormat();
}

}  // namespace

// Every depth draws at about the same speed, so none is worth a warning.
void videoStartup() { takeDisplayFormat(); }

void videoUpdate() {
    platform::host().releaseDisplay();
    takeDisplayFormat();
}

void videoRelease() { platform::host().releaseDisplay(); }

// NTSC shows picture rows 0-223 at window row 8, PAL rows 0-239 at row 0, so
// the window shows the same console lines in both.
bool closeDrawnFrame() {
    if (!frameIsDrawn()) return false;
    machine.frame.skipCounter = 0;
    return true;
}

void presentFrame() {
    if (closeDrawnFrame()) showPicture();
}

void showPicture() {
    const int visible = machine.timing.visibleLines;
    if (platform::host().needsPixels()) convertPicture();
    platform::host().showPicture(machine.frameBuffer.pixels, machine.frameBuffer.bytesPerPixel, visible,
                                 8 - (visible - 224) / 2);
    serveScreenshotRequest();
}

}  // namespace varkel
