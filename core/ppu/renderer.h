#pragma once
#include <cstdint>

#include "core/record/machine_state.h"
#include "core/ppu/picture_conversion.h"

namespace varkel {

// The console's 64 colours and four extras (black, red, green, blue), as red,
// green, blue, indexed by the colour numbers that PaletteMemory holds.
extern const uint8_t NesColourTable[ColourCount][3];

// The colour a palette byte shows: games may store any byte, the console
// keeps six bits, so bytes from 68 up show colour (n AND $3F).
inline uint8_t shownColour(uint8_t paletteByte) {
    return paletteByte < ColourCount ? paletteByte : static_cast<uint8_t>(paletteByte & 0x3F);
}

// The colour a colour number shows on a row drawn with `emphasis` (bit 0
// red, 1 green, 2 blue): red, green, blue.
const uint8_t* shownRgb(uint8_t colourNumber, uint8_t emphasis);

// Row y (0-240) of the picture as colour numbers, 256 of them from x = 0.
inline uint8_t* pictureColours(int y) { return machine.renderer.colourRows[y] + PictureRowMargin; }

// Fills the picture with the backdrop colour at the start of a drawn frame.
void fillBackdrop();
// Draws the current scanline into the picture's colour rows.
void renderScanline();
// The background is drawn with SSSE3's byte shuffle where the processor has
// it, else by the plain select; both give the same bytes. Tests compare the
// two: asking for the shuffle where it cannot run keeps the select. Returns
// whether the shuffle is in use.
bool useShuffledBackground(bool wanted);
// Every write to OAM tells the renderer, which keeps the lines each sprite
// covers until OAM changes or the next drawn frame starts.
void spritesChanged();
// Sets sprite0Hit when sprite 0 has an opaque pixel on the row drawn last.
void sprite0Test();
// Stores one pixel of colour number `colour` in the picture and the frame
// buffer; positions past 255, 239 fall away.
void plotPixel(int16_t x, int16_t y, uint8_t colour);

}  // namespace varkel
