#pragma once
#include <cstdint>
#include <string>

#include "core/record/ppu_state.h"

namespace varkel {

constexpr char ScreenshotFileName[] = "snapshot.bmp";
constexpr int BmpHeaderSize = 54;
constexpr int BmpRowBytes = PictureWidth * 3;

// The screenshot command's work at a drawn frame: "snapshot.bmp" in the
// working directory from the frame buffer in 8-bit or 24-bit depth; other
// depths, and a file that cannot be written, end in an error box.
void writeScreenshot();
// Writes a requested screenshot and ends the request, whatever came of it.
void serveScreenshotRequest();

// Row y of the picture as the renderer drew it, whatever the display depth:
// 256 pixels of blue, green, red.
void pictureRowBgr(int y, uint8_t* out);
// The picture's first `rows` rows as a 24-bit BMP at `path`, from the
// renderer's own rows, whatever the depth. False with the reason in `error`.
bool savePictureBmp(const char* path, int rows, std::string& error);

}  // namespace varkel
