#pragma once
#include <cstdint>

namespace varkel {

// The pixel bytes of a colour number on a row of colour emphasis `emphasis`,
// in a depth of 1-4 bytes per pixel, packed little-endian into a word: an
// IndexTranslation entry (an 8-bit display's palette holds the colours
// without emphasis); 5-6-5 with red on top; blue, green, red; blue, green,
// red, 0. Other depths give 0.
uint32_t pixelBytes(uint8_t colourNumber, int bytesPerPixel, uint8_t emphasis = 0);
// Builds the colour-to-pixel table for the current depth and IndexTranslation.
// A table that differs from the one the frame buffer was converted with makes
// the next conversion redo every row.
void preparePixelFormat();

// Brings the frame buffer's picture rows up to date with the colour numbers
// the renderer drew: only the rows that changed since they were last
// converted, all of them after a change of depth or palette. Whatever reads
// the frame buffer's picture calls this first; the renderer itself never
// touches the frame buffer's picture, so a frame nobody looks at costs no
// conversion.
void convertPicture();
// convertPicture runs the AVX-512 VBMI conversion where the processor has
// it, else the plain one; both give the same bytes. Tests compare the two:
// asking for the vector one where it cannot run keeps the plain one.
// Returns whether the vector one is in use.
bool useVectorConversion(bool wanted);

// Writes the backdrop pixel over the frame buffer past the picture, where
// nothing else writes: only when the pixel or the depth changed since the
// last fill, as the bytes are already there otherwise.
void fillBufferPastPicture(uint8_t backdrop);

// Stores one pixel of colour number `colour` in the frame buffer.
void storeFramePixel(int x, int y, uint8_t colour);

}  // namespace varkel
